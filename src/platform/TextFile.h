// Text files read line by line and written whole.
#pragma once

#include <string>
#include <vector>

#include "Shell.h"

// The lines of a text file; a line ends at LF, and a CR before the LF is
// dropped. A last line without an end counts; an empty file has no lines.
// False when the file cannot be opened or read, is not a regular file or is
// larger than MaxBytes.
bool ReadTextLines(const std::string& Path, std::vector<std::string>& Lines,
                   std::size_t MaxBytes = kMaxReadFileBytes);

// Writes Lines, each ended with CR LF, to a temporary file in the same folder,
// flushes it to disk and renames it over Path. On any failure the temporary
// file is removed, the old file stays as it was, and the result is false.
bool ReplaceTextFile(const std::string& Path, const std::vector<std::string>& Lines);
