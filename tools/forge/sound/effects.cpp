/*
 * Turns a fixed table of generator functions into WAV files in a folder. For each entry the
 * samples are generated, brought to the common peak and encoded in memory, then compared with the
 * file already there, so that only differing files are replaced. Work goes in table order and
 * stops at the first error, leaving the files finished before it in place.
 */
#include "sound/effects.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "sound/generators.h"

namespace pelicarto::forge {
namespace {

using namespace sound;

// The first field is the file name joined to the data folder, so it must be unique, or a later
// entry would overwrite an earlier one. The loop flag and the description are not used here, only
// passed on to callers of SoundEffectAssets().
constexpr TSoundEffectAsset kEffects[] = {
    {"strzal.wav", false, MakeRocketLaunch, "rocket launch"},
    {"bum1.wav", false, MakeExplosion, "explosion of a fighter or a rocket"},
    {"silnik.wav", true, MakeLanderEngine, "the lander's engine"},
    {"kam.wav", false, MakeStoneImpact, "stone debris hitting the ground"},
    {"trach.wav", false, MakeCrash, "crash into the ground"},
    {"duzebum.wav", false, MakeBigExplosion, "big explosion: the lander's destruction"},
    {"dzialko.wav", false, MakeTurretLauncher, "the turret's rocket launcher"},
    {"kawalek2.wav", false, MakeMetalImpact, "metal debris hitting the ground"},
    {"czlspada.wav", false, MakeFallingBody, "a body hitting the ground"},
    {"alarm1.wav", false, MakeLowFuelAlarm, "alarm: low fuel"},
    {"boing.wav", false, MakeBoing, "boing: a survivor boards or is set down"},
    {"alarm2.wav", false, MakeHeatAlarm, "alarm: overheating"},
    {"alarm3.wav", false, MakeIntruderAlarm, "alarm: enemy on board"},
    {"stuk.wav", false, MakeServiceTick, "service tick"},
    {"mysliw.wav", true, MakeFighterEngine, "a fighter's engine"},
    {"rakieta.wav", true, MakeRocketFlight, "a rocket in flight"},
    {"namierz.wav", false, MakeLockOn, "target lock beep"},
    {"strzal1.wav", false, MakeGunshot, "gunshot"},
    {"rikoszet1.wav", false, MakeRicochet, "ricochet"},
    {"wrzask1.wav", false, MakeFriendlyScream1, "friendly scream: a woman's \"aaah\""},
    {"wrzask2.wav", false, MakeFriendlyScream2, "friendly scream: a man's yell"},
    {"wrzask3.wav", false, MakeFriendlyScream3, "friendly scream: a high shriek \"eee\""},
    {"wrzask4.wav", false, MakeFriendlyScream4, "friendly scream: a broken cry"},
    {"wrwrzask1.wav", false, MakeHostileScream1, "hostile scream: a deep roar"},
    {"wrwrzask2.wav", false, MakeHostileScream2, "hostile scream: a ring-modulated shriek"},
    {"wrwrzask3.wav", false, MakeHostileScream3, "hostile scream: a gurgling snarl"},
    {"wrwrzask4.wav", false, MakeHostileScream4, "hostile scream: a falling double howl"},
};

// A file that cannot be opened gives an empty result, which differs from any encoded sound and so
// leads to a rewrite.
std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const TSoundEffectAsset> SoundEffectAssets() {
  return kEffects;
}

TSignal SoundEffectSamples(const TSoundEffectAsset& asset) {
  TSignal samples = asset.make();
  Normalise(samples, kSoundPeakDb);
  return samples;
}

std::vector<uint8_t> SoundEffectFileBytes(const TSoundEffectAsset& asset) {
  return EncodeWav(SoundEffectSamples(asset));
}

bool WriteSoundEffects(const std::filesystem::path& dataFolder, std::string& error,
                       TSoundWriteCounts* counts) {
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  if (ec) {
    error = "cannot make " + dataFolder.string() + ": " + ec.message();
    return false;
  }
  for (const TSoundEffectAsset& asset : kEffects) {
    const std::filesystem::path file = dataFolder / asset.file;
    const std::vector<uint8_t> bytes = SoundEffectFileBytes(asset);
    // Comparing whole contents works because a generator yields the same samples each time. An
    // error from exists() counts as absent, and the write below then reports any real trouble.
    if (std::filesystem::exists(file, ec) && ReadAll(file) == bytes) {
      if (counts) ++counts->unchanged;
      continue;
    }
    const std::filesystem::path temp = file.string() + ".tmp";
    {
      // The inner block closes the stream before the rename, which some platforms refuse for an
      // open file.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // Pushes buffered bytes out first, so that a full disk shows up in the check below.
      out.flush();
      if (!out) {
        error = "cannot write " + temp.string();
        return false;
      }
    }
    // The temporary file sits in the same folder, so the rename stays on one file system and the
    // old file is replaced only by a complete one.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
      error = "cannot rename " + temp.string() + " to " + file.string() + ": " + ec.message();
      return false;
    }
    if (counts) ++counts->written;
  }
  return true;
}

}  // namespace pelicarto::forge
