// mivo-jigsaw: the game on a Linux desktop, in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "game/app/Version.h"
#include "host/desktop/CommandLine.h"
#include "host/desktop/DesktopApp.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "mivo-jigsaw: %s\nTry 'mivo-jigsaw --help'.\n", parsed.error.c_str());
        return 2;
    }
    const DesktopOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("mivo-jigsaw %.*s\n", static_cast<int>(gameVersion().size()),
                    gameVersion().data());
        // Where this copy reads its art from: an installed copy's own, or the build tree's.
        const std::string resources = findResourcesDir(argc > 0 ? argv[0] : "mivo-jigsaw");
        std::printf("resources: %s\n", resources.empty() ? "(not found)" : resources.c_str());
        return 0;
    }
    return runDesktop(options, argc > 0 ? argv[0] : "mivo-jigsaw");
}
