#pragma once
// Fog and clear colours that the game logic sets; the next frame applies them to the GL state.

#include <array>

namespace pelicarto {

enum class TFogMode { Linear, Exp, Exp2 };

struct TRenderRequests {
  std::array<float, 4> fogColor{0, 0, 0, 0};
  std::array<float, 4> clearColor{0, 0, 0, 0};
  TFogMode fogMode = TFogMode::Exp;
  float fogDensity = 0.0015f;
  float fogStart = 400.0f;
  float fogEnd = 1180.0f;

  // Fog colour and clear colour both set to one colour, as the sky logic does.
  void SetSkyColour(const std::array<float, 4>& c) {
    fogColor = c;
    clearColor = c;
  }
};

}  // namespace pelicarto
