/*
 * Reads whole files and splits or joins paths as plain text, with '/' as the only separator. A
 * file that cannot be opened or parsed ends in a std::runtime_error that carries its path.
 */
#include "Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadTextFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + Path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json ReadJsonFile(const std::string& Path) {
    try {
        return nlohmann::json::parse(ReadTextFile(Path));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(Path + ": " + e.what());
    }
}

std::string FolderOf(const std::string& Path) {
    size_t s = Path.find_last_of('/');
    if (s == std::string::npos) return ".";
    // For "/a.json" the slash is at 0, and cutting there would give an empty folder.
    if (s == 0) return "/";
    return Path.substr(0, s);
}

std::string ResolvePath(const std::string& Folder, const std::string& Path) {
    if (!Path.empty() && Path[0] == '/') return Path;
    return Folder + "/" + Path;
}
