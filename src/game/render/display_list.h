#pragma once
// Display lists compiled from a model (needs the OpenGL context).

#include <GL/gl.h>

namespace pelicarto {

class TOBJModel;

// Compiles every group of `model` in order into one new display list and returns its name: per
// group the 2D texture of the group's `Texture` name is bound, then its triangles follow, each
// corner with its texture coordinates, normal and vertex (a part whose index is -1 or beyond its
// array is left out).
GLuint ToDisplayList(const TOBJModel& model);

}  // namespace pelicarto
