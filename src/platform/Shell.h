// Files and the desktop's opener.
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

// The http(s) URL of a link file's "URL=" line, or "" when there is none.
std::string LinkFileUrl(const std::string& Path);
// True for an http:// or https:// URL.
bool IsWebUrl(const std::string& Url);
// Opens a link file: only its http(s) URL is handed to the desktop's opener.
// A missing file, a file without such a URL or a refused target does nothing.
void ShellOpenLinkFile(const std::string& Path);
// Opens an http(s) or mailto URL with the desktop's opener (never through a shell).
void ShellOpenUrl(const std::string& Url);
// Tests can see what would be opened instead of opening it.
void SetShellOpenHook(void (*Hook)(const std::string& Url));
