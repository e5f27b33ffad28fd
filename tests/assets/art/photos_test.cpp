// Photographs: the Qt resource bundle reader, the photo list's checks, the square around the
// subject, transparent parts laid on black, and a clear stop when a listed file is missing.

#include <gtest/gtest.h>

#include <cairo.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/art/Photos.h"
#include "assets/common/QtResources.h"

namespace {

// ---- a small bundle written the way the format lays it out ----

void put32(std::string& s, uint32_t v) {
    // Most significant byte first, whatever the host's own order: version 2 becomes 00 00 00 02.
    for (int shift : {24, 16, 8, 0})
        s += static_cast<char>((v >> shift) & 0xFF);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}
// A name is its length in characters, a hash, then two bytes for each character: "pics" takes 2 +
// 4 + 8 = 14 bytes.
std::string nameEntry(const std::string& ascii) {
    std::string s;
    put16(s, static_cast<uint16_t>(ascii.size()));
    put32(s, 0);  // the hash: the reader looks names up by their text
    // The step through unsigned char keeps a character above 0x7F from being sign-extended into
    // the high byte.
    for (char c : ascii)
        put16(s, static_cast<uint16_t>(static_cast<unsigned char>(c)));
    return s;
}

// One tree record before it is written out. Flag 2 marks a directory and decides how a and b are
// laid out; flag 1 marks zlib data.
struct Node {
    std::string name;
    uint16_t flags;
    uint32_t a, b;  // directory: child count, first child; file: 0, data offset
};

// "/" -> "pics" -> {"plain.txt" (stored), "packed.txt" (zlib)}, in the given format version.
std::string sampleBundle(uint32_t version) {
    std::string data, names;
    const std::string plain = "stored bytes", packedText(3000, 'z');
    // Offsets count from the start of the data section. The stored text is 12 bytes behind a
    // 4-byte length, so plainAt is 0 and packedAt becomes 16.
    const uint32_t plainAt = static_cast<uint32_t>(data.size());
    put32(data, static_cast<uint32_t>(plain.size()));
    data += plain;
    // compressBound gives the worst case for the buffer. compress then sets packedLength to the
    // real size, and the resize drops the unused tail, which would otherwise count towards the
    // stored length.
    uLongf packedLength = compressBound(packedText.size());
    std::string packed(packedLength, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
             reinterpret_cast<const Bytef*>(packedText.data()), packedText.size());
    packed.resize(packedLength);
    const uint32_t packedAt = static_cast<uint32_t>(data.size());
    // A compressed file's length covers the 4-byte unpacked size as well as the zlib bytes, hence
    // the + 4.
    put32(data, static_cast<uint32_t>(packed.size() + 4));
    put32(data, static_cast<uint32_t>(packedText.size()));
    data += packed;

    // A directory names only its child count and first child, so its children must stand next to
    // each other: the root has one at index 1, "pics" has two from index 2.
    const std::vector<Node> nodes = {{"", 2, 1, 1},
                                     {"pics", 2, 2, 2},
                                     {"plain.txt", 0, 0, plainAt},
                                     {"packed.txt", 1, 0, packedAt}};
    std::string tree;
    for (const Node& n : nodes) {
        // Taken before the entry is appended, so it points at the entry's start. The root's empty
        // name takes 6 bytes, which puts "pics" at 6.
        const uint32_t nameAt = static_cast<uint32_t>(names.size());
        names += nameEntry(n.name);
        put32(tree, nameAt);
        put16(tree, n.flags);
        if (n.flags & 2) {
            put32(tree, n.a);
            put32(tree, n.b);
        } else {
            // These two zero fields fill the place of a directory's child count, so both kinds of
            // record are 14 bytes long and can be found by index.
            put16(tree, 0);
            put16(tree, 0);
            put32(tree, n.b);
        }
        // From version 2 on a record has 8 more bytes, 22 in all. A reader stepping by the wrong
        // length goes astray at the second record.
        if (version >= 2) tree += std::string(8, '\0');
    }
    std::string out = "qres";
    put32(out, version);
    // The mark, the version and three offsets make 20 bytes; version 3 has one more number.
    // Offsets count from the start of the bundle: in version 2 the four records take 88 bytes, so
    // the data begins at 20 + 88 = 108.
    const uint32_t header = version >= 3 ? 24 : 20;
    put32(out, header);                                                     // tree
    put32(out, header + static_cast<uint32_t>(tree.size()));                // data
    put32(out, header + static_cast<uint32_t>(tree.size() + data.size()));  // names
    if (version >= 3) put32(out, 0);
    return out + tree + data + names;
}

TEST(QtResources, ReadsStoredAndCompressedFilesInEveryVersion) {
    for (uint32_t version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        const std::string bundle = sampleBundle(version);
        EXPECT_EQ(assets::qtResourceFile(bundle, "/pics/plain.txt"), "stored bytes");
        EXPECT_EQ(assets::qtResourceFile(bundle, "/pics/packed.txt"), std::string(3000, 'z'));
    }
}

// Damaged bundles and unusable paths must end in an exception, not in an empty string that would
// look like an empty file.
TEST(QtResources, RefusesWhatItCannotReadWithAReason) {
    const std::string good = sampleBundle(2);
    std::string badVersion = good;
    // The version fills bytes 4 to 7 with the lowest byte last, so this turns 2 into 9.
    badVersion[7] = 9;
    std::string offsetOutside = good;
    // Byte 8 is the highest byte of the tree offset, so 0x14 becomes 0x7F000014.
    offsetOutside[8] = 0x7F;  // the tree far past the end
    // The truncated case keeps 40 bytes, which ends inside the root's record at bytes 20 to 41.
    const struct {
        const char* name;
        std::string bundle, path;
    } cases[] = {
        {"not a bundle", "PK\3\4 something else entirely", "/pics/plain.txt"},
        {"empty", "", "/pics/plain.txt"},
        {"unknown version", badVersion, "/pics/plain.txt"},
        {"truncated", good.substr(0, 40), "/pics/plain.txt"},
        {"tree outside the file", offsetOutside, "/pics/plain.txt"},
        {"no such file", good, "/pics/other.txt"},
        {"a directory", good, "/pics"},
        {"below a file", good, "/pics/plain.txt/more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(assets::qtResourceFile(c.bundle, c.path), std::runtime_error);
    }
}

// ---- the photo list ----

std::string writeList(const std::string& name, const std::vector<std::string>& rows) {
    // The name is fixed, so a later call with the same one overwrites the earlier list.
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The stream closes as the function returns, so the rows are on disk before the caller reads
    // them.
    std::ofstream out(path);
    out << "# a comment\ncategory\tindex\tfile\tpackage\ttitle\tauthor\tlicence\tsource\tcrop\n";
    for (const auto& r : rows)
        out << r << "\n";
    return path;
}

// Builds a row with the header's nine tab-separated columns. The file path is the same in each
// row, so the accepting test also relies on the reader letting a path repeat.
std::string row(const std::string& index, const std::string& licence,
                const std::string& crop = "auto", const std::string& title = "Cow") {
    return "farm\t" + index + "\t/x/cow.webp\tsome-data\t" + title + "\tA. Person\t" + licence +
           "\thttps://example.org/cow\t" + crop;
}

// The rows are written as 2, 1, 3, 4 and must come back by index: "Cow", with index 1, is first
// although it is second in the file.
TEST(PhotoList, AcceptsFreeLicencesAndKeepsTheOrder) {
    const auto list = assets::readPhotoList(
        writeList("photos-good.tsv",
                  {row("2", "CC-BY-SA-4.0", "centre 0.8", "Calf"), row("1", "Public Domain"),
                   row("3", "CC0-1.0", "shift 1"), row("4", "CC-BY-2.0")}));
    const auto farm = assets::photosOf(list, "farm");
    ASSERT_EQ(farm.size(), 4u);
    EXPECT_EQ(farm[0].title, "Cow");
    EXPECT_EQ(farm[1].title, "Calf");
    EXPECT_DOUBLE_EQ(farm[1].centre, 0.8);
    // An "auto" crop shows as centre 0 and a negative shift, which tells it from the explicit
    // crops in the other rows.
    EXPECT_EQ(farm[0].centre, 0);
    EXPECT_LT(farm[0].shift, 0);
    EXPECT_DOUBLE_EQ(farm[2].shift, 1);
    EXPECT_TRUE(assets::photosOf(list, "other").empty());
}

TEST(PhotoList, RefusesABadLineNamingIt) {
    // Indices within a category must start at 1 and run on without a repeat or a hole: 1, 1 and 1,
    // 3 and a lone 0 are all refused.
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"GPL picture", {row("1", "GPL-2+")}},
        {"LGPL picture", {row("1", "LGPL-2.1+")}},
        {"non-commercial", {row("1", "CC-BY-NC-4.0")}},
        {"missing column", {"farm\t1\t/x/cow.webp\tpkg\tCow\tA. Person\tCC0-1.0\thttps://x"}},
        {"no author", {"farm\t1\t/x/cow.webp\tpkg\tCow\t\tCC0-1.0\thttps://x\tauto"}},
        {"repeated index", {row("1", "CC0-1.0"), row("1", "CC0-1.0")}},
        {"gap", {row("1", "CC0-1.0"), row("3", "CC0-1.0")}},
        {"index zero", {row("0", "CC0-1.0")}},
        {"index not a number", {row("1x", "CC0-1.0")}},
        {"unknown crop", {row("1", "CC0-1.0", "left")}},
        {"crop fraction too small", {row("1", "CC0-1.0", "centre 0.01")}},
        {"shift past the end", {row("1", "CC0-1.0", "shift 1.5")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the message matters too: it has to hold the list's file name.
        // ADD_FAILURE records a list that was accepted, and the loop goes on.
        try {
            assets::readPhotoList(writeList("photos-bad.tsv", c.rows));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("photos-bad.tsv"), std::string::npos) << e.what();
        }
    }
}

// Reads the real list, from a path fixed at build time, so adding or removing a photograph means
// changing the counts here as well.
TEST(PhotoList, TheShippedListFillsEveryPhotoCategory) {
    const auto list = assets::readPhotoList(MIVO_PICTURE_LIST);
    const struct {
        const char* id;
        size_t count;
    } expected[] = {{"free_pack", 15},          {"social_pack", 15}, {"premium_pack", 25},
                    {"puzzle_of_the_week", 20}, {"ocean_life", 15},  {"outer_space", 15},
                    {"animal_friends", 15}};
    size_t total = 0;
    for (const auto& e : expected) {
        EXPECT_EQ(assets::photosOf(list, e.id).size(), e.count) << e.id;
        total += e.count;
    }
    // The counts add up to 120. An equal list size shows that no row belongs to a category outside
    // the table.
    EXPECT_EQ(list.size(), total);
    // No photograph is shipped twice.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            EXPECT_NE(list[i].file, list[j].file);
}

// ---- the square around the subject ----

// A grey picture with fine-grained, brightly coloured texture in a band [from, to) of the long
// side: the subject.
cairo_surface_t* pictureWithSubject(int w, int h, int from, int to) {
    // The caller owns the surface. Cairo needs the flush before its pixels are touched directly
    // and the mark_dirty afterwards, or later drawing may miss the changes.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    uint8_t* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const bool wide = w >= h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + y * stride + x * 4;
            // The band is measured along the longer side, so one function serves wide and tall
            // pictures.
            const int along = wide ? x : y;
            const bool subject = along >= from && along < to;
            // Cells of 6 pixels alternate between two strong colours inside the band. Outside it
            // the grey is flat, so detail and colour both point to the subject.
            const bool check = ((x / 6) + (y / 6)) % 2 == 0;
            // Blue, green, red, alpha on a little-endian host. Full alpha makes cairo's
            // premultiplied values equal to the plain ones.
            p[0] = subject ? (check ? 20 : 240) : 120;
            p[1] = subject ? (check ? 200 : 30) : 120;
            p[2] = subject ? (check ? 250 : 60) : 120;
            p[3] = 255;
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// The expected start is the band's middle less half the short side, kept within the picture. For
// 700 to 900 that is 800 - 300 = 500; for 0 to 150 it is 75 - 300, raised to 0; for 1100 to 1200
// it is 850, lowered to 1200 - 600 = 600.
TEST(SquareAround, CentresTheSubjectAndStaysInside) {
    const struct {
        const char* name;
        int w, h, from, to, start;
    } cases[] = {
        {"subject right of centre", 1200, 600, 700, 900, 500},
        {"subject near the left edge", 1200, 600, 0, 150, 0},
        {"subject at the right edge", 1200, 600, 1100, 1200, 600},
        {"tall picture, subject low", 600, 1200, 800, 1000, 600},
        {"subject centred", 1200, 600, 500, 700, 300},
        {"square picture", 600, 600, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* s = pictureWithSubject(c.w, c.h, c.from, c.to);
        // The tolerance of 12 pixels is two cells of the pattern.
        EXPECT_NEAR(assets::squareAround(s), c.start, 12);
        cairo_surface_destroy(s);
    }
}

// ---- loading ----

TEST(LoadPhoto, LaysTransparencyOnBlackAndKeepsTheCentre) {
    // 400 x 400: transparent, with an opaque white square in the middle 100 px and a half
    // transparent red ring just outside it.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_rectangle(cr, 120, 120, 160, 160);
    cairo_fill(cr);
    // Drawn second, the opaque white replaces the red beneath it and leaves a ring 30 pixels wide.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 150, 150, 100, 100);
    cairo_fill(cr);
    cairo_destroy(cr);
    const std::string path = (std::filesystem::temp_directory_path() / "photo-alpha.png").string();
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);

    assets::Photo photo;
    photo.category = "space";
    photo.index = 1;
    photo.file = path;
    photo.package = "test";
    photo.centre = 0.5;  // the middle 200 x 200
    // The crop begins at source pixel 100 and is halved, so a source x lands at (x - 100) / 2: the
    // ring starts at 10 and the white runs from 25 to 75. The caller destroys the returned
    // surface.
    cairo_surface_t* out = assets::loadPhoto(photo, 100);
    ASSERT_EQ(cairo_image_surface_get_width(out), 100);
    ASSERT_EQ(cairo_image_surface_get_height(out), 100);
    const uint8_t* px = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    // Rows are stepped by stride, since cairo may pad them beyond width * 4.
    auto at = [&](int x, int y) { return px + y * stride + x * 4; };  // B, G, R, A
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(at(x, y)[3], 255) << x << "," << y;
    EXPECT_EQ(at(2, 2)[2], 0);           // the transparent corner of the crop is black
    // Comes from about (124, 200) in the source, inside the ring: half of 255 over black is 127.5,
    // and the margin of 3 allows for rounding and scaling.
    EXPECT_NEAR(at(12, 50)[2], 128, 3);  // half-transparent red on black
    EXPECT_EQ(at(12, 50)[1], 0);
    EXPECT_EQ(at(50, 50)[0], 255);  // the white middle, now filling half the picture
    EXPECT_EQ(at(30, 50)[0], 255);
    cairo_surface_destroy(out);
}

// The message must be enough to act on: the full path as listed, including the part inside a
// bundle, the package that provides it, and the list entry as category/index.
TEST(LoadPhoto, AMissingFileStopsWithItsNameAndPackage) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain file", "/nonexistent/picture.webp"},
        {"bundle", "/nonexistent/pictures.rcc:/inside/picture.webp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        assets::Photo photo;
        photo.category = "farm";
        photo.index = 3;
        photo.file = c.file;
        photo.package = "farm-pictures-data";
        try {
            // Should the load succeed, the surface is still released before the failure is
            // recorded.
            cairo_surface_destroy(assets::loadPhoto(photo, 60));
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.file), std::string::npos) << what;
            EXPECT_NE(what.find("farm-pictures-data"), std::string::npos) << what;
            EXPECT_NE(what.find("farm/3"), std::string::npos) << what;
        }
    }
}

// Unlike a missing file, this one opens and even starts like a WebP, so the refusal has to come
// from decoding.
TEST(LoadPhoto, RefusesAFileThatIsNoPicture) {
    const std::string path = (std::filesystem::temp_directory_path() / "not-a-photo.webp").string();
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // loadPhoto reads them.
    std::ofstream(path) << "RIFF....WEBPVP8 garbage";
    assets::Photo photo;
    photo.category = "farm";
    photo.index = 1;
    photo.file = path;
    photo.package = "x";
    EXPECT_THROW(assets::loadPhoto(photo, 60), std::runtime_error);
}

}  // namespace
