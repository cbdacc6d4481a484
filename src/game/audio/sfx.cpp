/*
 * Plays effects and music through OpenAL, decoding files with libsndfile, or only keeps track of
 * them by the clock when no device is wanted. Start opens the device or sets up silent voices,
 * loads the effects and begins the menu music. Effect calls then borrow a voice from a fixed pool
 * and refer to it by channel number, while music streams through a short buffer queue on a source
 * of its own, which Update has to keep refilled. The state sits in TSfx::Impl, and its Shutdown
 * releases it after a failed start as well as at destruction.
 */
#include "game/audio/sfx.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

namespace pelicarto {
namespace {

using Clock = std::chrono::steady_clock;

// The slot numbers skip 10 to 12, so a sound is addressed by its slot number and not by its place
// in this table.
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

// Music is streamed through a short queue of buffers, refilled every tick. Four buffers of
// 16384 frames hold about 1.5 s at 44.1 kHz, enough to ride out a slow frame or a loading pause.
constexpr int kMusicBuffers = 4;
constexpr int kMusicChunkFrames = 16384;
constexpr float kSpeedOfSound = 340.0f;
constexpr int kReadChunkFrames = 4096;

// Maps 0..255 to 0..1 and clamps what lies outside: 51 gives 0.2, 300 gives 1.
float Gain(int volume) {
  return static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
}

// Reading the error also clears it, so this has to be called once, straight after the call that
// failed.
std::string AlcErrorText(ALCdevice* device) {
  const ALCenum error = alcGetError(device);
  const ALCchar* text = alcGetString(device, error);
  return text != nullptr ? text : "unknown error";
}

std::string AlErrorText(ALenum error) {
  const ALchar* text = alGetString(error);
  return text != nullptr ? text : "unknown error";
}

bool Finite(const std::array<float, 3>& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Returns the unit vector of v, or false when it has no direction.
bool Unit(const std::array<float, 3>& v, std::array<float, 3>& out) {
  if (!Finite(v)) return false;
  // Squares are summed in double, since a float component such as 1e30 would overflow when squared
  // in single precision.
  const double length = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
  if (!(length > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i] / length);
  return true;
}

// Channels kept when decoding: one or two, anything else is mixed down to one.
int OutputChannels(int fileChannels, bool mono) {
  return (!mono && fileChannels == 2) ? 2 : 1;
}

// Converts `frames` interleaved frames of `channels` channels to `outChannels` (1 or 2) and
// appends them to `out`.
void AppendFrames(const short* in, sf_count_t frames, int channels, int outChannels,
                  std::vector<int16_t>& out) {
  if (channels == outChannels) {
    out.insert(out.end(), in, in + frames * channels);
    return;
  }
  for (sf_count_t f = 0; f < frames; ++f) {
    // Averages the channels of one frame; the integer division rounds toward zero, so samples 100
    // and -103 become -3 / 2 = -1. The sum is an int because two loud 16-bit samples already
    // exceed the short range.
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
    out.push_back(static_cast<int16_t>(sum / channels));
  }
}

struct TPcm {
  std::vector<int16_t> samples;  // interleaved
  int channels = 1;
  int rate = 0;
  sf_count_t frames = 0;
};

// Decodes a whole file to 16-bit PCM. `mono` mixes it down to one channel (positional sounds).
bool ReadPcm(const std::filesystem::path& path, bool mono, TPcm& pcm, std::string& error) {
  SF_INFO info{};
  // libsndfile wants the format field zeroed when it opens an ordinary file for reading.
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    // After a failed open there is no handle to ask, and a null handle yields the reason of that
    // last failure.
    error = sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    error = "The file holds no sound.";
    return false;
  }
  pcm.channels = OutputChannels(info.channels, mono);
  pcm.rate = info.samplerate;
  // OpenAL takes the size of a buffer as an int.
  const size_t limit = static_cast<size_t>(INT_MAX) / sizeof(int16_t);
  // sf_readf_short counts frames, not samples, so the buffer needs room for a sample of each
  // channel per frame.
  std::vector<short> chunk(static_cast<size_t>(kReadChunkFrames) * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_short(file, chunk.data(), kReadChunkFrames);
    if (got <= 0) break;
    AppendFrames(chunk.data(), got, info.channels, pcm.channels, pcm.samples);
    // Checked after each chunk, so an overlong file is given up early instead of being decoded to
    // its end.
    if (pcm.samples.size() > limit) {
      sf_close(file);
      error = "The sound is too long.";
      return false;
    }
  }
  // A read that gives nothing means either the end of the file or an error; only the handle can
  // tell which, so it is asked before it is closed.
  const int readError = sf_error(file);
  if (readError != SF_ERR_NO_ERROR) {
    error = sf_error_number(readError);
    sf_close(file);
    return false;
  }
  sf_close(file);
  // Counted from what was really decoded, not taken from the file's header, so the length used for
  // silent playback matches the samples.
  pcm.frames = static_cast<sf_count_t>(pcm.samples.size()) / pcm.channels;
  return true;
}

ALenum Format16(int channels) {
  return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

const std::array<TEffectSlot, kEffectCount>& EffectTable() {
  return kEffects;
}

// Links three kinds of record: a Sample is the loaded sound of a slot, a Slot remembers the
// channel its latest start received, and a Voice is a playback place lent to a slot for the length
// of one sound. Without a device the voices have no OpenAL source and their state follows from the
// clock.
struct TSfx::Impl {
  struct Sample {
    bool loaded = false;
    ALuint buffer = 0;
    bool positional = false;
    bool loop = false;
    float minDistance = 50;
    double seconds = 0;
  };
  struct Slot {
    int kanal = -1;
    // Set only for a looping sound started through graj_dzwiek. One-shots leave it false, which is
    // why every call for them starts another voice.
    bool gra = false;
    std::array<float, 3> posv{};
  };
  struct Voice {
    ALuint source = 0;
    // Each start gets a fresh number, so a number kept from an earlier sound finds nothing once
    // its voice has been given away.
    int channel = -1;  // -1: free
    int slot = -1;
    bool loop = false;
    uint64_t order = 0;       // start order, to find the oldest
    Clock::time_point end{};  // without a device: when a one-shot has played out
  };

  // Any output setting other than 1 selects silent mode, in which Start opens no device.
  explicit Impl(TSfxSetup s)
      : setup(std::move(s)),
        silent(setup.output != 1),
        soundVolume(setup.soundVolume),
        musicVolume(setup.musicVolume) {}

  TSfxSetup setup;
  bool silent;
  bool started = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::array<Sample, kSoundSlots> samples{};
  std::array<Slot, kSoundSlots> slots{};
  std::vector<Voice> voices;
  uint64_t starts = 0;
  int nextChannel = 0;

  int soundVolume;
  int musicVolume;
  // Facing direction first, then up: looking along -z with y up, which is also OpenAL's default.
  // It is kept up to date without a device too.
  std::array<float, 6> orientation{0, 0, -1, 0, 1, 0};

  ALuint musicSource = 0;
  std::array<ALuint, kMusicBuffers> musicBuffers{};
  SNDFILE* music = nullptr;
  SF_INFO musicInfo{};
  int musicTrack = -1;
  std::filesystem::path musicPath;
  bool musicLoop = false;
  // Starts out true so that MusicPlayedSeconds does not count from a resume time that was never
  // set.
  bool musicPaused = true;
  bool musicDecoded = false;  // the decoder reached the end of a track that does not loop
  double musicSeconds = 0;
  double musicPlayedBefore = 0;  // without a device: time played before the last resume
  Clock::time_point musicResumedAt{};
  std::vector<short> musicRaw;
  std::vector<int16_t> musicPcm;

  bool Real() const { return context != nullptr; }

  // Several sound objects may live side by side (tests, capture); OpenAL calls go to the current
  // context, so each object makes its own current before using it.
  void Bind() const {
    if (context != nullptr && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Callers build the reason before this runs, because Shutdown closes the device that
  // AlcErrorText has to ask. The false result lets them return the call directly.
  bool Fail(TMessageBoxes& messages, const std::string& reason) {
    messages.ShowMessage(kBoxTitle, kInitError + reason);
    Shutdown();
    return false;
  }

  // Builds in order of dependence: device, context, music source and buffers, voices. Every
  // failing step leaves through Fail, and Shutdown releases just what had been obtained by then.
  bool OpenDevice(TMessageBoxes& messages) {
    std::vector<ALCint> attributes;
    if (setup.loopback) {
      if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return Fail(messages, "This OpenAL library cannot mix into memory (no ALC_SOFT_loopback).");
      }
      const auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
          alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      renderSamples =
          reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (openLoopback == nullptr || renderSamples == nullptr) {
        return Fail(messages, "This OpenAL library cannot mix into memory (no ALC_SOFT_loopback).");
      }
      device = openLoopback(nullptr);
      if (device == nullptr) {
        return Fail(messages,
                    "OpenAL could not open a loopback device (OpenAL: " + AlcErrorText(nullptr) + ").");
      }
      // A loopback device has no output format of its own, so it is fixed here: stereo floats,
      // matching the two values per frame that Render makes room for. The final 0 ends the list.
      attributes = {ALC_FORMAT_CHANNELS_SOFT,
                    ALC_STEREO_SOFT,
                    ALC_FORMAT_TYPE_SOFT,
                    ALC_FLOAT_SOFT,
                    ALC_FREQUENCY,
                    kLoopbackRate,
                    ALC_HRTF_SOFT,
                    ALC_FALSE,
                    0};
    } else {
      // A null name asks OpenAL for its default device.
      device = alcOpenDevice(setup.deviceName.empty() ? nullptr : setup.deviceName.c_str());
      if (device == nullptr) {
        std::string reason = "No audio device could be opened";
        if (!setup.deviceName.empty()) reason += " under the name \"" + setup.deviceName + "\"";
        reason += " (OpenAL: " + AlcErrorText(nullptr) +
                  "). Check that a sound card or a sound server is available, or switch the sound output "
                  "off in the settings.";
        return Fail(messages, reason);
      }
    }
    context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr) {
      const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
      return Fail(messages, std::string("OpenAL could not start mixing on the audio device \"") +
                                (name != nullptr ? name : "") + "\" (OpenAL: " + AlcErrorText(device) + ").");
    }
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
      return Fail(messages,
                  "OpenAL could not select its mixing context (OpenAL: " + AlcErrorText(device) + ").");
    }
    // Clears any older error, so that the check after alGenSources speaks of that call alone.
    alGetError();
    // A source plays at full gain up to its reference distance and then fades as reference /
    // distance when the rolloff is 1: with 50, a sound 100 away has gain 0.5 and one 200 away
    // 0.25. Past the maximum distance it fades no further.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alSpeedOfSound(kSpeedOfSound);
    alDopplerFactor(1.0f);
    alListenerfv(AL_ORIENTATION, orientation.data());

    alGenSources(1, &musicSource);
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
      alGenBuffers(kMusicBuffers, musicBuffers.data());
      error = alGetError();
    }
    if (error != AL_NO_ERROR) {
      return Fail(messages, "OpenAL could not create the music player (OpenAL: " + AlErrorText(error) + ").");
    }
    // Fixes the music to the listener's own position with no distance fading, so moving the camera
    // does not change it.
    alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(musicSource, AL_POSITION, 0, 0, 0);
    alSourcef(musicSource, AL_ROLLOFF_FACTOR, 0);

    // The library may grant fewer sources than kVoices. A smaller pool is accepted and only an
    // empty one is an error; the music source was made first so that the voices cannot use up its
    // place.
    for (int i = 0; i < kVoices; ++i) {
      ALuint source = 0;
      alGenSources(1, &source);
      error = alGetError();
      if (error != AL_NO_ERROR) break;
      Voice voice;
      voice.source = source;
      voices.push_back(voice);
    }
    if (voices.empty()) {
      return Fail(messages, "OpenAL could not create any sound source (OpenAL: " + AlErrorText(error) + ").");
    }
    return true;
  }

