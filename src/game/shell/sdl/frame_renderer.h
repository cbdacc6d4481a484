#pragma once
// What the main window and the loading sequence ask of the renderer.
//
// TBasicRenderer (basic_renderer.h) does the part that exists without the drawing passes: the
// one-time GL state, the viewport and projection, the fixed render state and the frame's clear.
// The full renderer derives from it or replaces it.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdint>
#include <functional>

namespace pelicarto {

struct TGameContext;
class TConfig;

// The OpenGL 1.2 entry points fetched when the context is created.
struct TGl12Procs {
  PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;
  PFNGLTEXIMAGE3DPROC TexImage3D = nullptr;
  PFNGLTEXSUBIMAGE3DPROC TexSubImage3D = nullptr;
  PFNGLCOPYTEXSUBIMAGE3DPROC CopyTexSubImage3D = nullptr;
};

// What the main window created for the renderer once the context is usable.
struct TGlResources {
  TGl12Procs gl12;
  GLUquadric* quadric = nullptr;  // the one quadric object for spheres and cylinders
};

class TFrameRenderer {
 public:
  virtual ~TFrameRenderer() = default;

  // The configuration has been read and checked.
  virtual void ConfigLoaded(const TConfig& config) = 0;
  // Once, right after the rendering context became current, with the client size.
  virtual void InitGL(int32_t width, int32_t height) = 0;
  // The context passed the OpenGL 1.2 check; the quadric exists.
  virtual void ContextReady(const TGlResources& resources) = 0;
  // Viewport and projection for a client area of width x height (resize, and every frame).
  virtual void SetupViewport(int32_t width, int32_t height) = 0;
  // One frame of a client area of width x height, up to (not including) the buffer swap.
  virtual void RenderEvent(TGameContext& ctx, int32_t width, int32_t height) = 0;

  // Loading steps. `step` moves the progress bar on by one.
  // The 19 texture slots, one step each (19 in all); false when an image could not be read
  // (its reader has shown why) and the program is to end.
  [[nodiscard]] virtual bool LoadTextures(TGameContext& ctx, const std::function<void()>& step) = 0;
  // The render state that stays fixed for the whole run.
  virtual void SetFixedRenderState(TGameContext& ctx) = 0;
  // The display lists of the models and the survivors renderer.
  virtual void BuildDisplayLists(TGameContext& ctx) = 0;
  // The vector-letter font.
  virtual void CreateFont(TGameContext& ctx) = 0;
};

}  // namespace pelicarto
