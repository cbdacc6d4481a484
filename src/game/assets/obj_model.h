#pragma once
// A triangle mesh read from a Wavefront OBJ file: shared vertex, normal and texture-coordinate
// arrays and a list of named groups, each a list of triangles with the centre of its bounding box.
// The same model can be kept in a binary form (the OBJBIN file).

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/ports/messages.h"
#include "game/world/vectors.h"

namespace pelicarto {

struct TTexCoords {
  float u = 0, v = 0;
  float w = 0;  // never set
};

// One triangle: per corner, in file order, 0-based indices; -1 means none.
struct TOBJFace {
  int32_t UV[3] = {-1, -1, -1};
  int32_t Normal[3] = {-1, -1, -1};
  int32_t XYZ[3] = {-1, -1, -1};
};

struct TOBJGroup {
  std::string Name;  // UTF-8
  std::vector<TOBJFace> Faces;
  uint32_t Texture = 0;                   // GL texture name; the loader sets 0
  long double srx = 0, sry = 0, srz = 0;  // centre of the group's bounding box
};

// Errors raised by the model readers and the binary writer.
class TModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A number of a vertex, texture-coordinate or normal record that cannot be converted.
class TModelConvertError : public TModelError {
 public:
  using TModelError::TModelError;
};
// A binary model that cannot be opened, ends early or holds a negative count.
class TModelReadError : public TModelError {
 public:
  using TModelError::TModelError;
};
// A binary model that cannot be written.
class TModelWriteError : public TModelError {
 public:
  using TModelError::TModelError;
};

class TOBJModel {
 public:
  TVector FExtMin, FExtMax;
  std::vector<TVector> Vertices;
  std::vector<TVector> Normals;
  std::vector<TTexCoords> TexCoords;
  std::vector<TOBJGroup> Groups;

  const TVector& ExtentsMin() const { return FExtMin; }
  const TVector& ExtentsMax() const { return FExtMax; }
  int32_t GroupCount() const { return static_cast<int32_t>(Groups.size()); }

  // Appends the content of an OBJ file; vertex positions are multiplied by `scale`.
  // A file that cannot be read shows "Nie wczytano obiektu! " and its name (title "ERROR") and
  // gives false; the caller ends the program. A malformed number in a v, vt or vn record raises
  // TModelConvertError (what was read before it stays appended).
  [[nodiscard]] bool LoadFromFile(const std::filesystem::path& fileName, long double scale,
                                  TMessageBoxes& messages);
  // The same from the text of a whole OBJ file.
  void LoadFromText(std::string_view text, long double scale);

  // FExtMin / FExtMax from the vertices; (0, 0, 0) for both when there are none.
  void CalculateBounds();

  // The binary form: written atomically (TModelWriteError on failure) ...
  void SaveToFileAsObjBin(const std::filesystem::path& fileName) const;
  std::vector<uint8_t> ToObjBin() const;
  // ... and read back, replacing the whole model; vertices (only) are multiplied by `scale`.
  // TModelReadError for a file that cannot be opened, ends early or holds a negative count,
  // TModelConvertError for a scaled vertex beyond the single range; the model is unchanged then.
  void LoadFromFileAsObjBin(const std::filesystem::path& fileName, long double scale);
  void LoadFromObjBin(std::span<const uint8_t> file, long double scale);
};

// The 80-bit x87 extended format of the binary model's group centres: 64-bit significand with
// an explicit integer bit, then sign and 15-bit exponent, little-endian. Exact both ways for
// every finite value of an x87 long double.
std::array<uint8_t, 10> EncodeExtended80(long double value);
long double DecodeExtended80(std::span<const uint8_t, 10> bytes);

}  // namespace pelicarto
