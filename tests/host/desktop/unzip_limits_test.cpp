// The unpacker's limits and its checks across entries, with the caps a picture pack gets: each
// archive below is refused as a whole with nothing written, though its first entries are fine,
// while the same archive one step inside the limit unpacks.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/desktop/ZipUnpacker.h"
#include "tests/host/desktop/DesktopTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Builds archives in memory with makeZip, unpacks them with unzipArchive's default limits, and
// judges each run by its result and by the files found on disk afterwards. One test varies the
// archive while the destination starts out missing; the other varies what the destination already
// holds. Both clear the destination before each unpacking, so a listing shows the work of that run
// alone.
class UnzipLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/mivo-unzip-limits-XXXXXX";
        root_ = std::string(::mkdtemp(pattern)) + "/";
        // Only a path at this point: nothing creates the directory before the unpacker runs. The
        // closing slash lets entry names be appended directly.
        dest_ = root_ + "dest/";
    }
    void TearDown() override { fs::remove_all(root_); }

    // The names p/0.webp, p/1.webp and so on are all different, so the number of entries is the
    // one thing that can get such an archive refused.
    std::vector<ZipEntrySpec> numbered(std::size_t count) const {
        std::vector<ZipEntrySpec> entries;
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back({"p/" + std::to_string(i) + ".webp", "picture"});
        return entries;
    }

    std::string root_, dest_;
};

const std::string kMiB(1024 * 1024, 'z');  // compresses to almost nothing

// Reserving first avoids repeated copying while up to 16 MiB is put together.
std::string mebibytes(std::size_t n) {
    std::string s;
    s.reserve(n * kMiB.size());
    for (std::size_t i = 0; i < n; ++i)
        s += kMiB;
    return s;
}

TEST_F(UnzipLimitsTest, BeyondAPacksLimitsNothingIsWritten) {
    // Depth counts the file's own name: a/b/c/d.webp is four names deep and accepted,
    // a/b/c/d/e.webp is five.
    const std::string deep4 = "a/b/c/d.webp", deep5 = "a/b/c/d/e.webp";
    const std::string name255(255, 'n'), name256(256, 'n');
    // The two archives of a row differ in one respect, so a refusal can be put down to that
    // respect. Four entries of 16 MiB make exactly 64 MiB and pass; a fifth entry of a single byte
    // tips the total over, though it is tiny itself.
    const struct {
        const char* what;
        std::vector<ZipEntrySpec> refused;
        std::vector<ZipEntrySpec> accepted;  // the nearest archive inside the limit
    } cases[] = {
        {"257 entries", numbered(257), numbered(256)},
        {"an entry of 16 MiB and a byte",
         {{"first.webp", "fine"}, {"big.webp", mebibytes(16) + "z"}},
         {{"first.webp", "fine"}, {"big.webp", mebibytes(16)}}},
        {"more than 64 MiB in all",
         {{"1.webp", mebibytes(16)},
          {"2.webp", mebibytes(16)},
          {"3.webp", mebibytes(16)},
          {"4.webp", mebibytes(16)},
          {"5.webp", "z"}},
         {{"1.webp", mebibytes(16)},
          {"2.webp", mebibytes(16)},
          {"3.webp", mebibytes(16)},
          {"4.webp", mebibytes(16)}}},
        {"five names deep",
         {{"first.webp", "fine"}, {deep5, "deep"}},
         {{"first.webp", "fine"}, {deep4, "deep"}}},
        {"a directory five deep", {{"a/b/c/d/e/", ""}}, {{"a/b/c/d/", ""}}},
        // The longest name a file may have unpacks (its temporary name stays short); one more
        // byte is refused before the first entry is written.
        {"a 256-byte name",
         {{"first.webp", "fine"}, {"p/" + name256, "long"}},
         {{"first.webp", "fine"}, {"p/" + name255, "long"}}},
        {"a file, then a file below it",
         {{"x", "file"}, {"x/y", "below"}},
         {{"x/", ""}, {"x/y", "below"}}},
        {"a file below a name, then that name as a file",
         {{"first.webp", "fine"}, {"x/y", "below"}, {"x", "file"}},
         {{"first.webp", "fine"}, {"x/y", "below"}, {"x/", ""}}},
        {"a directory, then a file of its name",
         {{"x/", ""}, {"x", "file"}},
         {{"x/", ""}, {"x/", ""}}},
        {"one name written two ways",
         {{"first.webp", "fine"}, {"a/b", "one"}, {"a//./b", "two"}},
         {{"first.webp", "fine"}, {"a/b", "one"}, {"a/c", "two"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest_);
        const auto refused = unzipArchive(makeZip(c.refused), dest_);
        EXPECT_FALSE(refused.ok);
        EXPECT_FALSE(refused.error.empty());
        // In the rows that open with a good entry, an empty listing shows that the later entry was
        // found before the first one was written.
        EXPECT_EQ(listTree(dest_), std::vector<std::string>{});

        fs::remove_all(dest_);
        const auto accepted = unzipArchive(makeZip(c.accepted), dest_);
        EXPECT_TRUE(accepted.ok) << accepted.error;
        // A name ending in a slash is a directory, which listTree is expected to leave out: "x/"
        // with "x/y" counts as one file, "a/b/c/d/" alone as none.
        std::size_t files = 0;
        for (const auto& entry : c.accepted)
            files += entry.name.back() == '/' ? 0 : 1;
        EXPECT_EQ(listTree(dest_).size(), files);
    }
}

TEST_F(UnzipLimitsTest, WhatTheDestinationHoldsIsCheckedBeforeWriting) {
    // An empty existingFile or existingDirectory means that nothing of that sort is prepared. A
    // clash of kinds is refused, while file over file and directory over directory go through.
    const struct {
        const char* what;
        std::string existingFile;  // relative to the destination
        std::string existingDirectory;
        std::vector<ZipEntrySpec> archive;
        bool ok;
    } cases[] = {
        {"a file where a directory goes",
         "x",
         "",
         {{"first.webp", "new"}, {"x/y", "below"}},
         false},
        {"a directory where a file goes", "", "x", {{"first.webp", "new"}, {"x", "file"}}, false},
        {"a file replaced by a file", "x", "", {{"first.webp", "new"}, {"x", "new x"}}, true},
        {"a directory entered again", "", "x", {{"first.webp", "new"}, {"x/y", "below"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dest_);
        fs::create_directories(dest_);
        if (!c.existingFile.empty()) writeFile(dest_ + c.existingFile, "old");
        if (!c.existingDirectory.empty()) fs::create_directories(dest_ + c.existingDirectory);
        const auto result = unzipArchive(makeZip(c.archive), dest_);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        // first.webp leads every archive here and clashes with nothing, so its absence shows that
        // the clash was found before any writing.
        EXPECT_EQ(fs::exists(dest_ + "first.webp"), c.ok);
        if (!c.existingFile.empty()) {
            // The old content must survive a refusal and give way to the entry's bytes on success.
            EXPECT_EQ(readFile(dest_ + c.existingFile), c.ok ? "new x" : "old");
        }
    }
}

}  // namespace
