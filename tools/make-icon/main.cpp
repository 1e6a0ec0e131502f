// SPDX-License-Identifier: MIT
// make-icon: turns the icon's letter grid into the application's .ico file.
//   make-icon assets/src/mainicon.txt assets/mainicon.ico
#include "IcoFile.h"
#include "IconGrid.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make-icon GRID.txt OUT.ico\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        // The whole icon is encoded in memory before the output is opened. Opening truncates the
        // file, so a bad grid, which throws here, leaves an earlier icon untouched.
        const auto ico = makeicon::EncodeIco(makeicon::ReadIconGrid(in));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(ico.data()),
                  static_cast<std::streamsize>(ico.size()));
        // The last bytes may leave the buffer only on closing, so the stream is tested afterwards;
        // the test also catches a failed open.
        out.close();
        if (!out) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const makeicon::GridError& e) {
        std::fprintf(stderr, "make-icon: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
