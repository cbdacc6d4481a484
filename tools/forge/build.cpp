// pelicarto-forge build: makes every image and model of the game into a Data folder. The output
// depends on nothing but the program: the same program writes the same bytes on every run.
// A file whose bytes are already there is left untouched (its time stamp too).

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "art/catalog.h"
#include "commands.h"
#include "forge_output.h"
#include "sound/effects.h"

namespace pelicarto::forge {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes through a temporary file and a rename, so that a file is never left half written.
// False when the bytes were already there.
bool WriteIfChanged(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  if (std::filesystem::exists(file) && ReadAll(file) == bytes) return false;
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
  return true;
}

}  // namespace

std::vector<uint8_t> ImageFileBytes(const TImageAsset& asset) {
  return EncodeTGA(asset.make(), asset.alpha);
}

std::vector<uint8_t> ModelFileBytes(const TModelAsset& asset) {
  const std::string text = asset.make().ToObj(std::string("Pelicarto ") + asset.about + ", made by pelicarto-forge");
  return {text.begin(), text.end()};
}

int RunBuild(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  bool quiet = false;
  std::vector<std::string_view> folders;
  for (const std::string_view arg : args) {
    if (arg == "-q" || arg == "--quiet") {
      quiet = true;
    } else if (arg.size() > 1 && arg.front() == '-') {
      err << "pelicarto-forge build: unknown option '" << arg << "'\n";
      return kExitUsage;
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.size() != 1) {
    err << "pelicarto-forge build: give one output folder (see 'pelicarto-forge build --help')\n";
    return kExitUsage;
  }
  const std::filesystem::path dir(folders[0]);
  try {
    std::filesystem::create_directories(dir);
    int written = 0, kept = 0;
    for (const TImageAsset& a : ImageAssets()) {
      (WriteIfChanged(dir / a.file, ImageFileBytes(a)) ? written : kept) += 1;
    }
    for (const TModelAsset& a : ModelAssets()) {
      (WriteIfChanged(dir / a.file, ModelFileBytes(a)) ? written : kept) += 1;
    }
    forge::TSoundWriteCounts sounds;
    std::string soundError;
    if (!forge::WriteSoundEffects(dir, soundError, &sounds)) throw std::runtime_error(soundError);
    written += sounds.written;
    kept += sounds.unchanged;
    if (!quiet) out << dir.string() << ": " << written << " files written, " << kept << " unchanged\n";
  } catch (const std::exception& e) {
    err << "pelicarto-forge build: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace pelicarto::forge
