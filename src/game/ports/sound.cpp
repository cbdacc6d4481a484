/*
 * Turns the game's sound requests into numbered voices on a device and keeps the state that
 * decides what starts, moves or stops. Effects must be loaded first: until a slot has its table
 * entry, requests to play it are dropped. Both ways of playing go through one channel counter, so
 * their numbers never clash while in use together. Looping effects are tracked per slot, and
 * one-shots are started afresh on each request. The silent and recording variants run this same
 * logic over a device that makes no noise.
 */
#include "game/ports/sound.h"

#include <algorithm>
#include <climits>

namespace pelicarto {
namespace {

// The slot number, not the place in this table, identifies an effect: the entry at index 10 is
// slot 13. Loaded slots keep pointers into the table, so it must live as long as any sound system.
constexpr std::array<TEffectSlot, kEffectCount> kEffects{{
    {0, "strzal.wav", true, false, 50},     {1, "bum1.wav", true, false, 100},
    {2, "silnik.wav", true, true, 50},      {3, "kam.wav", true, false, 50},
    {4, "trach.wav", true, false, 50},      {5, "duzebum.wav", true, false, 50},
    {6, "dzialko.wav", true, false, 50},    {7, "kawalek2.wav", true, false, 50},
    {8, "czlspada.wav", true, false, 50},   {9, "alarm1.wav", false, false, 50},
    {13, "boing.wav", true, false, 50},     {14, "alarm2.wav", false, false, 50},
    {15, "alarm3.wav", false, false, 50},   {16, "stuk.wav", true, false, 50},
    {17, "mysliw.wav", true, true, 50},     {18, "rakieta.wav", true, true, 50},
    {19, "namierz.wav", false, false, 50},  {20, "strzal1.wav", true, false, 50},
    {21, "rikoszet1.wav", true, false, 50}, {22, "wrzask1.wav", true, false, 50},
    {23, "wrzask2.wav", true, false, 50},   {24, "wrzask3.wav", true, false, 50},
    {25, "wrzask4.wav", true, false, 50},   {26, "wrwrzask1.wav", true, false, 50},
    {27, "wrwrzask2.wav", true, false, 50}, {28, "wrwrzask3.wav", true, false, 50},
    {29, "wrwrzask4.wav", true, false, 50},
}};

constexpr char kBoxTitle[] = "Blad!";
constexpr char kInitError[] = "Blad przy inicjalizacji dzwieku!\r\n";
constexpr char kLoadError[] = "Blad przy wczytywaniu dzieku ";

// Takes everything and plays nothing.
class TNullDevice final : public TSoundDevice {
 public:
  bool Open(std::string&) override { return true; }
  bool LoadEffect(const TEffectSlot&, std::string&) override { return true; }
  void Close() override {}
  bool StartVoice(int, const TEffectSlot&, const TSoundPosition*) override { return true; }
  void MoveVoice(int, const TSoundPosition&) override {}
  void StopVoice(int) override {}
  void SetGains(int, int) override {}
  void SetListener(const TListenerVector&, const TListenerVector&, const TListenerVector&,
                   const TListenerVector&) override {}
  void PlayMusic(int, const std::string&, bool) override {}
  void PauseMusic() override {}
  void ResumeMusic(bool) override {}
  void Update() override {}
};

}  // namespace

const std::array<TEffectSlot, kEffectCount>& EffectTable() {
  return kEffects;
}

// With no mission file, planeta 7 gives "muz2". An unknown track gives an empty name.
std::string MusicTrackFile(int track, const std::string& missionFile, int32_t planeta) {
  switch (track) {
    case musicMission:
      if (!missionFile.empty()) return missionFile;
      return "muz" + std::to_string(planeta % 5);
    case musicMenu:
      return "muzmenu";
    case musicIntro:
      return "intro";
    case musicLost:
      return "lost";
    case musicWin:
      return "win";
    default:
      return {};
  }
}

// --- the sound system ---

TSoundSystem::TSoundSystem(TSoundDevice& device, int soundVolume, int musicVolume)
    : device_(device), soundVolume_(soundVolume), musicVolume_(musicVolume) {}

// A second call after success changes nothing and does not restart the music. LoadEffects closes
// the device itself when it fails, so only a failed Open is cleaned up here.
bool TSoundSystem::Start(TMessageBoxes& messages, const std::function<void()>& progress) {
  if (started_) return true;
  std::string error;
  if (!device_.Open(error)) {
    messages.ShowMessage(kBoxTitle, kInitError + error);
    device_.Close();
    return false;
  }
  if (!LoadEffects(messages, progress)) return false;
  device_.SetGains(soundVolume_, musicVolume_);
  muzyke_wlacz(musicMenu, MusicTrackFile(musicMenu, {}, 0), true);
  return true;
}

bool TSoundSystem::LoadEffects(TMessageBoxes& messages, const std::function<void()>& progress) {
  for (const TEffectSlot& effect : kEffects) {
    std::string error;
    if (!device_.LoadEffect(effect, error)) {
      messages.ShowMessage(kBoxTitle, kLoadError + std::string(effect.file) + "\r\n" + error);
      device_.Close();
      // Forgets the effects loaded before the failing one, since their samples went with the
      // closed device.
      slots_ = {};
      return false;
    }
    slots_[effect.slot] = Slot{&effect};
    if (progress) progress();
  }
  // Set only after the whole table is in, so a failed load can be tried again through Start.
  started_ = true;
  return true;
}

int TSoundSystem::StartChannel(const TEffectSlot& effect, const TSoundPosition* position) {
  const int channel = nextChannel_;
  if (!device_.StartVoice(channel, effect, position)) return -1;
  // The counter moves on only after a successful start. It wraps to 0 because overflowing an int
  // is undefined and a negative number means "no channel".
  nextChannel_ = nextChannel_ == INT_MAX ? 0 : nextChannel_ + 1;
  return channel;
}

void TSoundSystem::graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d) {
  if (!IsLoaded(dzw)) return;
  Slot& slot = slots_[dzw];
  const TSoundPosition position{x, y, z};
  if (!slot.gra) {
    // A one-shot never sets gra, so every call starts another voice, and kanal then names only the
    // latest; earlier ones play on out of reach of stop_dzwiek.
    slot.kanal = StartChannel(*slot.effect, czy_3d && slot.effect->positional ? &position : nullptr);
    // A looping slot that could not start stays stopped, so the next call tries again.
    slot.gra = slot.effect->loop && slot.kanal >= 0;
  } else if (czy_3d) {
    device_.MoveVoice(slot.kanal, position);
  }
}

