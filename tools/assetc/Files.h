// Small file helpers of the asset compiler.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadTextFile(const std::string& Path);
// Parses a JSON file; throws std::runtime_error naming the file.
nlohmann::json ReadJsonFile(const std::string& Path);
// Folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& Path);
// Path relative to Folder unless it is absolute.
std::string ResolvePath(const std::string& Folder, const std::string& Path);
