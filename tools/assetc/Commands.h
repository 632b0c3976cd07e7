// The command table of assetc. A command file adds its entry with
// REGISTER_ASSET_COMMAND(name, usage, function).
#pragma once

#include <string>
#include <vector>

struct AssetCommand {
    const char* Name;
    const char* Usage;
    int (*Run)(const std::vector<std::string>& Args);
};

std::vector<AssetCommand>& AssetCommands();

struct AssetCommandRegistrar {
    AssetCommandRegistrar(const char* Name, const char* Usage, int (*Run)(const std::vector<std::string>&)) {
        AssetCommands().push_back(AssetCommand{Name, Usage, Run});
    }
};

#define REGISTER_ASSET_COMMAND(name, usage, fn) \
    static AssetCommandRegistrar assetCommand_##fn(name, usage, fn)
