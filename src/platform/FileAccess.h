// Paths of the game and reading whole regular files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A path of the game ("Data\data.zqk") in the local form ("Data/data.zqk").
std::string MapPath(const std::string& Path);
bool FileExists(const std::string& Path);

// Largest file a reader takes unless it asks for less.
constexpr std::size_t kMaxReadFileBytes = 64u << 20;

// Opens a regular file for reading (links followed): -1 for a missing or
// unreadable path, a directory, a device, a FIFO or a file larger than
// MaxBytes. Never blocks on a FIFO. Size receives the file's size.
int OpenRegularFile(const std::string& Path, std::size_t MaxBytes, int64_t* Size = nullptr);
// Reads a whole regular file of at most MaxBytes; false (Out empty) for
// anything OpenRegularFile refuses or a read error.
bool ReadWholeFile(const std::string& Path, std::vector<unsigned char>& Out,
                   std::size_t MaxBytes = kMaxReadFileBytes);
