// Feeds arbitrary bytes to the picture-pack unpacker as an archive. Whatever the bytes, nothing
// lands outside the destination, no temporary file is left behind, and what is written stays
// within the pack limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/UnpackCheck.h"
#include "host/desktop/ZipUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string root = fuzz::scratchDirectory() + "zip/";
    fuzz::resetDirectory(root);
    const std::string destination = root + "pack";
    const UnzipResult result = unzipArchive(std::span(data, size), destination);
    fuzz::checkUnpacked(root, "pack", result);
    return 0;
}
