// mivo_manpage VERSION FILE: writes the executable's manual page, made from the same option
// table as its --help, so the two never disagree.

#include <cstdio>
#include <fstream>
#include <string>

#include "host/desktop/CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mivo_manpage VERSION FILE\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << manPageText(argv[1]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "mivo_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
