/*
 * Plays sound effects and streamed music through OpenAL, with files decoded by libsndfile. One
 * state object holds the sample slots, a fixed pool of voices and a single music stream. Open
 * comes first, then effects are loaded into slots, and voices and music can start; Update has to
 * run regularly to free finished voices and keep the music queue filled. Without a mixing context
 * the same bookkeeping goes on against a steady clock, so callers get meaningful answers about
 * what is playing. The facade at the end owns the device and hands it to the generic sound system.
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

// Music is streamed through a short queue of buffers, refilled every tick. Four buffers of
// 16384 frames hold about 1.5 s at 44.1 kHz, enough to ride out a slow frame or a loading pause.
constexpr int kMusicBuffers = 4;
constexpr int kMusicChunkFrames = 16384;
constexpr float kSpeedOfSound = 340.0f;
constexpr int kReadChunkFrames = 4096;

// Volume 0 to 255 becomes a linear gain from 0 to 1, with out-of-range values clamped: 51 gives
// 0.2, 300 gives 1 and -5 gives 0.
float Gain(int volume) {
  return static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
}

// Reading the error also clears it, so this is called once per failure. A null device asks for the
// error of a failed open.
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
  // `out` is left as it was when the result is false. Lengths are taken in double, so squaring
  // large floats does not overflow; (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
  if (!Finite(v)) return false;
  const double length = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
  if (!(length > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(v[i] / length);
  return true;
}

// Channels kept when decoding: one or two, anything else is mixed down to one.
int OutputChannels(int fileChannels, bool mono) {
  // Two channels come out of a stereo file alone, so whenever the result differs from the file's
  // count it is 1. AppendFrames relies on that.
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
  // Mixing down averages the channels of a frame, and an average of 16-bit values fits in 16 bits.
  // The division truncates toward zero: 100 and -51 sum to 49 and give 24.
  for (sf_count_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += in[f * channels + c];
    out.push_back(static_cast<int16_t>(sum / channels));
  }
}

// Decoded sound. `frames` counts samples per channel, so 2000 interleaved stereo samples are 1000
// frames.
struct TPcm {
  std::vector<int16_t> samples;  // interleaved
  int channels = 1;
  int rate = 0;
  sf_count_t frames = 0;
};

// Decodes a whole file to 16-bit PCM. `mono` mixes it down to one channel (positional sounds).
bool ReadPcm(const std::filesystem::path& path, bool mono, TPcm& pcm, std::string& error) {
  // Samples are appended to `pcm`, so it must come in empty. On failure it may hold part of the
  // sound, and `error` says why.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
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
  std::vector<short> chunk(static_cast<size_t>(kReadChunkFrames) * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_short(file, chunk.data(), kReadChunkFrames);
    if (got <= 0) break;
    AppendFrames(chunk.data(), got, info.channels, pcm.channels, pcm.samples);
    // Checked after each chunk, so decoding a huge file stops about one chunk past the limit
    // instead of running to its end.
    if (pcm.samples.size() > limit) {
      sf_close(file);
      error = "The sound is too long.";
      return false;
    }
  }
  // A read of zero frames can mean the end of the file or a failure, so the handle is asked which
  // one it was before it is closed.
  const int readError = sf_error(file);
  if (readError != SF_ERR_NO_ERROR) {
    error = sf_error_number(readError);
    sf_close(file);
    return false;
  }
  sf_close(file);
  // Counted from what was decoded, not from the frame count in the file's header.
  pcm.frames = static_cast<sf_count_t>(pcm.samples.size()) / pcm.channels;
  return true;
}

ALenum Format16(int channels) {
  return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

// The device's whole state. Real() tells the two modes apart: with a context, OpenAL is asked for
// the state of sources; without one, the clock decides and no OpenAL call is made.
struct TOpenAlDevice::Impl {
  struct Sample {
    bool loaded = false;
    ALuint buffer = 0;
    double seconds = 0;
  };
  // One reusable player. `channel` is the caller's number for the running sound, while the source
  // stays with the voice from OpenDevice to Shutdown, whatever it plays.
  struct Voice {
    ALuint source = 0;
    int channel = -1;  // -1: free
    bool positional = false;
    bool loop = false;
    uint64_t order = 0;       // start order, to find the oldest
    Clock::time_point end{};  // without a device: when a one-shot has played out
  };

  explicit Impl(TSfxSetup s)
      : setup(std::move(s)),
        silent(setup.output != 1),
        soundVolume(setup.soundVolume),
        musicVolume(setup.musicVolume) {}

  // `setup` must stay declared before `silent` and the volumes: members are initialised in
  // declaration order, and those read it.
  TSfxSetup setup;
  bool silent;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Set in loopback mode alone; Render uses it to tell whether there is anything to mix from.
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::array<Sample, kSoundSlots> samples{};
  std::vector<Voice> voices;
  uint64_t starts = 0;

  int soundVolume;
  int musicVolume;
  // The facing direction followed by the up vector, the order OpenAL expects. SetListener also
  // stores it before a device is open, and OpenDevice then applies it.
  std::array<float, 6> orientation{0, 0, -1, 0, 1, 0};

  ALuint musicSource = 0;
  std::array<ALuint, kMusicBuffers> musicBuffers{};
  SNDFILE* music = nullptr;
  SF_INFO musicInfo{};
  std::filesystem::path musicPath;
  bool musicLoop = false;
  bool musicPaused = true;
  bool musicDecoded = false;  // the decoder reached the end of a track that does not loop
  // Track length, needed without a device to tell when a track that does not loop has played out.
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

  // Gives up on opening and releases whatever was created so far. Callers build `reason` first,
  // because its text may still have to be read from the device that Shutdown closes.
  bool Fail(std::string& failure, const std::string& reason) {
    failure = reason;
    Shutdown();
    return false;
  }

  bool OpenDevice(std::string& failure) {
    std::vector<ALCint> attributes;
    if (setup.loopback) {
      if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return Fail(failure, "This OpenAL library cannot mix into memory (no ALC_SOFT_loopback).");
      }
      const auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
          alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      renderSamples =
          reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (openLoopback == nullptr || renderSamples == nullptr) {
        return Fail(failure, "This OpenAL library cannot mix into memory (no ALC_SOFT_loopback).");
      }
      device = openLoopback(nullptr);
      if (device == nullptr) {
        return Fail(failure,
                    "OpenAL could not open a loopback device (OpenAL: " + AlcErrorText(nullptr) + ").");
      }
      // Render gets interleaved stereo floats because of these attributes and sizes its output for
      // two channels, so the two must change together. The closing 0 ends the list.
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
      device = alcOpenDevice(setup.deviceName.empty() ? nullptr : setup.deviceName.c_str());
      if (device == nullptr) {
        std::string reason = "No audio device could be opened";
        if (!setup.deviceName.empty()) reason += " under the name \"" + setup.deviceName + "\"";
        reason += " (OpenAL: " + AlcErrorText(nullptr) +
                  "). Check that a sound card or a sound server is available, or switch the sound output "
                  "off in the settings.";
        return Fail(failure, reason);
      }
    }
    context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr) {
      const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
      return Fail(failure, std::string("OpenAL could not start mixing on the audio device \"") +
                               (name != nullptr ? name : "") + "\" (OpenAL: " + AlcErrorText(device) + ").");
    }
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
      return Fail(failure,
                  "OpenAL could not select its mixing context (OpenAL: " + AlcErrorText(device) + ").");
    }
    // Clears an older error, so that the check after creating the source and buffers reports their
    // failure and not a stale one.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // OpenAL uses this for the Doppler shift alone. Voices are given zero velocity, so the shift
    // comes from the listener's velocity.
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
      return Fail(failure, "OpenAL could not create the music player (OpenAL: " + AlErrorText(error) + ").");
    }
    // Held at the listener with no distance falloff, so music sounds the same wherever the camera
    // goes, even for a mono track.
    alSourcei(musicSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(musicSource, AL_POSITION, 0, 0, 0);
    alSourcef(musicSource, AL_ROLLOFF_FACTOR, 0);

    // The library may offer fewer sources than asked for. The pool then stays smaller, and opening
    // fails only if not a single voice could be made.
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
      return Fail(failure, "OpenAL could not create any sound source (OpenAL: " + AlErrorText(error) + ").");
    }
    return true;
  }

  bool LoadEffect(const TEffectSlot& effect, std::string& error) {
    TPcm pcm;
    // Decoding happens even without a device, because the length of the sample decides when a
    // silent one-shot ends.
    if (!ReadPcm(setup.dataFolder / effect.file, effect.positional, pcm, error)) return false;
    Sample& sample = samples[effect.slot];
    if (Real()) {
      // `frames` stays 0 here, so the sample's length is still reported as 0 seconds.
      if (pcm.samples.empty()) pcm.samples.assign(pcm.channels, 0);  // an empty file plays one silent frame
      alGetError();
      alGenBuffers(1, &sample.buffer);
      alBufferData(sample.buffer, Format16(pcm.channels), pcm.samples.data(),
                   static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
      const ALenum alError = alGetError();
      // The slot stays unloaded, so StartVoice refuses it; a buffer already created remains
      // recorded there for Shutdown to delete.
      if (alError != AL_NO_ERROR) {
        error = AlErrorText(alError);
        return false;
      }
    }
    sample.loaded = true;
    sample.seconds = static_cast<double>(pcm.frames) / pcm.rate;
    return true;
  }

  // Can be called repeatedly and after a half-finished opening, since handles are checked and then
  // cleared. The order matters: sources go before the buffers attached to them, which OpenAL would
  // otherwise refuse to delete, then the context, then the device.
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
  }

  // --- voices ---

  bool Alive(const Voice& voice) const {
    if (voice.channel < 0) return false;
    // Without a device a loop runs until it is stopped, and a one-shot lasts as long as its
    // sample: a 2-second sound started now is alive for the next 2 seconds.
    if (!Real()) return voice.loop || Clock::now() < voice.end;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  // Gives voices that have finished back to the pool. Between calls a finished voice keeps its
  // channel number, which is why queries also ask Alive.
  void Prune() {
    for (Voice& voice : voices) {
      if (voice.channel >= 0 && !Alive(voice)) voice.channel = -1;
    }
  }

  Voice* Find(int channel) {
    // Free voices carry -1, so without this check a negative channel would find one of them. The
    // first match wins, so busy voices need distinct channel numbers.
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

  // A voice of a positional sample is placed in the world; without a position (or for a sample
  // that never has one) it plays at the listener.
  static void Place(ALuint source, bool positional, const TSoundPosition* position) {
    if (positional && position != nullptr) {
      const std::array<float, 3> at{static_cast<float>((*position)[0]), static_cast<float>((*position)[1]),
                                    static_cast<float>((*position)[2])};
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
      alSourcefv(source, AL_POSITION, at.data());
    } else {
      // All three settings are written again, since the voice may have been used for a sound
      // placed in the world just before.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
      alSource3f(source, AL_POSITION, 0, 0, 0);
    }
  }

  // Starts the effect's sample on a voice as `channel`; false when no voice can take it: a free
  // voice first, else the oldest one-shot is cut off, but never a loop.
  bool StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) {
    if (effect.slot < 0 || effect.slot >= kSoundSlots || !samples[effect.slot].loaded) return false;
    // Finished sounds must be released first, or a running one-shot could be cut off while an
    // ended voice was still marked busy.
    Prune();
    Voice* voice = nullptr;
    for (Voice& v : voices) {
      if (v.channel < 0) {
        voice = &v;
        break;
      }
    }
    if (voice == nullptr) {
      // The lowest start order is the oldest. With a loop at 7 and one-shots at 9 and 12, the
      // one-shot at 9 is cut.
      for (Voice& v : voices) {
        if (!v.loop && (voice == nullptr || v.order < voice->order)) voice = &v;
      }
      if (voice == nullptr) return false;
      Silence(*voice);
    }
    const Sample& sample = samples[effect.slot];
    voice->channel = channel;
    voice->positional = effect.positional;
    voice->loop = effect.loop;
    voice->order = ++starts;
    voice->end = Clock::now() +
                 std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sample.seconds));
    if (Real()) {
      Bind();
      const ALuint source = voice->source;
      // OpenAL rejects a new buffer on a source that is playing or paused, so the source is
      // stopped first.
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, static_cast<ALint>(sample.buffer));
      alSourcei(source, AL_LOOPING, effect.loop ? AL_TRUE : AL_FALSE);
      alSourcef(source, AL_PITCH, 1.0f);
      alSourcef(source, AL_GAIN, Gain(soundVolume));
      // Full volume up to this distance, then falling as its ratio to the real distance: with 10,
      // a sound 40 away plays at a quarter. Past the maximum distance it gets no quieter.
      alSourcef(source, AL_REFERENCE_DISTANCE, effect.minDistance);
      alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
      alSource3f(source, AL_VELOCITY, 0, 0, 0);
      // Placed before it starts, so that its first moments are not heard from the voice's previous
      // position.
      Place(source, effect.positional, position);
      alSourcePlay(source);
    }
    return true;
  }

  void Move(int channel, const TSoundPosition& position) {
    Voice* voice = Find(channel);
    // Nothing is remembered without a device, and a channel that is not playing is ignored.
    if (voice == nullptr || !Real()) return;
    Bind();
    Place(voice->source, voice->positional, &position);
  }

  void Stop(int channel) {
    if (Voice* voice = Find(channel)) Silence(*voice);
  }

  // --- music ---

  void CloseMusic() {
    // Stopping and then detaching releases the queued buffers, so they can be filled for another
    // track or deleted.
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
    // Fills a whole chunk even when the track is shorter. A loop of 5000 frames is read three
    // times for 15000, then 1384 more make up 16384, and the next call goes on from frame 1384.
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
        musicDecoded = true;
        break;
      }
      // A second empty read in a row ends the stream, so a looping file that yields nothing cannot
      // spin here forever.
      rewound = true;
    }
    // A partial chunk still counts as data. A 20000-frame track that does not loop gives 16384
    // frames, then 3616, then false.
    if (total == 0) return false;
    musicPcm.clear();
    AppendFrames(musicRaw.data(), total, channels, outChannels, musicPcm);
    alBufferData(buffer, Format16(outChannels), musicPcm.data(),
                 static_cast<ALsizei>(musicPcm.size() * sizeof(int16_t)), musicInfo.samplerate);
    return true;
  }

  // Decodes from wherever the file stands, so the caller must have just opened or rewound it, and
  // must also start the source afterwards.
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
    // A buffer that gets no more data stays out of the queue. At the end of a track the queue
    // therefore drains, and the source stops by itself.
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(musicSource, 1, &buffer);
      if (FillMusicBuffer(buffer)) alSourceQueueBuffers(musicSource, 1, &buffer);
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(musicSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(musicSource, AL_SOURCE_STATE, &state);
    // The queue ran dry between two updates: carry on from where the decoder is.
    if (!musicPaused && queued > 0 && state != AL_PLAYING) alSourcePlay(musicSource);
  }

  // Wall-clock time without the pauses: 10 seconds played, 5 paused and 3 more played give 13.
  double MusicPlayedSeconds() const {
    double played = musicPlayedBefore;
    if (!musicPaused) played += std::chrono::duration<double>(Clock::now() - musicResumedAt).count();
    return played;
  }

  void ApplyVolumes() {
    if (!Real()) return;
    Bind();
    for (const Voice& voice : voices) alSourcef(voice.source, AL_GAIN, Gain(soundVolume));
    alSourcef(musicSource, AL_GAIN, Gain(musicVolume));
  }
};

TOpenAlDevice::TOpenAlDevice(TSfxSetup setup) : impl_(std::make_unique<Impl>(std::move(setup))) {}

TOpenAlDevice::~TOpenAlDevice() {
  impl_->Shutdown();
}

bool TOpenAlDevice::Open(std::string& error) {
  Impl& m = *impl_;
  if (m.silent) {
    // The pool has its full size even without a device, so voices are shared out and cut off by
    // the same rules.
    m.voices.assign(kVoices, Impl::Voice{});
    return true;
  }
  return m.OpenDevice(error);
}

bool TOpenAlDevice::LoadEffect(const TEffectSlot& effect, std::string& error) {
  // Checked here because the inner loader indexes the slot array directly.
  if (effect.slot < 0 || effect.slot >= kSoundSlots) {
    error = "There is no such slot.";
    return false;
  }
  return impl_->LoadEffect(effect, error);
}

void TOpenAlDevice::Close() {
  impl_->Shutdown();
}

bool TOpenAlDevice::StartVoice(int channel, const TEffectSlot& effect, const TSoundPosition* position) {
  return impl_->StartVoice(channel, effect, position);
}

void TOpenAlDevice::MoveVoice(int channel, const TSoundPosition& position) {
  impl_->Move(channel, position);
}

void TOpenAlDevice::StopVoice(int channel) {
  impl_->Stop(channel);
}

void TOpenAlDevice::PlayMusic(int, const std::string& file, bool loop) {
  Impl& m = *impl_;
  // The old track goes first, while its buffers are still queued on the source that the new one
  // will use.
  m.CloseMusic();
  m.musicPath = m.setup.dataFolder / (file + ".mp3");
  m.musicLoop = loop;
  m.musicPaused = false;
  m.musicPlayedBefore = 0;
  m.musicResumedAt = Clock::now();
  SF_INFO info{};
  // A track that is missing or cannot be decoded simply stays silent.
  m.music = file.empty() ? nullptr : sf_open(m.musicPath.c_str(), SFM_READ, &info);
  if (m.music != nullptr && (info.channels < 1 || info.samplerate < 1)) {
    sf_close(m.music);
    m.music = nullptr;
  }
  if (m.music != nullptr) {
    m.musicInfo = info;
    m.musicSeconds = static_cast<double>(info.frames) / info.samplerate;
    if (m.Real()) {
      m.QueueMusicFromStart();
      alSourcePlay(m.musicSource);
    }
  }
  m.ApplyVolumes();
}

void TOpenAlDevice::PauseMusic() {
  Impl& m = *impl_;
  if (m.musicPaused) return;
  // Must be taken before the paused flag is set, because MusicPlayedSeconds then leaves out the
  // stretch since the last resume.
  m.musicPlayedBefore = m.MusicPlayedSeconds();
  m.musicPaused = true;
  if (m.Real() && m.music != nullptr) {
    m.Bind();
    alSourcePause(m.musicSource);
  }
}

void TOpenAlDevice::ResumeMusic(bool rewind) {
  Impl& m = *impl_;
  if (rewind) {
    m.musicPlayedBefore = 0;
    m.musicPaused = false;
    m.musicResumedAt = Clock::now();
    if (m.music == nullptr) return;
    // Cleared before queueing, or FillMusicBuffer would refuse to decode a track that had already
    // reached its end.
    m.musicDecoded = false;
    sf_seek(m.music, 0, SEEK_SET);
    if (m.Real()) {
      m.QueueMusicFromStart();
      alSourcePlay(m.musicSource);
    }
    return;
  }
  // Resuming music that is already running must not reset the resume time, which would lose the
  // seconds played since then.
  if (!m.musicPaused) return;
  m.musicPaused = false;
  m.musicResumedAt = Clock::now();
  if (m.Real() && m.music != nullptr) {
    m.Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(m.musicSource, AL_SOURCE_STATE, &state);
    // If the queue had run dry before the pause, the source is stopped rather than paused.
    // RefillMusic then tops it up and starts it, which is why the paused flag is cleared
    // beforehand.
    if (state == AL_PAUSED) alSourcePlay(m.musicSource);
    m.RefillMusic();
  }
}

void TOpenAlDevice::SetGains(int soundVolume, int musicVolume) {
  Impl& m = *impl_;
  m.soundVolume = soundVolume;
  m.musicVolume = musicVolume;
  m.ApplyVolumes();
}

// The game hands over a forward vector that points from the camera's look-at point back to its
// eye, with the world's y up. OpenAL, like our world, is right-handed and wants the direction the
// listener faces, so the forward vector is turned round: a sound on the camera's right (look
// direction × up) is then heard on the right, and sounds ahead are ahead.
void TOpenAlDevice::SetListener(const TListenerVector& position, const TListenerVector& velocity,
                                const TListenerVector& forward, const TListenerVector& top) {
  Impl& m = *impl_;
  std::array<float, 3> at{};
  std::array<float, 3> up{};
  const std::array<float, 3> back{-forward[0], -forward[1], -forward[2]};
  bool oriented = Unit(back, at) && Unit(top, up);
  if (oriented) {
    // The cross product of facing and up: facing (0, 0, -1) with up (0, 1, 0) gives (1, 0, 0), the
    // listener's right. For parallel vectors it has no length, and Unit refuses it.
    const std::array<float, 3> side{at[1] * up[2] - at[2] * up[1], at[2] * up[0] - at[0] * up[2],
                                    at[0] * up[1] - at[1] * up[0]};
    std::array<float, 3> unused{};
    oriented = Unit(side, unused);  // at and up must not be parallel
  }
  // An unusable pair of vectors leaves the last good orientation in place. It is stored without a
  // device too, so ListenerOrientation can report it.
  if (oriented) m.orientation = {at[0], at[1], at[2], up[0], up[1], up[2]};
  if (!m.Real()) return;
  m.Bind();
  if (Finite(position)) alListenerfv(AL_POSITION, position.data());
  if (Finite(velocity)) alListenerfv(AL_VELOCITY, velocity.data());
  if (oriented) alListenerfv(AL_ORIENTATION, m.orientation.data());
}

void TOpenAlDevice::Update() {
  Impl& m = *impl_;
  m.Prune();
  m.RefillMusic();
}

bool TOpenAlDevice::Silent() const {
  return !impl_->Real();
}
int TOpenAlDevice::VoiceCount() const {
  return static_cast<int>(impl_->voices.size());
}
double TOpenAlDevice::SampleSeconds(int slot) const {
  const bool loaded = slot >= 0 && slot < kSoundSlots && impl_->samples[slot].loaded;
  return loaded ? impl_->samples[slot].seconds : 0.0;
}

bool TOpenAlDevice::IsChannelPlaying(int channel) const {
  const Impl::Voice* voice = impl_->Find(channel);
  // Finding the channel is not enough, since a sound that ended after the last Prune still holds
  // its number.
  return voice != nullptr && impl_->Alive(*voice);
}

std::vector<int> TOpenAlDevice::PlayingChannels() const {
  std::vector<int> channels;
  for (const Impl::Voice& voice : impl_->voices) {
    if (impl_->Alive(voice)) channels.push_back(voice.channel);
  }
  // Voices come in pool order, which depends on reuse, so sorting gives callers a stable list.
  std::sort(channels.begin(), channels.end());
  return channels;
}

std::filesystem::path TOpenAlDevice::MusicPath() const {
  return impl_->musicPath;
}
bool TOpenAlDevice::MusicOpen() const {
  return impl_->music != nullptr;
}

bool TOpenAlDevice::MusicPlaying() const {
  const Impl& m = *impl_;
  if (m.music == nullptr || m.musicPaused) return false;
  if (!m.Real()) return m.musicLoop || m.MusicPlayedSeconds() < m.musicSeconds;
  // While the decoder has more to give, a queue that briefly ran dry still counts as playing.
  // After that, the buffers already queued decide.
  if (!m.musicDecoded) return true;
  m.Bind();
  ALint state = AL_STOPPED;
  alGetSourcei(m.musicSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

std::array<float, 6> TOpenAlDevice::ListenerOrientation() const {
  return impl_->orientation;
}

std::vector<float> TOpenAlDevice::Render(int frames) {
  Impl& m = *impl_;
  // Gives an empty result outside loopback mode or for a frame count of zero or less. Otherwise
  // there are two floats per frame, so 480 frames return 960 values.
  if (m.renderSamples == nullptr || m.device == nullptr || frames <= 0) return {};
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.renderSamples(m.device, out.data(), frames);
  return out;
}

// The device gets a copy of `setup` and not a move, because the same object is also passed on for
// its volumes.
TSfx::TSfx(TSfxSetup setup) : TSfx(std::make_unique<TOpenAlDevice>(setup), setup) {}

// The base class is initialised before `device_`, so it takes its reference while `device` still
// owns the object. Moving the pointer afterwards does not move the object, and the reference stays
// valid.
TSfx::TSfx(std::unique_ptr<TOpenAlDevice> device, const TSfxSetup& setup)
    : TSoundSystem(*device, setup.soundVolume, setup.musicVolume), device_(std::move(device)) {}

TSfx::~TSfx() = default;

}  // namespace pelicarto
