#pragma once
// The single-byte code page of mission, episode and save files: Windows-1250, which holds the
// Polish letters of the game's font. Texts live in the game as UTF-8.

#include <string>
#include <string_view>

namespace pelicarto {

// Every byte becomes one character. The five bytes that Windows-1250 leaves undefined become the
// control characters of the same value, so any byte string survives a round trip.
std::string Cp1250ToUtf8(std::string_view bytes);

// Every character becomes one byte; a character the code page lacks, and every byte of a broken
// UTF-8 sequence, becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8);

}  // namespace pelicarto