int TSoundSystem::graj_dzwiek_kanal(int dzw, double x, double y, double z, double, double, double,
                                    int kanal) {
  const TSoundPosition position{x, y, z};
  // An existing channel is only moved, whatever dzw says, and is not started again if its sound
  // has ended. To play anew the caller passes a negative kanal.
  if (kanal >= 0) {
    device_.MoveVoice(kanal, position);
    return kanal;
  }
  if (!IsLoaded(dzw)) return -1;
  const TEffectSlot& effect = *slots_[dzw].effect;
  return StartChannel(effect, effect.positional ? &position : nullptr);
}

void TSoundSystem::stop_dzwiek(int dzw) {
  if (!ValidSlot(dzw)) return;
  Slot& slot = slots_[dzw];
  if (slot.kanal >= 0) device_.StopVoice(slot.kanal);
  // kanal keeps its old number, so SlotChannel still reports the last start after the stop.
  slot.gra = false;
}

void TSoundSystem::stop_kanal(int kanal) {
  if (kanal >= 0) device_.StopVoice(kanal);
}

void TSoundSystem::muzyke_wlacz(int track, const std::string& file, bool loop) {
  musicTrack_ = track;
  musicFile_ = file;
  musicPaused_ = false;
  device_.PlayMusic(track, file, loop);
}

