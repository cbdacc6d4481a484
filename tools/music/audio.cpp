/*
 * Decodes and encodes WAVE data held as two float vectors, shapes the end of a piece, and measures
 * and corrects its level. FoldLoop and FadeOut settle the final length, so they belong before
 * Master, which measures, applies one gain, limits and measures again. These steps edit the Audio
 * in place and take its length from the left vector, so the right one must be as long. Full scale
 * is 1.0; samples may pass it between steps and are clamped when written. A level of minus
 * infinity means there was nothing to measure, and Master turns it into an exception.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace pelicarto::music {

namespace {

// Little-endian read; the caller has to make sure that `at + 3` lies inside `b`.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int.
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Takes an amplitude, not a power, hence the factor 20: 0.5 gives about -6.02 dB. Zero has no
// logarithm and is mapped to minus infinity here.
double ToDb(double linear) {
  return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

// Second-order filter section that keeps the last two inputs and outputs. The history belongs to
// one signal, so each channel needs its own copy, fed in sample order.
struct Biquad {
  double b0, b1, b2, a1, a2;  // normalised by a0
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value is moved on before the newer one is overwritten; swapped, x2 and x1 would
    // both hold the current input.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K-weighting filter for any sample rate, from their analogue prototypes
// (a high shelf of about +4 dB above 1.7 kHz and a high-pass near 38 Hz) by the bilinear
// transform; at 48 kHz they give the coefficients printed in ITU-R BS.1770.
std::pair<Biquad, Biquad> KWeighting(int rate) {
  const double pi = std::numbers::pi;
  Biquad shelf{}, highPass{};
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform, so the corner
    // stays at f0 at any rate. It needs f0 below half the sample rate.
    const double k = std::tan(pi * f0 / rate);
    // vh is the shelf gain as an amplitude, about 1.585, and vb, close to its square root, is the
    // gain in the transition. With these the filter passes 0 Hz at gain 1 and half the sample rate
    // at gain vh.
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset in the signal adds nothing to the loudness.
    // It is not divided by a0, unlike the shelf's.
    highPass.b0 = 1.0;
    highPass.b1 = -2.0;
    highPass.b2 = 1.0;
    highPass.a1 = 2.0 * (k * k - 1.0) / a0;
    highPass.a2 = (1.0 - k / q + k * k) / a0;
  }
  return {shelf, highPass};
}

}  // namespace

// Loads the whole file and walks its chunks until the first data chunk, which ends the read. The
// format chunk has to come before it, because the samples are decoded on the spot.
Audio ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    throw std::runtime_error(path + ": not a WAVE file");
  int format = 0, channels = 0, bits = 0;
  Audio audio;
  size_t at = 12;
  // Keeps `body` within the file, so the subtraction that limits the data size below cannot wrap
  // around.
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt " && body + 16 <= b.size()) {
      format = U16(b, body);
      channels = U16(b, body + 2);
      audio.rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 40) format = U16(b, body + 24);  // the sub-format's first two bytes
    } else if (id == "data") {
      // A format still at 0 means that no format chunk has been seen yet.
      if (format == 0 || channels < 1 || channels > 2) throw std::runtime_error(path + ": unsupported format");
      // A data chunk that claims more bytes than the file holds is cut to what is there; the
      // division below then drops an incomplete last frame.
      size = std::min(size, b.size() - body);
      const int bytes = bits / 8;
      const size_t frames = size / static_cast<size_t>(bytes * channels);
      audio.left.resize(frames);
      audio.right.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
          const size_t p = body + (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * static_cast<size_t>(bytes);
          float v = 0;
          if (format == 3 && bits == 32) {
            const uint32_t u = U32(b, p);
            std::memcpy(&v, &u, 4);
          } else if (format == 1 && bits == 16) {
            v = static_cast<float>(static_cast<int16_t>(U16(b, p))) / 32768.0f;
          } else if (format == 1 && bits == 24) {
            // The three bytes go into the top of the word so that the shift back down copies the
            // sign: FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
            const int32_t s = static_cast<int32_t>(uint32_t{b[p]} << 8 | uint32_t{b[p + 1]} << 16 | uint32_t{b[p + 2]} << 24) >> 8;
            v = static_cast<float>(s) / 8388608.0f;
          } else if (format == 1 && bits == 32) {
            // Goes through double because a float cannot hold all 32 bits; the only rounding is
            // the final narrowing.
            v = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(b, p))) / 2147483648.0);
          } else {
            throw std::runtime_error(path + ": unsupported sample format");
          }
          (c == 0 ? audio.left : audio.right)[f] = v;
        }
        if (channels == 1) audio.right[f] = audio.left[f];
      }
      return audio;
    }
    // Chunks start on even offsets, so one of odd size is followed by a pad byte that its size
    // does not count.
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + ": no data chunk");
}

// Builds the file in memory and writes it in one go. The same audio and seed give the same bytes,
// as the dither comes from the seed alone.
void WriteWav16(const std::string& path, const Audio& audio, uint64_t ditherSeed) {
  const auto frames = static_cast<uint32_t>(audio.Frames());
  std::vector<uint8_t> b;
  b.reserve(44 + size_t{frames} * 4);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 44 header bytes less 8 is 36, plus 4 bytes a
  // frame for two 16-bit channels.
  Put32(b, 36 + frames * 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 2);
  Put32(b, static_cast<uint32_t>(audio.rate));
  Put32(b, static_cast<uint32_t>(audio.rate) * 4);
  Put16(b, 4);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, frames * 4);
  uint64_t state = ditherSeed;
  auto uniform = [&state]() {  // xorshift64*, in [0, 1)
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The top 53 bits of the product fill a double's mantissa exactly; dividing by 2 to the 53rd
    // keeps the result below 1.
    return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
  };
  // A zero state would stay zero through every shift and xor, and the dither would vanish.
  if (state == 0) state = 1;
  for (uint32_t f = 0; f < frames; ++f) {
    for (const std::vector<float>* ch : {&audio.left, &audio.right}) {
      const double dither = uniform() - uniform();  // triangular, +-1 LSB
      const double s = std::round(static_cast<double>((*ch)[f]) * 32768.0 + dither);
      // Full scale 1.0 becomes 32768, one more than the type can hold, so the clamp has to come
      // before the cast.
      Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0))));
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void FoldLoop(Audio& audio, size_t loopFrames) {
  if (loopFrames == 0) throw std::runtime_error("empty loop");
  // Audio shorter than the loop is padded with silence, so the result has the loop length either
  // way.
  audio.left.resize(std::max(audio.left.size(), loopFrames), 0.0f);
  audio.right.resize(audio.left.size(), 0.0f);
  // Targets lie below `loopFrames` and sources at or above it, so no frame is read after being
  // added to. With a loop of 100 frames, frame 230 lands on frame 30.
  for (size_t i = loopFrames; i < audio.Frames(); ++i) {
    audio.left[i % loopFrames] += audio.left[i];
    audio.right[i % loopFrames] += audio.right[i];
  }
  audio.left.resize(loopFrames);
  audio.right.resize(loopFrames);
}

namespace {

// Drops the frames at the end that are below -90 dBFS in both channels.
void TrimSilence(Audio& audio) {
  // About 0.0000316, roughly one step of 16-bit audio.
  const auto floor = static_cast<float>(std::pow(10.0, -90.0 / 20.0));
  size_t last = audio.Frames();
  while (last > 0 && std::abs(audio.left[last - 1]) < floor && std::abs(audio.right[last - 1]) < floor) --last;
  audio.left.resize(last);
  audio.right.resize(last);
}

}  // namespace

void FadeOut(Audio& audio, size_t keepFrames, size_t fadeFrames) {
  audio.left.resize(std::min(keepFrames, audio.Frames()));
  audio.right.resize(audio.left.size());
  // Trimming first puts the fade on frames that still sound; otherwise it could fall wholly within
  // silence and the music would stop abruptly. The second trim drops the frames the fade has
  // brought under the floor.
  TrimSilence(audio);
  const size_t frames = audio.Frames();
  // Keeps `frames - fadeFrames` from wrapping below zero when the piece is shorter than the fade.
  fadeFrames = std::min(fadeFrames, frames);
  for (size_t i = 0; i < fadeFrames; ++i) {
    const size_t f = frames - fadeFrames + i;
    // Counting from i + 1 makes the last frame reach exactly zero: a fade of 4 frames has gains of
    // about 0.85, 0.5, 0.15 and 0.
    const double x = static_cast<double>(i + 1) / static_cast<double>(fadeFrames);
    const auto g = static_cast<float>(0.5 * (1 + std::cos(std::numbers::pi * x)));
    audio.left[f] *= g;
    audio.right[f] *= g;
  }
  TrimSilence(audio);
}

double PeakDb(const Audio& audio) {
  float peak = 0;
  for (size_t i = 0; i < audio.Frames(); ++i) peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
  return ToDb(peak);
}

// Averages over both channels, so a constant 0.5 in each reads about -6.02 dB, the same as one
// channel alone.
double RmsDb(const Audio& audio) {
  if (audio.Frames() == 0) return -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (size_t i = 0; i < audio.Frames(); ++i)
    sum += double{audio.left[i]} * audio.left[i] + double{audio.right[i]} * audio.right[i];
  return ToDb(std::sqrt(sum / (2.0 * static_cast<double>(audio.Frames()))));
}

// Needs at least four full steps: audio under 400 ms yields no block and so minus infinity. Frames
// after the last full step are not measured.
double IntegratedLufs(const Audio& audio) {
  // Mean square of the K-weighted signal per 100 ms step; blocks are four steps (400 ms).
  const size_t step = static_cast<size_t>(audio.rate) / 10;
  std::vector<double> steps;
  for (const std::vector<float>* ch : {&audio.left, &audio.right}) {
    // Made anew for each channel, so the filter history of the left does not leak into the right.
    auto [shelf, highPass] = KWeighting(audio.rate);
    std::vector<double> sums(audio.Frames() / step, 0.0);
    for (size_t i = 0; i < sums.size() * step; ++i) {
      const double y = highPass.Step(shelf.Step((*ch)[i]));
      sums[i / step] += y * y;
    }
    if (steps.empty()) steps.assign(sums.size(), 0.0);
    // The channels' powers are added, not averaged, so the same signal in both reads about 3 dB
    // louder than in one.
    for (size_t k = 0; k < sums.size(); ++k) steps[k] += sums[k] / static_cast<double>(step);
  }
  std::vector<double> blocks;
  // Blocks start one step apart, so neighbours share three of their four steps.
  for (size_t k = 0; k + 4 <= steps.size(); ++k) blocks.push_back((steps[k] + steps[k + 1] + steps[k + 2] + steps[k + 3]) / 4);
  auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
  // Averages the powers, not the decibels, of the blocks above the gate; 0 means none passed. The
  // test for z above 0 keeps digital silence away from the logarithm.
  auto gatedMean = [&](double gate) {
    double sum = 0;
    size_t n = 0;
    for (double z : blocks)
      if (z > 0 && loudness(z) > gate) {
        sum += z;
        ++n;
      }
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return -std::numeric_limits<double>::infinity();
  // The second gate depends on the first result: a mean of -20 puts it at -30, so quiet passages
  // do not pull the figure down.
  const double relative = gatedMean(loudness(absolute) - 10.0);
  return relative > 0 ? loudness(relative) : -std::numeric_limits<double>::infinity();
}

void ApplyGainDb(Audio& audio, double db) {
  const auto g = static_cast<float>(std::pow(10.0, db / 20.0));
  for (float& s : audio.left) s *= g;
  for (float& s : audio.right) s *= g;
}

// Turns the peaks into one gain curve shared by both channels, which keeps the stereo image still,
// and multiplies it in at the end. The samples stay unchanged while the curve is computed, as
// `need` reads them throughout.
void Limit(Audio& audio, double ceilingDb, size_t lookaheadFrames, double releaseSeconds, bool cyclic) {
  const size_t n = audio.Frames();
  if (n == 0) return;
  const size_t look = std::max<size_t>(1, lookaheadFrames);
  const double ceiling = std::pow(10.0, ceilingDb / 20.0);
  // The signal is walked once (or, looping, twice around plus the look-ahead, keeping the
  // second turn) so that the gain arriving at the start has come round from the end.
  const size_t total = cyclic ? 2 * n + look : n + look;
  auto need = [&](size_t i) {
    if (!cyclic && i >= n) return 1.0;
    const size_t f = i % n;
    const double a = std::max(std::abs(audio.left[f]), std::abs(audio.right[f]));
    return a > ceiling ? ceiling / a : 1.0;
  };
  // m[i]: the least gain needed in [i, i + look); then a moving average over `look` so that the
  // gain comes down smoothly and is low enough at every peak; then a one-pole release.
  std::vector<double> m(total, 1.0);
  std::deque<size_t> window;
  // Runs backwards so that the frames ahead of j are already in the window. The window holds
  // indices whose needed gain falls towards the front, so the front is the minimum and each index
  // enters and leaves once.
  for (size_t j = total; j-- > 0;) {
    const double g = need(j);
    while (!window.empty() && need(window.back()) >= g) window.pop_back();
    window.push_back(j);
    while (window.front() >= j + look) window.pop_front();
    m[j] = need(window.front());
  }
  // Share of the remaining distance to recover per frame: 0.25 s at 44100 Hz gives about 1/11025.
  const double release = 1.0 - std::exp(-1.0 / (releaseSeconds * audio.rate));
  double sum = 0, gain = 1.0;
  std::vector<float> out(n, 1.0f);
  for (size_t i = 0; i < total; ++i) {
    sum += m[i];
    if (i >= look) sum -= m[i - look];
    // The average at i covers m[i - look + 1] to m[i], and each of those minima includes frame i,
    // so the average is no higher than frame i needs. Before `look` values exist, the missing ones
    // count as gain 1.
    const double s = i + 1 >= look ? sum / static_cast<double>(look) : (sum + static_cast<double>(look - i - 1)) / static_cast<double>(look);
    // Falls at once with the average but climbs back slowly, so the gain never rises above s.
    gain = s < gain ? s : gain + (s - gain) * release;
    const size_t keepFrom = cyclic ? n : 0;
    if (i >= keepFrom && i < keepFrom + n) out[i - keepFrom] = static_cast<float>(gain);
  }
  for (size_t i = 0; i < n; ++i) {
    // Catches what the curve leaves over, such as rounding or a peak in the first frames of a
    // one-shot, where the average still contains the assumed ones.
    audio.left[i] = static_cast<float>(std::clamp(double{audio.left[i]} * out[i], -ceiling, ceiling));
    audio.right[i] = static_cast<float>(std::clamp(double{audio.right[i]} * out[i], -ceiling, ceiling));
  }
}

// Throws on silent audio before changing anything. The loudness is measured again after limiting
// because the limiter can take some of it away, so `lufs` may end below the target.
MasterResult Master(Audio& audio, bool loop, double targetLufs, double ceilingDb) {
  MasterResult r;
  r.lufsBefore = IntegratedLufs(audio);
  if (!std::isfinite(r.lufsBefore)) throw std::runtime_error("the rendered audio is silent");
  r.gainDb = targetLufs - r.lufsBefore;
  ApplyGainDb(audio, r.gainDb);
  // The look-ahead is 5 ms, in whole frames: 220 at 44100 Hz.
  Limit(audio, ceilingDb, static_cast<size_t>(audio.rate / 200), 0.25, loop);
  r.lufs = IntegratedLufs(audio);
  r.peakDb = PeakDb(audio);
  r.rmsDb = RmsDb(audio);
  return r;
}

}  // namespace pelicarto::music
