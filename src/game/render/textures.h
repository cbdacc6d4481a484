#pragma once
// Texture objects made from TGA images, and the four state switches the passes draw with.
// Everything here runs on the thread that owns the OpenGL context.

#include <GL/gl.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "game/ports/messages.h"
#include "game/render/render_state.h"

namespace pelicarto {

// Filtering mode of a two-dimensional slot.
enum : int {
  texModeMipmapped = 0,    // trilinear mipmaps
  texModeSphereMapped = 1  // linear, and the sphere-map generation mode and GL_MODULATE are left set
};

// Loads one image into the 2D texture `name`: repeat wrapping, linear magnification, minification
// by `mode`, level 0 and a full mipmap chain ("Nie utworzono mipmap" when the chain cannot be
// built; the texture is then used with its level 0). False when the image could not be read (the
// reader has shown why); the caller ends the program.
[[nodiscard]] bool LoadTexture2D(GLuint name, const std::filesystem::path& fileName, int mode,
                                 TMessageBoxes& messages);

// Loads the images of `fileNames` as the layers of the 3D texture `name` (linear filtering, no
// mipmaps). A layer that cannot be read, or whose size or depth differs from the first layer's,
// shows "Nie wczytano textury\r\n" and its file name; the texture is then left without an image.
// `texImage3D` is glTexImage3D of the context; with none, nothing is uploaded.
bool LoadTexture3D(GLuint name, const std::vector<std::filesystem::path>& fileNames, TMessageBoxes& messages,
                   PFNGLTEXIMAGE3DPROC texImage3D);

// The game's 19 slots: generates the names into state.textures, then loads slots 0..16, the four
// terrain layers of slot 17 and slot 18 from `dataFolder`, calling `step` after each (19 times).
// False as soon as a 2D image cannot be read (the program is to end).
[[nodiscard]] bool LoadGameTextures(TRenderState& state, const std::filesystem::path& dataFolder,
                                    TMessageBoxes& messages, const std::function<void()>& step);

// State switches, by slot.
// 2D texture with sphere-mapped coordinates generated for S and T.
void BindTextureSphereMapped(const TRenderState& state, int slot);
// 2D texture; generation mode object-linear for S and T (the generation enable flags are left as
// they are, so a caller that used BindTextureSphereMapped must call DisableTexturing first).
void BindTexture2D(const TRenderState& state, int slot);
// 3D texture; generation mode object-linear for S and T.
void BindTexture3D(const TRenderState& state, int slot);
// Texture generation and both texture targets off.
void DisableTexturing();

}  // namespace pelicarto
