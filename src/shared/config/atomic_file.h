#pragma once

// Whole-file reads and writes for the small per-user files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelicarto {

// Replaces `file` with `data` so that the old content survives any failure: the data goes to
// a new file in the same folder, is flushed to disk and then renamed over the old one. The
// permissions of an existing file are kept. Raises std::filesystem::filesystem_error; no
// temporary file is left behind.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view data);

// Reads a regular file of at most `maxBytes` bytes. Raises std::filesystem::filesystem_error
// when it cannot be opened or read, is not a regular file (a folder, a pipe, a device) or is
// larger than the limit.
std::string ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace pelicarto
