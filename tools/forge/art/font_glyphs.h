#pragma once
// The characters of the 64 glyph cells of font.tga, in cell order (row by row from the top):
// digits, A–Z, punctuation, the nine Polish capitals, signs and brackets. Cell 63 is empty (0).

#include <array>

namespace pelicarto::forge {

inline const std::array<char32_t, 64>& FontGlyphs() {
  static const std::array<char32_t, 64> glyphs = {
      U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9',                          //
      U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M',        //
      U'N', U'O', U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z',        //
      U'.', U':', U',', U'?', U'!',                                                       //
      U'\u0104', U'\u0106', U'\u0118', U'\u0141', U'\u0143', U'\u00D3', U'\u015A', U'\u0179',  //
      U'\u017B',                                                                          //
      U'-', U'/', U'@', U'+', U'=', U'(', U')',                                           //
      U'[', U']', U'\\', U'\'', U';', U'`',                                               //
      0};
  return glyphs;
}

}  // namespace pelicarto::forge
