/*
 * Draws the text screens of a mission's arrival and departure and keeps nothing between frames:
 * what has been typed so far follows from ctx.sequenceTicks, and the turn of the map from
 * ctx.tickCount. The string functions put the lines together, TypedPrefix cuts them to the current
 * length, and DrawMissionTitle and DrawMissionResult place them on an overlay that they open with
 * BeginOverlay and close with EndOverlay. The arrival leaves the overlay for a perspective view
 * while DrawMissionMap runs and then has to set the overlay up again.
 */
#include "game/render/mission_overlays.h"

#include <array>
#include <cstdio>

#include "game/render/screen_space.h"
#include "game/render/text.h"
#include "game/world/context.h"

namespace pelicarto {

namespace {

const TTextColour kBriefingShadow{0, 0.1f, 0, 0.7f};
const TTextColour kBriefingColour{0.1f, 0.8f, 0.1f, 0.8f};

// The mission's number in the titles: its place in the episode, or the mission counter.
int32_t MissionNumber(const TGameContext& ctx) {
  return ctx.game.jakiemisje == episodeGame ? ctx.episodeMission : ctx.game.planeta;
}

// The overlay space, with the fixed state every overlay text is drawn in.
void BeginOverlay(const TRenderState& state, int32_t& w, int32_t& h) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  Begin2D(state.metrics, w, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  // Lighting, depth test, colour material and polygon mode are left to the caller, which sets them
  // after this call.
  glDepthMask(GL_FALSE);
}

void SetPerspective(const TRenderState& state, double fieldOfView) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, state.metrics.aspect, 0.2, state.ranges.farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Back to the state of a mission frame.
void EndOverlay(const TRenderState& state) {
  // These are fixed values, not saved ones, so a setting that an overlay changes and a mission
  // frame depends on has to be put back here.
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  SetPerspective(state, 70);
  glEnable(GL_FOG);
}

void SetMaterial(GLenum parameter, GLfloat r, GLfloat g, GLfloat b) {
  const GLfloat v[4] = {r, g, b, 1};
  glMaterialfv(GL_FRONT, parameter, v);
}

// Shifts the grid so that the map turns about its middle, to within half a cell: with wx = 4 the
// points run from x = -36 to 18. The height p.p is used unscaled.
void MapVertex(const TZiemiaPunkt& p, int32_t x, int32_t z, int32_t wx, int32_t wz) {
  glNormal3f(p.norm.x, p.norm.y, p.norm.z);
  glColor4d(p.kr, p.kg, p.kb, 0.3);
  glVertex3d(18.0 * x - 9.0 * wx, p.p, 18.0 * z - 9.0 * wz);
}

}  // namespace

// Steps by bytes but counts units: a character of four bytes moves i by 4 and adds 2, as it takes
// two UTF-16 units.
int32_t TextLength(std::string_view utf8) {
  int32_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const TUtf8Character c = Utf8CharacterAt(utf8, i);
    units += c.Units();
    i += c.bytes;
  }
  return units;
}

// The result is a view into `utf8`, so the text must outlive it; the callers keep their strings in
// locals for that reason.
std::string_view TypedPrefix(std::string_view utf8, int32_t k) {
  int32_t units = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const TUtf8Character c = Utf8CharacterAt(utf8, i);
    // A character of two units is never split: with k = 1 it is held back until k = 2. A negative
    // k stops at the first character and gives an empty text.
    if (units + c.Units() > k) break;
    units += c.Units();
    i += c.bytes;
  }
  return utf8.substr(0, i);
}

std::string MissionTitleLine(const TGameContext& ctx) {
  if (ctx.game.sandboxMode) return "SANDBOX MODE";
  return "MISSION " + std::to_string(MissionNumber(ctx)) + ", " + ctx.game.nazwaplanety;
}

std::string MissionResultLine(const TGameContext& ctx) {
  return "MISSION " + std::to_string(MissionNumber(ctx)) + " " +
         (ctx.game.misjawypelniona ? "ACCOMPLISHED!" : "FAILED...");
}

std::string ClosingText(const TGameContext& ctx) {
  if (!ctx.game.misjawypelniona) return ctx.game.tekstoutrolost;
  if (ctx.game.zycia < 1) return ctx.game.tekstoutrowin + "\rUNFORTUNATELY YOU DIED...";
  return ctx.game.tekstoutrowin;
}

void DrawMissionTitle(TGameContext& ctx, TRenderState& state) {
  int32_t w = 0, h = 0;
  BeginOverlay(state, w, h);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);
  DrawLetterbox(state.metrics, w, h);

  SetPerspective(state, 40);
  DrawMissionMap(ctx, state);

  // SetPerspective has replaced the overlay's projection and the map has left wire-frame mode on,
  // so the whole overlay state is set again before any text.
  BeginOverlay(state, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);

  const int32_t ticks = ctx.sequenceTicks;
  if (ticks >= 30) {
    const std::string title = MissionTitleLine(ctx);
    const double y = ctx.game.pozycjaYtekstuintro;
    glColor4f(0.2f, 1, 0.3f, 0.7f);
    // One character every two ticks: "SANDBOX MODE" has 12, so it is complete at tick 30 + 24 =
    // 54. Its briefing starts at 2 * 12 + 20 = 44, when 7 characters of the title are showing.
    DrawText(state, TypedPrefix(title, (ticks - 30) / 2), alignLeft, 40, y, 7);
    // The briefing follows one character a tick, starting while the title is still being typed.
    const int32_t start = 2 * TextLength(title) + 20;
    if (ticks >= start && !ctx.game.tekstintro.empty())
      DrawTextShadowed(state, TypedPrefix(ctx.game.tekstintro, ticks - start), alignLeft, kBriefingShadow,
                       kBriefingColour, 40, y - 20, 5);
  }
  EndOverlay(state);
}

