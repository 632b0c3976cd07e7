/*
 * Holds one table, built on first call so static registrars can fill it before main.
 */
#include "Commands.h"

std::vector<AssetCommand>& AssetCommands() {
    static std::vector<AssetCommand> table;
    return table;
}
