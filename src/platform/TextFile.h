// Text files read line by line and written whole.
#pragma once

#include <string>
#include <vector>

#include "FileAccess.h"

// The lines of a text file; a line ends at LF, and a CR before the LF is
// dropped. A last line without an end counts; an empty file has no lines.
// False when the file cannot be opened or read, is not a regular file or is
// larger than MaxBytes.
bool ReadTextLines(const std::string& Path, std::vector<std::string>& Lines,
                   std::size_t MaxBytes = kMaxReadFileBytes);

// Writes Lines, each ended with CR LF, to the temporary file ReplaceTempPath
// in the same folder, flushes it to disk and renames it over Path. The new
// file is a regular file of the process's default mode, whatever Path was
// before (a link is replaced, not followed). On any failure the temporary
// file is removed, the old file stays as it was, and the result is false.
bool ReplaceTextFile(const std::string& Path, const std::vector<std::string>& Lines);
// The temporary file of ReplaceTextFile for Path.
std::string ReplaceTempPath(const std::string& Path);
// Removes what a ReplaceTextFile of Path cut short (a killed process) left.
void RemoveCutReplace(const std::string& Path);
