// The build refuses an include against the module order: each probe is one include compiled as a
// file of a module, built on its own through the real build.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Build {
    bool ok = false;
    std::string output;
};

Build buildProbe(const std::string& stem) {
    const std::string command = std::string("\"") + MIVO_CMAKE_COMMAND + "\" --build \"" +
                                MIVO_BUILD_ROOT + "\" --target mivo_probe_" + stem + " 2>&1";
    Build build;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return build;
    std::array<char, 4096> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe))
        build.output += chunk.data();
    build.ok = pclose(pipe) == 0;
    return build;
}

// The header that the probe includes.
std::string includedHeader(const std::string& stem) {
    std::ifstream in(std::string(MIVO_TESTS_SOURCE_DIR) + "/engine/modules/probes/" + stem +
                     ".cpp");
    std::string line;
    while (std::getline(in, line)) {
        const auto open = line.find("#include \"");
        if (open == std::string::npos) continue;
        const auto start = open + 10;
        return line.substr(start, line.find('"', start) - start);
    }
    return {};
}

}  // namespace

TEST(ModuleOrder, IncludesAgainstTheOrderAreMissingFilesAndTheRestCompile) {
    struct Case {
        const char* probe;
        bool allowed;
    };
    const Case cases[] = {
        {"action_includes_scene", true},
        {"platform_includes_render", true},
        {"scene_includes_own_detail", true},
        {"render_includes_scene", false},
        {"base_includes_io", false},
        {"event_includes_scene", false},
        {"scene_includes_action", false},
        {"scene_includes_platform", false},
        {"scene_includes_render_detail", false},
        {"net_includes_render", false},
        {"audio_includes_base", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        const std::string header = includedHeader(c.probe);
        ASSERT_FALSE(header.empty());
        const Build build = buildProbe(c.probe);
        EXPECT_EQ(build.ok, c.allowed) << build.output;
        if (c.allowed) continue;
        // Refused for the right reason: that header is not there to be found (GCC and clang say
        // it in their own words).
        const bool missing =
            build.output.find(header + ": No such file") != std::string::npos ||
            build.output.find("'" + header + "' file not found") != std::string::npos;
        EXPECT_TRUE(missing) << build.output;
    }
}
