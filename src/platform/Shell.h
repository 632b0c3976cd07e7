// The desktop's opener: link files and web or mail URLs.
#pragma once

#include <string>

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