  bool LoadEffect(const TEffectSlot& effect, TMessageBoxes& messages) {
    TPcm pcm;
    std::string error;
    if (!ReadPcm(setup.dataFolder / effect.file, effect.positional, pcm, error)) {
      messages.ShowMessage(kBoxTitle, kLoadError + std::string(effect.file) + "\r\n" + error);
      return false;
    }
    Sample& sample = samples[effect.slot];
    if (Real()) {
      if (pcm.samples.empty()) pcm.samples.assign(pcm.channels, 0);  // an empty file plays one silent frame
      alGetError();
      alGenBuffers(1, &sample.buffer);
      // alBufferData copies the samples, so pcm may go out of scope afterwards.
      alBufferData(sample.buffer, Format16(pcm.channels), pcm.samples.data(),
                   static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
      const ALenum alError = alGetError();
      if (alError != AL_NO_ERROR) {
        messages.ShowMessage(kBoxTitle,
                             kLoadError + std::string(effect.file) + "\r\n" + AlErrorText(alError));
        // The buffer name stays in the sample, and the Shutdown that Start runs after this failure
        // deletes it.
        return false;
      }
    }
    sample.loaded = true;
    sample.positional = effect.positional;
    sample.loop = effect.loop;
    sample.minDistance = effect.minDistance;
    // For example 22050 frames at 44100 Hz last 0.5 s. Without a device this decides when a
    // one-shot counts as finished.
    sample.seconds = static_cast<double>(pcm.frames) / pcm.rate;
    slots[effect.slot] = Slot{};
    return true;
  }

  // The order matters: sources go before buffers, because OpenAL refuses to delete a buffer still
  // attached to a source, and the context goes before its device. All handles are then reset, so a
  // second call finds nothing to release.
  void Shutdown() {
    CloseMusic();
    if (context != nullptr) {
      Bind();
      for (Voice& voice : voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
      }
      if (musicSource != 0) alDeleteSources(1, &musicSource);
      for (ALuint& buffer : musicBuffers) {
        if (buffer != 0) alDeleteBuffers(1, &buffer);
      }
      for (Sample& sample : samples) {
        if (sample.buffer != 0) alDeleteBuffers(1, &sample.buffer);
      }
      // A context must not be current when it is destroyed.
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    renderSamples = nullptr;
    musicSource = 0;
    musicBuffers = {};
    voices.clear();
    samples = {};
    slots = {};
    started = false;
  }

  // --- voices ---

  bool Alive(const Voice& voice) const {
    if (voice.channel < 0) return false;
    // Without a device a looping voice lives until it is stopped, and a one-shot until its
    // computed end time.
    if (!Real()) return voice.loop || Clock::now() < voice.end;
    Bind();
    // Starting from AL_STOPPED makes a failed query count as a finished voice.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  // Only returns voices to the pool; a slot may go on holding the old channel number, which Find
  // then no longer matches.
  void Prune() {
    for (Voice& voice : voices) {
      if (voice.channel >= 0 && !Alive(voice)) voice.channel = -1;
    }
  }

  Voice* Find(int channel) {
    // Free voices carry channel -1, so without this test a search for -1 would return one of them.
    if (channel < 0) return nullptr;
    for (Voice& voice : voices) {
      if (voice.channel == channel) return &voice;
    }
    return nullptr;
  }
  const Voice* Find(int channel) const { return const_cast<Impl*>(this)->Find(channel); }

  void Silence(Voice& voice) {
    if (Real()) {
      Bind();
      alSourceStop(voice.source);
    }
    voice.channel = -1;
  }

  int NextChannel() {
    const int channel = nextChannel;
    // Wraps to 0 rather than overflowing into negative numbers, which stand for no channel.
    nextChannel = nextChannel == INT_MAX ? 0 : nextChannel + 1;
    return channel;
  }

  void Place(ALuint source, const Sample& sample, const std::array<float, 3>& position,
             bool positional) const {
    // Both the sample and the call must ask for a position. Otherwise the source is pinned to the
    // listener without fading; all three settings are written in either branch because the source
    // still carries those of its previous sound.
    if (sample.positional && positional) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
      alSourcefv(source, AL_POSITION, position.data());
    } else {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
      alSource3f(source, AL_POSITION, 0, 0, 0);
    }
  }

  // Starts the slot's sample on a voice; returns its channel, or -1 when no voice can take it.
  int StartVoice(int slot, const std::array<float, 3>& position, bool positional) {
    // Finished voices are released first, so that no running sound is cut while an ended one still
    // holds a place.
    Prune();
    Voice* voice = nullptr;
    for (Voice& v : voices) {
      if (v.channel < 0) {
        voice = &v;
        break;
      }
    }
    if (voice == nullptr) {
      // With no free voice the oldest one-shot is cut off: among orders 7 (looping), 9 and 12 the
      // voice with 9 is taken. Looping sounds are never displaced, so a pool full of them gives
      // -1.
      for (Voice& v : voices) {
        if (!v.loop && (voice == nullptr || v.order < voice->order)) voice = &v;
      }
      if (voice == nullptr) return -1;
      Silence(*voice);
    }
    const Sample& sample = samples[slot];
    voice->channel = NextChannel();
    voice->slot = slot;
    voice->loop = sample.loop;
    voice->order = ++starts;
    // Set in both modes but read by Alive only when there is no device.
    voice->end = Clock::now() +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sample.seconds));
    if (Real()) {
      Bind();
      const ALuint source = voice->source;
      // OpenAL does not accept a new buffer on a playing or paused source, so it is stopped first.
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, static_cast<ALint>(sample.buffer));
      alSourcei(source, AL_LOOPING, sample.loop ? AL_TRUE : AL_FALSE);
      alSourcef(source, AL_PITCH, 1.0f);
      alSourcef(source, AL_GAIN, Gain(soundVolume));
      alSourcef(source, AL_REFERENCE_DISTANCE, sample.minDistance);
      alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
      alSource3f(source, AL_VELOCITY, 0, 0, 0);
      // Placed before the start, so that the first moment is not heard from the previous sound's
      // position.
      Place(source, sample, position, positional);
      alSourcePlay(source);
    }
    return voice->channel;
  }

