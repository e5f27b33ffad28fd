// Builds a well-formed zip archive from fuzzed entries (names, kinds, recorded file types,
// contents from a few bytes to several megabytes that compress to nothing) and unpacks it. The
// archive being whole, any refusal comes from the checks before writing, so a refused archive
// must leave no file at all; an accepted one must leave every file with its content.

#include <sys/stat.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/UnpackCheck.h"
#include "host/desktop/ZipUnpacker.h"

namespace {

struct FileEntry {
    std::string path;  // as the unpacker places it
    const std::string* content;
};

std::string placedPath(const std::string& name) {
    std::string path, part;
    const auto flush = [&] {
        if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
        part.clear();
    };
    for (char c : name) {
        if (c == '/')
            flush();
        else
            part.push_back(c);
    }
    flush();
    return path;
}

// Names of printable ASCII come out as they went in; others are read back from code page 437
// as UTF-8 (control characters included), as zip wants.
bool isPrintableAscii(const std::string& name) {
    for (char c : name)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::vector<std::uint8_t> closeToBytes(zip_t* zip, zip_source_t* source) {
    std::vector<std::uint8_t> bytes;
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return bytes;
    }
    if (zip_source_open(source) == 0) {
        std::uint8_t buffer[65536];
        for (zip_int64_t n; (n = zip_source_read(source, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        zip_source_close(source);
    }
    return bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!source) std::abort();
    zip_source_keep(source);
    zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (!zip) std::abort();

    std::vector<std::string> contents;
    contents.reserve(300);
    std::vector<FileEntry> files;
    while (!in.empty() && contents.size() < 300) {
        const std::uint8_t flags = in.byte();
        // libzip takes names as C strings.
        std::string name(std::string(in.text(300)).c_str());
        const bool directory = flags & 1;
        if (directory) name += '/';
        if (flags & 2)
            contents.emplace_back(std::size_t(in.u16()) * 64, static_cast<char>(in.byte()));
        else
            contents.emplace_back(in.text(4096));
        zip_int64_t index = -1;
        if (directory) {
            index = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* content =
                zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
            index = zip_file_add(zip, name.c_str(), content, ZIP_FL_ENC_RAW);
            if (index < 0) {
                zip_source_free(content);
            } else if (isPrintableAscii(name) && !name.empty() && name.back() != '/') {
                // A name ending in "/" is a directory whatever the entry says.
                files.push_back({placedPath(name), &contents.back()});
            }
        }
        static constexpr unsigned kTypes[] = {0, S_IFREG, S_IFDIR, S_IFLNK};
        if (index >= 0 && (flags >> 2 & 3) != 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, (kTypes[flags >> 2 & 3] | 0644) << 16);
    }
    const std::vector<std::uint8_t> archive = closeToBytes(zip, source);
    zip_source_free(source);
    zip_error_fini(&error);
    if (archive.empty()) return 0;

    const std::string root = fuzz::scratchDirectory() + "entries/";
    fuzz::resetDirectory(root);
    const UnzipResult result = unzipArchive(archive, root + "pack");
    fuzz::checkUnpacked(root, "pack", result, true);
    if (result.ok) {
        for (const auto& file : files)
            if (readFile(root + "pack/" + file.path) != *file.content) std::abort();
    }
    return 0;
}
