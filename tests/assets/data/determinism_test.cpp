// Generation is deterministic: a second run of the data tool writes the same bytes as the build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DataFiles.h"

namespace fs = std::filesystem;

// Runs the data tool a second time into a scratch directory and compares each file it writes, byte
// for byte, with the file at the same relative path in the built tree. The comparison starts from
// the new output, so built files that the rerun does not write are not looked at.
TEST(DataTool, SecondRunWritesTheSameBytes) {
    const fs::path out = fs::path(MIVO_TESTS_BINARY_DIR) / "data-rerun";
    fs::remove_all(out);
    const std::string command = std::string("\"") + MIVO_DATA_TOOL + "\" --out \"" + out.string() +
                                "\" --densities w640 --source \"" MIVO_DATA_SOURCE_DIR "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), out).string();
        const std::string built = datatest::resources() + "/" + rel;
        ASSERT_TRUE(datatest::exists(built)) << rel << " is not in the build's tree";
        EXPECT_TRUE(assets::data::readWholeFile(entry.path().string()) ==
                    assets::data::readWholeFile(built))
            << rel << " differs between runs";
        ++files;
    }
    // With no output the loop above would run zero times and pass, so the count proves that
    // something was compared.
    EXPECT_GT(files, 0u);
    fs::remove_all(out);
}
