/*
 * Records a model's triangles into a display list, group by group, so that drawing it later takes
 * a single call. The texture names are recorded as they are now, so they must be assigned to the
 * groups before compiling.
 */
#include "game/render/display_list.h"

#include "game/assets/obj_model.h"

namespace pelicarto {

GLuint ToDisplayList(const TOBJModel& model) {
  const GLuint list = glGenLists(1);
  const auto inside = [](int32_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
  };
  glNewList(list, GL_COMPILE);
  for (const TOBJGroup& group : model.Groups) {
    // GL forbids binding a texture between glBegin and glEnd, hence one batch per group.
    glBindTexture(GL_TEXTURE_2D, group.Texture);
    glBegin(GL_TRIANGLES);
    for (const TOBJFace& face : group.Faces) {
      for (int c = 0; c < 3; ++c) {
        if (inside(face.UV[c], model.TexCoords.size())) {
          const TTexCoords& t = model.TexCoords[static_cast<size_t>(face.UV[c])];
          glTexCoord2f(t.u, t.v);
        }
        if (inside(face.Normal[c], model.Normals.size())) {
          const TVector& n = model.Normals[static_cast<size_t>(face.Normal[c])];
          glNormal3f(n.x, n.y, n.z);
        }
        // The vertex comes last because it emits the corner with the texture coordinates and
        // normal current at that moment.
        if (inside(face.XYZ[c], model.Vertices.size())) {
          const TVector& v = model.Vertices[static_cast<size_t>(face.XYZ[c])];
          glVertex3f(v.x, v.y, v.z);
        }
      }
    }
    glEnd();
  }
  glEndList();
  return list;
}

}  // namespace pelicarto