void DrawMissionMap(TGameContext& ctx, TRenderState&) {
  const TGround& g = ctx.ground;
  glClear(GL_DEPTH_BUFFER_BIT);
  glMaterialf(GL_FRONT, GL_SHININESS, 0);
  SetMaterial(GL_AMBIENT, 0.7f, 0.7f, 0.7f);
  SetMaterial(GL_DIFFUSE, 0.7f, 0.7f, 0.7f);
  SetMaterial(GL_SPECULAR, 1, 1, 1);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDepthMask(GL_TRUE);
  // No line hides another, so far ridges show through near ones.
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_BLEND);
  // Wire frame of the front faces; the back faces stay culled, so only the top of the land shows.
  glPolygonMode(GL_FRONT, GL_LINE);
  // Pushed after the settings above, so the pop brings those back and not the caller's; the depth
  // function and mask are therefore set after the pop.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(23, -18, -70);
  glScalef(0.005f, 0.005f, 0.005f);
  glRotatef(30, 1, 0, 0);
  // Being last, this turn reaches the vertices first, so the map spins about its own upright axis
  // before it is tilted, shrunk and moved away. One turn takes 900 ticks.
  glRotated(ctx.tickCount / 2.5, 0, 1, 0);
  // The grid spacing is 18 whatever the cells' size, so larger maps look larger. Every cell between
  // two rows and two columns of points is drawn, a map of 2 x 2 points being one quad; the cells
  // that join the last row and column to the first (the world wraps round) are left out.
  const int32_t wx = g.pk.SizeX(), wz = g.pk.SizeZ();
  for (int32_t z = 0; z + 1 < wz; ++z) {
    glBegin(GL_QUAD_STRIP);
    for (int32_t x = 0; x < wx; ++x) {
      // The point of row z comes before that of row z + 1, which makes the upper side the front
      // face. Swapped, the strip would show the land from below.
      MapVertex(g.pk[x][z], x, z, wx, wz);
      MapVertex(g.pk[x][z + 1], x, z + 1, wx, wz);
    }
    glEnd();
  }
  glDisable(GL_COLOR_MATERIAL);
  glPopMatrix();
  glPopAttrib();
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
}

void DrawMissionResult(TGameContext& ctx, TRenderState& state) {
  const TGame& game = ctx.game;
  int32_t w = 0, h = 0;
  BeginOverlay(state, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);
  DrawLetterbox(state.metrics, w, h);

  const int32_t ticks = ctx.sequenceTicks;
  if (ticks >= 30) {
    const std::string title = MissionResultLine(ctx);
    glColor4f(0.2f, 1, 0.3f, 0.7f);
    DrawText(state, TypedPrefix(title, (ticks - 30) / 2), alignLeft, 40, h - 40, 7);
    const int32_t start = 2 * TextLength(title) + 20;
    if (ticks >= start) {
      glColor4f(0.1f, 0.8f, 0.1f, 0.7f);
      if (game.misjawypelniona) {
        // The bonuses the mission's end has just paid out.
        std::array<char, 96> line{};
        // Nothing is paid here, the figures are only shown: with czas at 25 the line reads 100
        // points and 25 cash.
        std::snprintf(line.data(), line.size(), "BONUS FOR THE TIME LEFT:\r POINTS: %d, CASH: %d", 4 * game.czas,
                      game.czas);
        DrawText(state, std::string_view(line.data()), alignLeft, 40, 70, 5);
        const char* bonus = nullptr;
        int32_t surplus = 0;
        // Other kinds of mission leave `bonus` null and get no second bonus line.
        switch (game.rodzajmisji) {
          case rescueMission:
            bonus = "SURVIVORS RESCUED";
            surplus = game.zabranych - game.minimum;
            break;
          case turretMission:
            bonus = "TURRETS DESTROYED";
            surplus = game.dzialekzniszczonych - game.dzialekminimum;
            break;
          case fighterMission:
            bonus = "FIGHTERS DESTROYED";
            surplus = game.fightersDestroyed - game.fightersMinimum;
            break;
          default:
            break;
        }
        if (bonus != nullptr) {
          // Five survivors against a minimum of three give a surplus of 2, shown as 700 points and
          // 60 cash. A surplus of 0 still prints the line, with zeros.
          std::snprintf(line.data(), line.size(), "BONUS FOR ADDITIONAL %s:\r POINTS: %d, CASH: %d", bonus,
                        350 * surplus, 30 * surplus);
          DrawText(state, std::string_view(line.data()), alignLeft, 40, 50, 5);
        }
      }
      const std::string closing = ClosingText(ctx);
      // Typed at one character every two ticks, half the speed of the arrival's briefing.
      DrawTextShadowed(state, TypedPrefix(closing, (ticks - start) / 2), alignLeft, kBriefingShadow, kBriefingColour,
                       40, h - 60, 5);
    }
  }
  EndOverlay(state);
}

}  // namespace pelicarto