  void Move(int channel, const std::array<float, 3>& position) {
    Voice* voice = Find(channel);
    if (voice == nullptr || !Real()) return;
    Bind();
    // Asking for a position is harmless for a non-positional sample, since Place also looks at the
    // sample's own flag.
    Place(voice->source, samples[voice->slot], position, true);
  }

  void Stop(int channel) {
    if (Voice* voice = Find(channel)) Silence(*voice);
  }

  // The range tests come first because they guard the array access.
  bool Playable(int slot) const { return slot >= 0 && slot < kSoundSlots && samples[slot].loaded; }

  // --- music ---

  void CloseMusic() {
    // Detaching the buffers needs a stopped source. Setting buffer 0 empties the whole queue at
    // once, which leaves the music buffers free to be refilled or deleted.
    if (Real() && musicSource != 0) {
      Bind();
      alSourceStop(musicSource);
      alSourcei(musicSource, AL_BUFFER, 0);
    }
    if (music != nullptr) sf_close(music);
    music = nullptr;
    musicDecoded = false;
  }

  // Decodes the next piece of the track into `buffer`; false when nothing is left.
  bool FillMusicBuffer(ALuint buffer) {
    if (music == nullptr || musicDecoded) return false;
    const int channels = musicInfo.channels;
    const int outChannels = OutputChannels(channels, false);
    musicRaw.resize(static_cast<size_t>(kMusicChunkFrames) * channels);
    sf_count_t total = 0;
    bool rewound = false;
    // Keeps reading until the chunk is full, so a looping track has no gap at its seam: if 10000
    // frames remain, the other 6384 come from the start of the file and share the same buffer.
    while (total < kMusicChunkFrames) {
      const sf_count_t got =
          sf_readf_short(music, musicRaw.data() + total * channels, kMusicChunkFrames - total);
      if (got > 0) {
        total += got;
        rewound = false;
        continue;
      }
      // The end of the file (or a read error): a looping track starts over, unless it just did
      // and still gave nothing.
      if (!musicLoop || rewound || sf_seek(music, 0, SEEK_SET) < 0) {
        // Makes later calls return at once. Frames already read in this call are still handed over
        // below, as a shorter last buffer.
        musicDecoded = true;
        break;
      }
      rewound = true;
    }
    if (total == 0) return false;
    musicPcm.clear();
    AppendFrames(musicRaw.data(), total, channels, outChannels, musicPcm);
    alBufferData(buffer, Format16(outChannels), musicPcm.data(),
                 static_cast<ALsizei>(musicPcm.size() * sizeof(int16_t)), musicInfo.samplerate);
    return true;
  }

