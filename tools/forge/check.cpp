// pelicarto-forge check: reads each file with the reader the game uses for it and shows what was
// read, so that hand-made art can be tried without starting the game.

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "console_messages.h"
#include "game/assets/obj_model.h"
#include "game/assets/tga.h"

namespace pelicarto::forge {
namespace {

// Keeps the dot and takes only the last extension, so "Tank.OBJ" gives ".obj", the form RunCheck
// compares with.
std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char may hold for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The precision counts significant digits, not decimals: 2.5 stays "2.5" and 1234.56789 becomes
// "1234.568".
std::string Number(long double v) {
  std::ostringstream s;
  s << std::setprecision(7) << v;
  return s.str();
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Prints the description only after a successful load. A format other than RGBA is shown as RGB.
bool CheckTGA(const std::filesystem::path& file, std::ostream& out, TMessageBoxes& messages) {
  TTGAImage image;
  if (!LoadTGA(image, file, messages)) return false;
  out << file.string() << ": TGA image\n"
      << "  " << image.width << " x " << image.height << ", " << image.bpp << " bits per pixel, "
      << (image.format == kPixelFormatRGBA ? "RGBA" : "RGB") << '\n';
  return true;
}

void PrintModel(const std::filesystem::path& file, const char* kind, const TOBJModel& model,
                std::ostream& out) {
  out << file.string() << ": " << kind << '\n'
      << "  " << Count(model.Vertices.size(), "vertex", "vertices") << ", "
      << Count(model.Normals.size(), "normal", "normals") << ", "
      << Count(model.TexCoords.size(), "texture coordinate", "texture coordinates") << ", "
      << Count(model.Groups.size(), "group", "groups") << '\n';
  for (const TOBJGroup& g : model.Groups) {
    out << "  group \"" << g.Name << "\": " << Count(g.Faces.size(), "face", "faces") << ", centre ("
        << Number(g.srx) << ", " << Number(g.sry) << ", " << Number(g.srz) << ")\n";
  }
}

bool CheckOBJ(const std::filesystem::path& file, std::ostream& out, TMessageBoxes& messages) {
  TOBJModel model;
  if (!model.LoadFromFile(file, 1, messages)) return false;
  PrintModel(file, "OBJ model", model, out);
  return true;
}

// Counts as read whenever the loader returns; a failure is seen only as an exception, which
// RunCheck catches.
bool CheckOBJBIN(const std::filesystem::path& file, std::ostream& out, TMessageBoxes&) {
  TOBJModel model;
  model.LoadFromFileAsObjBin(file, 1);
  PrintModel(file, "binary model", model, out);
  return true;
}

}  // namespace

// Parses all arguments before opening a file, so a wrong option stops the command with nothing
// read. After that each file is tried, whatever happened to the ones before it.
int RunCheck(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  std::vector<std::filesystem::path> files;
  bool options = true;
  for (const std::string_view arg : args) {
    // After "--" a name may start with a dash, so "-- -a.tga" reads "-a.tga". A second "--" is
    // taken as a file name, and so is a lone "-".
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      err << "pelicarto-forge check: unknown option '" << arg << "'\n";
      return kExitUsage;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    err << "pelicarto-forge check: no files given (see 'pelicarto-forge check --help')\n";
    return kExitUsage;
  }

  TConsoleMessages messages(err);
  int failed = 0;
  for (const std::filesystem::path& file : files) {
    // Set before the reader runs, so that its messages carry the name of the file they belong to.
    messages.SetContext(file.string());
    const std::string ext = LowerExtension(file);
    bool ok = false;
    // The try sits inside the loop so that an exception fails one file and the next is still
    // checked.
    try {
      if (ext == ".tga") {
        ok = CheckTGA(file, out, messages);
      } else if (ext == ".obj") {
        ok = CheckOBJ(file, out, messages);
      } else if (ext == ".objbin") {
        ok = CheckOBJBIN(file, out, messages);
      } else {
        err << file.string() << ": not a .tga, .obj or .objbin file\n";
      }
    } catch (const std::exception& e) {
      err << file.string() << ": " << e.what() << '\n';
      ok = false;
    }
    // An unknown extension also ends here, since ok is still false. Causes go to err, but this
    // line goes to out, so out alone shows the result of each file.
    if (!ok) {
      out << file.string() << ": failed\n";
      ++failed;
    }
  }
  out.flush();
  return failed > 0 ? kExitFailed : kExitOk;
}

}  // namespace pelicarto::forge
