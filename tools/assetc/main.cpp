// assetc: the asset compiler and its developer commands.
//   assetc <command> [arguments...]
// Every command registers itself in a table (see Commands.h).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetc <command> [arguments]\ncommands:\n");
        for (const AssetCommand& c : AssetCommands()) std::fprintf(stderr, "  %-10s %s\n", c.Name, c.Usage);
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const AssetCommand& c : AssetCommands())
        if (std::strcmp(c.Name, argv[1]) == 0) return c.Run(args);
    std::fprintf(stderr, "assetc: unknown command '%s'\n", argv[1]);
    return 2;
}
