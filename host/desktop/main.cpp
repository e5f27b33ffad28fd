#include <cstdio>
#include <cstring>

#include "game/app/Version.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mivo-jigsaw %.*s\n", static_cast<int>(gameVersion().size()),
                        gameVersion().data());
            return 0;
        }
    }
    std::printf("usage: mivo-jigsaw [--version]\n");
    return 0;
}
