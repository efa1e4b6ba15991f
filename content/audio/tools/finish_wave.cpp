// Turns rendered audio (raw 32-bit float, mono, 22,050 Hz) into the game's
// wave form: 16-bit PCM, one channel, "fmt " straight behind the form.
//
//   finish_wave effect IN.f32 OUT.wav
//   finish_wave music  IN.f32 OUT.wav SCORE.mid BEATS
//
// Effects get short edge fades and are scaled to one short-term loudness.
// Music is cut to BEATS quarter notes at the score's tempo and everything
// rendered past that (release and reverb tails) is folded back onto the head,
// so the stream wraps with nothing lost and no jump. No dither: the same input
// gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "sound/wave.h"

namespace {

constexpr u32 kRate = 22050;
// Levels leave room for the mixer, which adds music and overlapping effects
// and clamps the sum: effects peak at about -5 dBFS with their loudest 50 ms
// at kEffectRms; music peaks at about -12 dBFS with the whole track at
// kMusicRms (-30 dBFS), so that even the spoken replies, whose whole-file
// level is near -24 dBFS, stand some 6 dB above the music they play over.
constexpr double kEffectCeiling = 0.56;
constexpr double kEffectRms = 0.16;
constexpr double kMusicCeiling = 0.25;
constexpr double kMusicRms = 0.032;
constexpr double kTailFadeSeconds = 0.05;

bool ReadFile(const char* path, std::vector<u8>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  u8 buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool ReadFloats(const char* path, std::vector<double>& out) {
  std::vector<u8> bytes;
  if (!ReadFile(path, bytes) || bytes.size() % 4 != 0) return false;
  ByteReader r(bytes.data(), bytes.size());
  out.reserve(bytes.size() / 4);
  while (r.remaining() >= 4) {
    float f = r.F32();
    if (!std::isfinite(f)) return false;
    out.push_back(f);
  }
  return r.ok();
}

u32 BigEndian(ByteReader& r, int n) {
  u32 v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | r.U8();
  return v;
}

u32 VarLength(ByteReader& r) {
  u32 v = 0;
  for (int i = 0; i < 4 && r.ok(); ++i) {
    u8 b = r.U8();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  r.Fail();
  return 0;
}

// The score's single tempo (microseconds per quarter) and the tick of its
// last end-of-track, from a standard MIDI file.
struct ScoreTiming {
  u32 division = 0;
  u32 tempo = 500000;
  u32 end_tick = 0;
};

bool ReadScore(const char* path, ScoreTiming& t) {
  std::vector<u8> bytes;
  if (!ReadFile(path, bytes)) return false;
  ByteReader r(bytes.data(), bytes.size());
  if (BigEndian(r, 4) != 0x4D546864 || BigEndian(r, 4) != 6) return false;
  BigEndian(r, 2);
  u32 tracks = BigEndian(r, 2);
  t.division = BigEndian(r, 2);
  if (!r.ok() || t.division == 0 || (t.division & 0x8000)) return false;
  bool tempo_seen = false;
  for (u32 k = 0; k < tracks; ++k) {
    if (BigEndian(r, 4) != 0x4D54726B) return false;
    u32 length = BigEndian(r, 4);
    std::span<const u8> body = r.View(length);
    if (!r.ok()) return false;
    ByteReader tr(body);
    u32 tick = 0;
    u8 status = 0;
    while (tr.ok() && tr.remaining() > 0) {
      tick += VarLength(tr);
      u8 b = tr.U8();
      if (b == 0xFF) {
        u8 type = tr.U8();
        u32 n = VarLength(tr);
        ByteReader meta(tr.View(n));
        if (type == 0x51 && n == 3) {
          u32 tempo = BigEndian(meta, 3);
          // One tempo only: the loop length is counted in beats.
          if (tempo_seen && tempo != t.tempo) return false;
          t.tempo = tempo;
          tempo_seen = true;
        } else if (type == 0x2F) {
          t.end_tick = std::max(t.end_tick, tick);
        }
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        tr.Skip(VarLength(tr));
        continue;
      }
      if (b & 0x80) {
        status = b;
      } else if (status == 0) {
        return false;
      }
      u8 kind = status & 0xF0;
      std::size_t data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (!(b & 0x80)) data -= 1;  // running status: b was the first data byte
      tr.Skip(data);
    }
    if (!tr.ok()) return false;
  }
  return r.ok();
}

void Fade(std::vector<double>& s, std::size_t in, std::size_t out) {
  in = std::min(in, s.size());
  out = std::min(out, s.size());
  for (std::size_t i = 0; i < in; ++i) s[i] *= double(i) / double(in);
  for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= double(i) / double(out);
}

double Peak(const std::vector<double>& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::fabs(v));
  return p;
}

double Rms(const std::vector<double>& s, std::size_t from, std::size_t n) {
  double sum = 0;
  for (std::size_t i = from; i < from + n; ++i) sum += s[i] * s[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

double LoudestWindowRms(const std::vector<double>& s) {
  const std::size_t window = kRate / 20, hop = kRate / 100;
  if (s.size() <= window) return Rms(s, 0, s.size());
  double best = 0;
  for (std::size_t i = 0; i + window <= s.size(); i += hop)
    best = std::max(best, Rms(s, i, window));
  return best;
}

void Scale(std::vector<double>& s, double loudness, double target, double ceiling) {
  double peak = Peak(s);
  if (peak <= 0 || loudness <= 0) return;
  double gain = std::min(target / loudness, ceiling / peak);
  for (double& v : s) v *= gain;
}

// Writes the samples with the engine's own wave writer and reads the result
// back with the engine's reader before it goes to disk.
bool SaveWave(const char* path, const std::vector<double>& s) {
  ByteWriter pcm;
  for (double v : s) pcm.I16(static_cast<i16>(std::round(std::clamp(v, -1.0, 1.0) * 32767.0)));
  if (!pcm.ok()) return false;
  std::vector<u8> file = WriteWave(kRate, 1, 16, pcm.bytes());
  WaveInfo info;
  if (ParseWave(file, &info) != 0 || info.channels != 1 || info.samples_per_second != kRate ||
      info.bits_per_sample != 16 || info.data_offset != kWaveHeaderBytes ||
      info.data_bytes != pcm.size())
    return false;
  std::string tmp = std::string(path) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "finish_wave: %s\n", what.c_str());
  return 1;
}

int Effect(const char* in, const char* out) {
  std::vector<double> s;
  if (!ReadFloats(in, s)) return Fail(std::string("cannot read ") + in);
  if (s.size() < kRate / 100) return Fail(std::string("too short: ") + in);
  Fade(s, kRate * 3 / 1000, kRate * 15 / 1000);
  Scale(s, LoudestWindowRms(s), kEffectRms, kEffectCeiling);
  return SaveWave(out, s) ? 0 : Fail(std::string("cannot write ") + out);
}

int Music(const char* in, const char* out, const char* score, const char* beats_text) {
  char* end = nullptr;
  long beats = std::strtol(beats_text, &end, 10);
  if (!end || *end || beats <= 0) return Fail("bad beat count");
  ScoreTiming t;
  if (!ReadScore(score, t)) return Fail(std::string("cannot read score ") + score);
  const double seconds = double(beats) * t.tempo / 1e6;
  const double score_end = double(t.end_tick) / t.division * t.tempo / 1e6;
  // A beat count that disagrees with the score would put a hiccup in the loop.
  if (score_end < seconds - 0.01 || score_end > seconds + 0.25)
    return Fail(std::string(score) + ": score ends at " + std::to_string(score_end) +
                " s, loop is " + std::to_string(seconds) + " s");
  std::vector<double> s;
  if (!ReadFloats(in, s)) return Fail(std::string("cannot read ") + in);
  const std::size_t loop = static_cast<std::size_t>(std::lround(seconds * kRate));
  if (s.size() < loop) return Fail(std::string("render shorter than the loop: ") + in);
  std::vector<double> tail(s.begin() + static_cast<std::ptrdiff_t>(loop), s.end());
  s.resize(loop);
  // The render may stop inside a reverb tail: let it die out smoothly.
  Fade(tail, 0, static_cast<std::size_t>(kTailFadeSeconds * kRate));
  for (std::size_t i = 0; i < tail.size(); ++i) s[i % loop] += tail[i];
  Scale(s, Rms(s, 0, s.size()), kMusicRms, kMusicCeiling);
  return SaveWave(out, s) ? 0 : Fail(std::string("cannot write ") + out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "effect" && argc == 4) return Effect(argv[2], argv[3]);
  if (mode == "music" && argc == 6) return Music(argv[2], argv[3], argv[4], argv[5]);
  std::fprintf(stderr,
               "usage: finish_wave effect IN.f32 OUT.wav\n"
               "       finish_wave music IN.f32 OUT.wav SCORE.mid BEATS\n");
  return 2;
}
