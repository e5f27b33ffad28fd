// Loading particle property lists: the game's star trail with its texture file and with only
// the texture embedded in it, and hostile files that must fail cleanly.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ParticleFixtures.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::withKey;

const std::string kResources = MIVO_RESOURCES_DIR;

// Runs each test with the resource directory as the sole search path, an empty texture cache and a
// scratch directory of its own. Search paths and cache belong to the whole process, so teardown
// puts the paths back and empties the cache again.
class ParticleLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = FileUtils::shared().searchPaths();
        FileUtils::shared().setSearchPaths({kResources});
        // A texture cached earlier could satisfy a load without the file or the embedded data
        // being read.
        TextureCache::shared().removeAllTextures();
        // The test's name keeps the directories apart when tests run side by side.
        scratch_ = fs::path(MIVO_TESTS_BINARY_DIR) / "particles_scratch" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run may have left behind.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths(saved_);
        fs::remove_all(scratch_);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test loads it. Binary mode keeps line ends as given.
        std::ofstream(scratch_ / name, std::ios::binary) << text;
    }

    std::vector<std::string> saved_;
    fs::path scratch_;
};

// Sizes are compared first, so the loops stay inside both pictures. A failed ASSERT leaves this
// helper but not the calling test.
void expectSamePixels(const Texture2D& texture, const Image& image) {
    ASSERT_EQ(texture.pixelWidth(), image.width());
    ASSERT_EQ(texture.pixelHeight(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(texture.pixelAt(x, y), image.pixel(x, y)) << x << "," << y;
}

TEST_F(ParticleLoading, StarTrailTakesTheTextureFileBesideIt) {
    std::string error;
    auto trail = ParticleSystem::create("animations/star_trail.plist", &error);
    ASSERT_TRUE(trail) << error;
    EXPECT_EQ(trail->getTotalParticles(), 70);
    EXPECT_EQ(trail->getDuration(), -1);
    EXPECT_FLOAT_EQ(trail->getEmissionRate(), 100);
    EXPECT_EQ(trail->getPositionType(), ParticleSystem::PositionType::Free);
    EXPECT_EQ(trail->getBlendFunc(), kBlendAlphaPremultiplied);
    EXPECT_TRUE(trail->isActive());

    // The cache key tells where the texture came from. Equal pixels alone would not, because the
    // embedded copy holds the same picture.
    const std::string key = TextureCache::shared().keyForTexture(trail->getTexture());
    EXPECT_EQ(fs::path(key), fs::path(kResources) / "animations" / "star_particle.png");
    auto png = Image::fromFile(kResources + "/animations/star_particle.png");
    ASSERT_TRUE(png);
    expectSamePixels(*trail->getTexture(), *png);
}

TEST_F(ParticleLoading, StarTrailFallsBackToTheEmbeddedTexture) {
    // The property list alone, somewhere the texture file cannot be found.
    fs::copy_file(fs::path(kResources) / "animations" / "star_trail.plist",
                  scratch_ / "star_trail.plist");
    // With the scratch directory as the sole search path, the picture named in the list cannot be
    // found. The reference picture below is still read, as it is opened by its full path.
    FileUtils::shared().setSearchPaths({scratch_.string()});
    std::string error;
    auto trail = ParticleSystem::create("star_trail.plist", &error);
    ASSERT_TRUE(trail) << error;
    auto png = Image::fromFile(kResources + "/animations/star_particle.png");
    ASSERT_TRUE(png);
    expectSamePixels(*trail->getTexture(), *png);

    // A second emitter of the same file shares the decoded texture.
    auto again = ParticleSystem::create("star_trail.plist");
    ASSERT_TRUE(again);
    // Compares pointers: equal pixels in a second texture would not do.
    EXPECT_EQ(again->getTexture(), trail->getTexture());
}

TEST_F(ParticleLoading, FileProblemsAreReportedNotThrown) {
    // This one breaks off inside the dictionary, while the next is well-formed but has an array at
    // its root. The missing.plist of the loop is never written.
    write("broken.plist", "<plist><dict><key>maxParticles</key>");
    write("array.plist", "<plist><array><integer>1</integer></array></plist>");
    FileUtils::shared().setSearchPaths({scratch_.string()});
    for (const char* name : {"missing.plist", "broken.plist", "array.plist"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(ParticleSystem::create(name, &error));
        // The message must name the file, so that a caller who logs it knows which one failed.
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST_F(ParticleLoading, HostileDictionariesFailWithAReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Value::Dict good = testing::stillEmitter();
    std::string error;
    // The unchanged dictionary has to load first. Otherwise the cases below could fail for a
    // reason they all share and prove nothing about the key they change.
    ASSERT_TRUE(ParticleSystem::createWithDictionary(Value(good), "", &error)) << error;

    Value::Dict noTexture = good;
    noTexture.erase("textureImageData");
    Value::Dict noCount = good;
    noCount.erase("maxParticles");
    // Built on the dictionary without embedded data, so there is no other texture to fall back on
    // when the file name is refused.
    Value::Dict escaping = noTexture;
    escaping.set("textureFileName", "../../../../etc/passwd");

    // 64 MiB of zeros packs into a few tens of kilobytes.
    const std::string bomb = testing::base64(testing::gzip(std::string(64u << 20, '\0')));
    // A valid gzip stream whose content is no picture. Whole, it gets through decompression and
    // fails at image decoding; cut in half, it fails at decompression.
    const std::string gzipped = testing::gzip(std::string(4096, 'x'));
    // Cut before the base64 step, so the text itself stays valid base64 and the failure comes from
    // the gzip layer.
    const std::string truncated =
        testing::base64(std::string_view(gzipped).substr(0, gzipped.size() / 2));

    struct Case {
        const char* name;
        Value plist;
        // Text that the error must contain, mostly the offending key. It shows that the load
        // failed at the intended check and not at another one.
        const char* reasonMentions;
    };
    // Most cases change one key of the good dictionary. A duration or finish size of -1 is valid,
    // as the base dictionary has both, so the negative cases use -3 and -2. Numbers given as text
    // are refused and not converted.
    const Case cases[] = {
        {"not a dictionary", Value(Value::Array{Value(1)}), "dictionary"},
        {"radius mode", withKey(good, "emitterType", 1), "emitterType"},
        {"no particle count", Value(noCount), "maxParticles"},
        {"negative count", withKey(good, "maxParticles", -5), "maxParticles"},
        {"zero count", withKey(good, "maxParticles", 0), "maxParticles"},
        {"huge count", withKey(good, "maxParticles", 1000000000), "maxParticles"},
        {"fractional count", withKey(good, "maxParticles", 2.5), "maxParticles"},
        {"count as text", withKey(good, "maxParticles", "70"), "maxParticles"},
        {"NaN lifespan", withKey(good, "particleLifespan", nan), "particleLifespan"},
        {"infinite speed", withKey(good, "speed", inf), "speed"},
        {"huge gravity", withKey(good, "gravityy", -1e30), "gravityy"},
        {"huge size", withKey(good, "startParticleSize", 1e7), "startParticleSize"},
        {"negative size", withKey(good, "startParticleSize", -4.0), "startParticleSize"},
        {"negative finish size", withKey(good, "finishParticleSize", -2.0), "finishParticleSize"},
        {"negative rate", withKey(good, "emissionRate", -1.0), "emissionRate"},
        {"negative lifespan", withKey(good, "particleLifespan", -1.0), "particleLifespan"},
        {"negative duration", withKey(good, "duration", -3.0), "duration"},
        {"angle as text", withKey(good, "angle", "90"), "angle"},
        {"colour as bool", withKey(good, "startColorRed", true), "startColorRed"},
        {"unknown blend factor", withKey(good, "blendFuncSource", 12345), "blendFunc"},
        {"unknown position type", withKey(good, "positionType", 3), "positionType"},
        {"file name not a string", withKey(good, "textureFileName", 7), "textureFileName"},
        {"no texture", Value(noTexture), "texture"},
        {"file name escaping the directory", Value(escaping), "textureFileName"},
        {"bad base64", withKey(good, "textureImageData", "@@not base64@@"), "base64"},
        {"markup in the data", withKey(good, "textureImageData", "</data><data>AAAA"), "base64"},
        {"truncated gzip", withKey(good, "textureImageData", truncated), "textureImageData"},
        {"gzip bomb", withKey(good, "textureImageData", bomb), "inflates past"},
        {"not a picture", withKey(good, "textureImageData", testing::base64(gzipped)),
         "textureImageData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by the previous case could satisfy the check when the
        // current one reports nothing.
        error.clear();
        EXPECT_FALSE(ParticleSystem::createWithDictionary(c.plist, "", &error));
        EXPECT_NE(error.find(c.reasonMentions), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
