#include "game/render/objects.h"

#include <algorithm>
#include <cstddef>

#include "game/assets/obj_model.h"
#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/random.h"
#include "shared/math/numbers.h"

namespace pelicarto {

namespace {

bool Inside(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The object's material on the front faces.
void SetFrontMaterial(const Tobiekt& obj) {
  glMaterialf(GL_FRONT, GL_SHININESS, static_cast<GLfloat>(obj.mat_shin));
  glMaterialfv(GL_FRONT, GL_AMBIENT, obj.mat_a.data());
  glMaterialfv(GL_FRONT, GL_DIFFUSE, obj.mat_d.data());
  glMaterialfv(GL_FRONT, GL_SPECULAR, obj.mat_s.data());
}

void EnableBackFaceCulling() {
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

// Texture coordinate and normal of one corner, each only when its index is valid.
void EmitTexCoordAndNormal(const TOBJModel& model, const TOBJFace& face, int corner) {
  if (Inside(face.UV[corner], model.TexCoords.size())) {
    const TTexCoords& t = model.TexCoords[static_cast<size_t>(face.UV[corner])];
    glTexCoord2f(t.u, t.v);
  }
  if (Inside(face.Normal[corner], model.Normals.size())) {
    const TVector& n = model.Normals[static_cast<size_t>(face.Normal[corner])];
    glNormal3f(n.x, n.y, n.z);
  }
}

// A model list: the model turned by `angle` degrees about Y, inside its own matrix push.
GLuint CompileTurned(const TRenderState& state, const Tobiekt& obj, GLfloat angle) {
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glPushMatrix();
  glRotatef(angle, 0, 1, 0);
  DrawObject(state, obj, kOwnTexture, false);
  glPopMatrix();
  glEndList();
  return list;
}

}  // namespace

void DrawObject(const TRenderState& state, const Tobiekt& obj, int32_t texture, bool keepColorMaterial) {
  if (!obj.o) return;
  const TOBJModel& model = *obj.o;
  BindTexture2D(state, texture == kOwnTexture ? obj.tex : texture);
  if (!keepColorMaterial) glDisable(GL_COLOR_MATERIAL);
  EnableBackFaceCulling();
  if (!keepColorMaterial) SetFrontMaterial(obj);
  for (const TOBJGroup& group : model.Groups) {
    glBegin(GL_TRIANGLES);
    for (const TOBJFace& face : group.Faces) {
      for (int c = 0; c < 3; ++c) {
        EmitTexCoordAndNormal(model, face, c);
        if (Inside(face.XYZ[c], model.Vertices.size())) {
          const TVector& v = model.Vertices[static_cast<size_t>(face.XYZ[c])];
          glVertex3f(v.x, v.y, v.z);
        }
      }
    }
    glEnd();
  }
}

void DrawObjectGroup(TRandom& random, const TRenderState& state, const Tobiekt& obj, int32_t group, bool centred,
                     int32_t seed, double deform, bool keepColorMaterial, int32_t texture) {
  if (!obj.o) return;
  const TOBJModel& model = *obj.o;
  if (!Inside(group, model.Groups.size())) return;
  const TOBJGroup& g = model.Groups[static_cast<size_t>(group)];
  if (!keepColorMaterial) {
    if (texture != kKeepTexture) BindTexture2D(state, texture == kOwnTexture ? obj.tex : texture);
    glDisable(GL_COLOR_MATERIAL);
  }
  EnableBackFaceCulling();
  if (!keepColorMaterial) SetFrontMaterial(obj);

  const long double cx = centred ? g.srx : 0, cy = centred ? g.sry : 0, cz = centred ? g.srz : 0;
  glBegin(GL_TRIANGLES);
  for (const TOBJFace& face : g.Faces) {
    for (int c = 0; c < 3; ++c) {
      EmitTexCoordAndNormal(model, face, c);
      if (!Inside(face.XYZ[c], model.Vertices.size())) continue;
      const TVector& v = model.Vertices[static_cast<size_t>(face.XYZ[c])];
      // The offset of a vertex depends only on the seed and where the vertex is, so a dent looks
      // the same in every frame and the faces sharing the vertex stay joined.
      if (deform > 0) {
        const long double sum = static_cast<long double>(v.x) + v.y + v.z;
        random.SetRandomSeed(static_cast<uint32_t>(static_cast<int64_t>(seed) + Round(sum)));
      }
      const double r1 = random.RandomReal();
      const double r2 = random.RandomReal();
      const double r3 = random.RandomReal();
      glVertex3f(static_cast<GLfloat>(v.x - cx + deform * (r3 - 0.5)),
                 static_cast<GLfloat>(v.y - cy + deform * (r2 - 0.5)),
                 static_cast<GLfloat>(v.z - cz + deform * (r1 - 0.5)));
    }
  }
  glEnd();
}

void BuildModelLists(const TGameContext& ctx, TRenderState& state) {
  // Base, head of kind 0, head of kind 1, barrel of kind 0, barrel of kind 1.
  constexpr std::array<size_t, 5> kTurretSlots{3, 7, 9, 4, 10};
  for (size_t i = 0; i < kTurretSlots.size(); ++i)
    state.turretLists[i] = CompileTurned(state, ctx.objects[kTurretSlots[i]], 180);
  state.rocketList = CompileTurned(state, ctx.objects[objRocket], 90);
  state.fighterList = CompileTurned(state, ctx.objects[objFighter], 90);

  // The survivor's body parts, one list per group; the caller places each part and binds the
  // texture. Undeformed groups take no values from the shared generator that matter, so they
  // are compiled with a generator of their own and the game's sequence is left alone.
  const Tobiekt& body = ctx.objects[objSurvivor];
  const int32_t groups = body.o ? std::min<int32_t>(body.o->GroupCount(), static_cast<int32_t>(state.bodyPartLists.size())) : 0;
  TRandom scratch;
  state.bodyPartCount = groups;
  for (int32_t i = 0; i < groups; ++i) {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    DrawObjectGroup(scratch, state, body, i, false, 0, 0, false, kKeepTexture);
    glEndList();
    state.bodyPartLists[static_cast<size_t>(i)] = list;
  }
}

}  // namespace pelicarto
