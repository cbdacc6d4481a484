/*
 * Provides the shared silent sound system, the naming of music files, and a recorder that imitates
 * channel numbering without playing anything. In the recorder a play request consults its slot,
 * may take a number from nextChannel_, and is then appended to calls_. The slots remember their
 * latest channel, while open_ lists the channels not yet stopped; Clear empties only the log, so
 * numbering and running loops carry on.
 */
#include "game/shell/sound.h"

#include <algorithm>

namespace pelicarto {

TSoundSystem& NullSound() {
  // Built on the first call and shared by all callers, so they also draw from one channel counter.
  static TNullSound instance;
  return instance;
}

std::string MusicTrackFile(int track, const std::string& missionFile, int32_t planeta) {
  switch (track) {
    case musicMission:
      if (!missionFile.empty()) return missionFile;
      // Planet 7 gives "muz2".
      return "muz" + std::to_string(planeta % 5);
    case musicMenu: return "muzmenu";
    case musicIntro: return "intro";
    case musicLost: return "lost";
    case musicWin: return "win";
    default: return {};
  }
}

std::array<TRecordingSound::Slot, kSoundSlots> TRecordingSound::MakeSlots() {
  std::array<Slot, kSoundSlots> s{};
  s[sndEngine].loop = s[sndFighter].loop = s[sndRocket].loop = true;
  return s;
}

void TRecordingSound::SetLooping(int slot, bool loop) {
  if (slot >= 0 && slot < kSoundSlots) slots_[slot].loop = loop;
}

int TRecordingSound::NewChannel() {
  const int c = nextChannel_++;
  open_.push_back(c);
  return c;
}

void TRecordingSound::CloseChannel(int channel) {
  // A channel that is not open removes nothing, so stopping twice does no harm.
  open_.erase(std::remove(open_.begin(), open_.end(), channel), open_.end());
}

void TRecordingSound::graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d) {
  Call call{Op::Play, dzw, -1, x, y, z, czy_3d, {}};
  if (dzw >= 0 && dzw < kSoundSlots) {
    Slot& s = slots_[dzw];
    // gra is set only for looping slots. The first sndEngine call may get channel 0 and the next
    // one reuses it with started false, whereas each sndShot call opens a new channel and
    // overwrites kanal.
    if (!s.gra) {
      s.kanal = NewChannel();
      if (s.loop) s.gra = true;
      call.started = true;
    }
    call.channel = s.kanal;
  }
  calls_.push_back(call);
}

int TRecordingSound::graj_dzwiek_kanal(int dzw, double x, double y, double z, double, double, double,
                                       int kanal) {
  Call call{Op::PlayChannel, dzw, kanal, x, y, z, true, {}};
  if (kanal < 0) {
    call.channel = kanal = NewChannel();
    call.started = true;
  }
  calls_.push_back(call);
  return kanal;
}

void TRecordingSound::stop_dzwiek(int dzw) {
  Call call{Op::StopSlot, dzw, -1, 0, 0, 0, false, {}};
  if (dzw >= 0 && dzw < kSoundSlots) {
    Slot& s = slots_[dzw];
    // Only the latest channel is closed: after two one-shot plays on channels 4 and 5, this closes
    // 5 and leaves 4 open. kanal keeps its value, so a repeated stop logs the same channel.
    if (s.kanal >= 0) CloseChannel(s.kanal);
    call.channel = s.kanal;
    s.gra = false;
  }
  calls_.push_back(call);
}

void TRecordingSound::stop_kanal(int kanal) {
  CloseChannel(kanal);
  calls_.push_back(Call{Op::StopChannel, -1, kanal, 0, 0, 0, false, {}});
}

void TRecordingSound::muzyke_wlacz(int track, const std::string& file, bool loop) {
  musicTrack = track;
  musicFile = file;
  musicPaused = false;
  calls_.push_back(Call{Op::MusicOn, track, -1, 0, 0, 0, loop, file});
}

void TRecordingSound::muzyke_wylacz() {
  musicPaused = true;
  calls_.push_back(Call{Op::MusicOff});
}

void TRecordingSound::ResumeMusic(bool rewind) {
  musicPaused = false;
  calls_.push_back(Call{Op::MusicResume, -1, -1, 0, 0, 0, rewind, {}});
}

void TRecordingSound::SetVolumes(int sound, int music) {
  soundVolume = sound;
  musicVolume = music;
  // The volumes travel in the slot and channel fields, so readers of the log must check op first.
  calls_.push_back(Call{Op::Volumes, sound, music});
}

void TRecordingSound::SetListener(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                                  const std::array<float, 3>& forward, const std::array<float, 3>& top) {
  listenerPosition = position;
  listenerVelocity = velocity;
  listenerForward = forward;
  listenerTop = top;
  calls_.push_back(Call{Op::Listener, -1, -1, position[0], position[1], position[2]});
}

void TRecordingSound::Update() { calls_.push_back(Call{Op::Update}); }

int TRecordingSound::PlayCount(int slot) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [slot](const Call& c) {
    return c.slot == slot && c.started && (c.op == Op::Play || c.op == Op::PlayChannel);
  }));
}

}  // namespace pelicarto