void TSoundSystem::muzyke_wylacz() {
  // The paused flag is true from construction, so a pause before the first track never reaches the
  // device.
  if (musicPaused_) return;
  musicPaused_ = true;
  device_.PauseMusic();
}

void TSoundSystem::ResumeMusic(bool rewind) {
  // A rewind goes through even while the music is playing, which restarts the track; a plain
  // resume needs a pause first.
  if (!musicPaused_ && !rewind) return;
  musicPaused_ = false;
  device_.ResumeMusic(rewind);
}

void TSoundSystem::SetVolumes(int soundVolume, int musicVolume) {
  soundVolume_ = soundVolume;
  musicVolume_ = musicVolume;
  device_.SetGains(soundVolume, musicVolume);
}

void TSoundSystem::SetListener(const TListenerVector& position, const TListenerVector& velocity,
                               const TListenerVector& forward, const TListenerVector& top) {
  device_.SetListener(position, velocity, forward, top);
}

void TSoundSystem::Update() {
  device_.Update();
}

// --- without sound ---

TNullSound::TNullSound() : TNullSound(std::make_unique<TNullDevice>()) {}

// The base is built first, from the object the parameter still owns; moving the pointer afterwards
// leaves that object in place, so the base's reference stays valid. The member is destroyed before
// the base, whose destructor must therefore not use the device.
TNullSound::TNullSound(std::unique_ptr<TSoundDevice> device)
    : TSoundSystem(*device), device_(std::move(device)) {
  LoadEffects(NullMessages(), {});
}

TSoundSystem& NullSound() {
  static TNullSound instance;
  return instance;
}

// --- the recorder ---

int TSoundRecorder::SlotOf(int channel) const {
  // Pairs stay listed after a stop and after Clear, so later calls on an old channel still find
  // their slot.
  for (const auto& [c, slot] : started_) {
    if (c == channel) return slot;
  }
  return -1;
}

bool TSoundRecorder::StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) {
  open_.push_back(channel);
  started_.emplace_back(channel, effect.slot);
  Call call{Op::Play, effect.slot, channel};
  if (position != nullptr) {
    call.x = (*position)[0];
    call.y = (*position)[1];
    call.z = (*position)[2];
    call.positional = true;
  }
  calls_.push_back(call);
  return true;
}

void TSoundRecorder::StopVoice(int channel) {
  // A channel that is not open changes nothing here, but the call is still recorded.
  open_.erase(std::remove(open_.begin(), open_.end(), channel), open_.end());
  calls_.push_back(Call{Op::Stop, SlotOf(channel), channel});
}

void TSoundRecorder::SetListener(const TListenerVector& position, const TListenerVector& velocity,
                                 const TListenerVector& forward, const TListenerVector& top) {
  listenerPosition = position;
  listenerVelocity = velocity;
  listenerForward = forward;
  listenerTop = top;
  // The call keeps the position alone; the other vectors are held only as their latest values.
  calls_.push_back(Call{Op::Listener, -1, -1, position[0], position[1], position[2]});
}

// Counts since the last Clear.
int TSoundRecorder::PlayCount(int slot) const {
  return static_cast<int>(std::count_if(
      calls_.begin(), calls_.end(), [slot](const Call& c) { return c.op == Op::Play && c.slot == slot; }));
}

TRecordingSound::TRecordingSound() : TRecordingSound(std::make_unique<TSoundRecorder>()) {}

TRecordingSound::TRecordingSound(std::unique_ptr<TSoundRecorder> recorder)
    : TSoundSystem(*recorder), recorder_(std::move(recorder)) {
  // Loading directly instead of through Start leaves the call list empty: no volumes and no menu
  // music are recorded.
  LoadEffects(NullMessages(), {});
}

}  // namespace pelicarto