  // Reads on from the decoder's current position, so the caller must have opened or rewound the
  // file. A track too short for all the buffers leaves the rest out of the queue.
  void QueueMusicFromStart() {
    Bind();
    alSourceStop(musicSource);
    alSourcei(musicSource, AL_BUFFER, 0);
    for (ALuint buffer : musicBuffers) {
      if (!FillMusicBuffer(buffer)) break;
      alSourceQueueBuffers(musicSource, 1, &buffer);
    }
  }

  void RefillMusic() {
    if (!Real() || music == nullptr) return;
    Bind();
    ALint processed = 0;
    alGetSourcei(musicSource, AL_BUFFERS_PROCESSED, &processed);
    // Each buffer that has been played is taken off the front, filled with the next piece and put
    // at the back. Once the decoder has nothing more, buffers stay off and the queue drains to its
    // end.
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(musicSource, 1, &buffer);
      if (FillMusicBuffer(buffer)) alSourceQueueBuffers(musicSource, 1, &buffer);
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    // Asked after refilling: a count of 0 now means that the track is over, and the source is then
    // not restarted.
    alGetSourcei(musicSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
    // The queue ran dry between two updates: carry on from where the decoder is.
    if (!musicPaused && queued > 0 && state != AL_PLAYING) alSourcePlay(musicSource);
  }

  // Adds the stretch since the last resume to what was stored at the last pause: paused at 3 s and
  // resumed 2 s ago gives 5 s. While paused only the stored part counts.
  double MusicPlayedSeconds() const {
    double played = musicPlayedBefore;
    if (!musicPaused) played += std::chrono::duration<double>(Clock::now() - musicResumedAt).count();
    return played;
  }

  // Covers free voices too, which does no harm, as StartVoice sets the gain anew for each sound.
  void ApplyVolumes() {
    if (!Real()) return;
    Bind();
    for (const Voice& voice : voices) alSourcef(voice.source, AL_GAIN, Gain(soundVolume));
    alSourcef(musicSource, AL_GAIN, Gain(musicVolume));
  }
};

TSfx::TSfx(TSfxSetup setup) : impl_(std::make_unique<Impl>(std::move(setup))) {}

TSfx::~TSfx() {
  impl_->Shutdown();
}

// All or nothing: one effect that cannot be loaded undoes the whole start, and started is set only
// after the last of them. A further call after success changes nothing and returns true. The
// progress callback, if given, runs once per loaded effect.
bool TSfx::Start(TMessageBoxes& messages, const std::function<void()>& progress) {
  Impl& m = *impl_;
  if (m.started) return true;
  if (!m.silent) {
    if (!m.OpenDevice(messages)) return false;
  } else {
    // The same pool size as asked of a device, so channel numbers and the cutting of old sounds
    // work in silence as well.
    m.voices.assign(kVoices, Impl::Voice{});
  }
  for (const TEffectSlot& effect : kEffects) {
    if (!m.LoadEffect(effect, messages)) {
      m.Shutdown();
      return false;
    }
    if (progress) progress();
  }
  m.started = true;
  muzyke_wlacz(musicMenu, MusicTrackFile(musicMenu, {}, 0), true);
  m.ApplyVolumes();
  return true;
}

// A one-shot starts a new voice on every call, so its sounds may overlap. A looping sound is
// started once; while its slot is marked as running, further calls just move it, and only when
// czy_3d is set.
void TSfx::graj_dzwiek(int dzw, double x, double y, double z, bool czy_3d) {
  Impl& m = *impl_;
  if (!m.Playable(dzw)) return;
  Impl::Slot& slot = m.slots[dzw];
  slot.posv = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  if (!slot.gra) {
    slot.kanal = m.StartVoice(dzw, slot.posv, czy_3d);
    // A looping slot that found no voice stays stopped, so the next call tries again.
    if (m.samples[dzw].loop && slot.kanal >= 0) slot.gra = true;
  } else if (czy_3d) {
    m.Move(slot.kanal, slot.posv);
  }
}

// A non-negative kanal is moved and handed back unchanged, even if its sound has already ended; a
// negative one starts a new voice. The slot's own record is not touched, so several voices of one
// looping slot can run side by side, and stop_kanal ends them.
int TSfx::graj_dzwiek_kanal(int dzw, double x, double y, double z, double, double, double, int kanal) {
  Impl& m = *impl_;
  const std::array<float, 3> position{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  if (kanal >= 0) {
    m.Move(kanal, position);
    return kanal;
  }
  if (!m.Playable(dzw)) return -1;
  return m.StartVoice(dzw, position, true);
}

void TSfx::stop_dzwiek(int dzw) {
  Impl& m = *impl_;
  if (dzw < 0 || dzw >= kSoundSlots) return;
  // Stops the slot's latest channel only; earlier one-shots of the same slot play out. Clearing
  // gra afterwards lets the next graj_dzwiek start a loop again.
  m.Stop(m.slots[dzw].kanal);
  m.slots[dzw].gra = false;
}

void TSfx::stop_kanal(int kanal) {
  impl_->Stop(kanal);
}

void TSfx::muzyke_wlacz(int track, const std::string& file, bool loop) {
  Impl& m = *impl_;
  // The old track has to be closed first, since the same source and buffers are used again for the
  // new one.
  m.CloseMusic();
  m.musicTrack = track;
  m.musicPath = m.setup.dataFolder / (file + ".mp3");
  m.musicLoop = loop;
  m.musicPaused = false;
  m.musicPlayedBefore = 0;
  m.musicResumedAt = Clock::now();
  // Filled separately and copied to musicInfo only once the file is open and its channels and rate
  // are usable, because both serve as divisors later.
  SF_INFO info{};
  // A track that is missing or cannot be decoded simply stays silent.
  m.music = file.empty() ? nullptr : sf_open(m.musicPath.c_str(), SFM_READ, &info);
  if (m.music != nullptr && (info.channels < 1 || info.samplerate < 1)) {
    sf_close(m.music);
    m.music = nullptr;
  }
  if (m.music != nullptr) {
    m.musicInfo = info;
    // The length comes from the file's header, and MusicPlaying relies on it only without a
    // device.
    m.musicSeconds = static_cast<double>(info.frames) / info.samplerate;
    if (m.Real()) {
      m.QueueMusicFromStart();
      alSourcePlay(m.musicSource);
    }
  }
  m.ApplyVolumes();
}

void TSfx::muzyke_wylacz() {
  Impl& m = *impl_;
  if (m.musicPaused) return;
  // Must be taken before musicPaused is set, as the running stretch is left out once the music
  // counts as paused. The early return above keeps a second pause from disturbing the stored time.
  m.musicPlayedBefore = m.MusicPlayedSeconds();
  m.musicPaused = true;
  if (m.Real() && m.music != nullptr) {
    m.Bind();
    alSourcePause(m.musicSource);
  }
}

// With rewind the track starts over, whether it was paused or running. Without it a paused track
// goes on where it stopped, and one that is running is left alone.
void TSfx::ResumeMusic(bool rewind) {
  Impl& m = *impl_;
  if (rewind) {
    m.musicPlayedBefore = 0;
    m.musicPaused = false;
    m.musicResumedAt = Clock::now();
    if (m.music == nullptr) return;
    // Cleared before the queue is built, because FillMusicBuffer refuses to read while it is set
    // and a track that had ended would stay silent.
    m.musicDecoded = false;
    sf_seek(m.music, 0, SEEK_SET);
    if (m.Real()) {
      m.QueueMusicFromStart();
      alSourcePlay(m.musicSource);
    }
    return;
  }
  if (!m.musicPaused) return;
  m.musicPaused = false;
  m.musicResumedAt = Clock::now();
  if (m.Real() && m.music != nullptr) {
    m.Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(m.musicSource, AL_SOURCE_STATE, &state);
    // Only a paused source continues here. One that had stopped because its queue ran dry is left
    // to RefillMusic, which queues new data before playing it.
    if (state == AL_PAUSED) alSourcePlay(m.musicSource);
    m.RefillMusic();
  }
}

void TSfx::SetVolumes(int soundVolume, int musicVolume) {
  Impl& m = *impl_;
  m.soundVolume = soundVolume;
  m.musicVolume = musicVolume;
  m.ApplyVolumes();
}

// The game hands over a forward vector that points from the camera's look-at point back to its
// eye, with the world's y up. OpenAL, like our world, is right-handed and wants the direction the
// listener faces, so the forward vector is turned round: a sound on the camera's right (look
// direction × up) is then heard on the right, and sounds ahead are ahead.
void TSfx::SetListener(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                       const std::array<float, 3>& forward, const std::array<float, 3>& top) {
  Impl& m = *impl_;
  std::array<float, 3> at{};
  std::array<float, 3> up{};
  const std::array<float, 3> back{-forward[0], -forward[1], -forward[2]};
  bool oriented = Unit(back, at) && Unit(top, up);
  if (oriented) {
    // The cross product at × up points to the listener's right: (0, 0, -1) and (0, 1, 0) give (1,
    // 0, 0). It vanishes when the two are parallel, and Unit then reports no direction.
    const std::array<float, 3> side{at[1] * up[2] - at[2] * up[1], at[2] * up[0] - at[0] * up[2],
                                    at[0] * up[1] - at[1] * up[0]};
    std::array<float, 3> unused{};
    oriented = Unit(side, unused);  // at and up must not be parallel
  }
  // An unusable direction leaves the previous orientation in force. The value is stored before the
  // device test, so that ListenerOrientation answers in silent mode too.
  if (oriented) m.orientation = {at[0], at[1], at[2], up[0], up[1], up[2]};
  if (!m.Real()) return;
  m.Bind();
  // Each value is judged by itself, so a NaN in the velocity does not hold back a good position.
  if (Finite(position)) alListenerfv(AL_POSITION, position.data());
  if (Finite(velocity)) alListenerfv(AL_VELOCITY, velocity.data());
  if (oriented) alListenerfv(AL_ORIENTATION, m.orientation.data());
}

// Must be called more often than the music queue takes to play out. After a longer pause the music
// breaks off until the next call refills and restarts it.
void TSfx::Update() {
  Impl& m = *impl_;
  m.Prune();
  m.RefillMusic();
}

bool TSfx::Started() const {
  return impl_->started;
}
bool TSfx::Silent() const {
  // Tells whether a context exists, not what the setup asked for, so it is also true before Start
  // and after a failed one.
  return !impl_->Real();
}
int TSfx::VoiceCount() const {
  return static_cast<int>(impl_->voices.size());
}
bool TSfx::IsLoaded(int slot) const {
  return impl_->Playable(slot);
}
double TSfx::SampleSeconds(int slot) const {
  return IsLoaded(slot) ? impl_->samples[slot].seconds : 0.0;
}
bool TSfx::IsRunning(int slot) const {
  return slot >= 0 && slot < kSoundSlots && impl_->slots[slot].gra;
}
int TSfx::SlotChannel(int slot) const {
  // The number remains after the sound has ended; IsChannelPlaying tells whether it is still
  // heard.
  return slot >= 0 && slot < kSoundSlots ? impl_->slots[slot].kanal : -1;
}

bool TSfx::IsChannelPlaying(int channel) const {
  const Impl::Voice* voice = impl_->Find(channel);
  return voice != nullptr && impl_->Alive(*voice);
}

std::vector<int> TSfx::PlayingChannels() const {
  std::vector<int> channels;
  for (const Impl::Voice& voice : impl_->voices) {
    // Each voice is tested now, because one that ended since the last Prune still carries its
    // channel number.
    if (impl_->Alive(voice)) channels.push_back(voice.channel);
  }
  // Voices are reused in pool order, so the numbers are sorted to come out in ascending order.
  std::sort(channels.begin(), channels.end());
  return channels;
}

int TSfx::SoundVolume() const {
  return impl_->soundVolume;
}
int TSfx::MusicVolume() const {
  return impl_->musicVolume;
}
int TSfx::MusicTrack() const {
  return impl_->musicTrack;
}
std::filesystem::path TSfx::MusicPath() const {
  return impl_->musicPath;
}
bool TSfx::MusicOpen() const {
  return impl_->music != nullptr;
}
bool TSfx::MusicPaused() const {
  return impl_->musicPaused;
}

bool TSfx::MusicPlaying() const {
  const Impl& m = *impl_;
  if (m.music == nullptr || m.musicPaused) return false;
  // Without a device a looping track plays until it is paused, any other until the clock passes
  // its length.
  if (!m.Real()) return m.musicLoop || m.MusicPlayedSeconds() < m.musicSeconds;
  // While the decoder still has data the track counts as playing, even if the queue has just run
  // dry. After that the source's state decides, as the last buffers are still being heard.
  if (!m.musicDecoded) return true;
  m.Bind();
  ALint state = AL_STOPPED;
  alGetSourcei(m.musicSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

std::array<float, 6> TSfx::ListenerOrientation() const {
  return impl_->orientation;
}

std::vector<float> TSfx::Render(int frames) {
  Impl& m = *impl_;
  // The render function is fetched only for a loopback device, so an ordinary or silent setup
  // gives an empty result.
  if (m.renderSamples == nullptr || m.device == nullptr || frames <= 0) return {};
  // Two floats per frame, left and right: 480 frames give 960 values.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.renderSamples(m.device, out.data(), frames);
  return out;
}

}  // namespace pelicarto
