// The built sound effects and music, loaded from the data folder by their
// game names as the game loads them: effects whole and music as a header
// through the mixer's LoadWAVE, music played through the mixer's streaming
// fill. Every file the game loads is there, in the mixer's own form, of a
// fitting length, unclipped, the effects at one loudness, and every track
// wraps around from its end to its start without a jump in sample or level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "files/disk_data.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "platform/time.h"
#include "sound/wave.h"
#include "sound/zivozuv.h"

namespace {

constexpr u32 kRate = 22050;

// Every name the game loads as "sfx\%s.sfx" and every track of "music\".
const char* const kEffects[] = {
    "click",   "msg",     "resear",  "snores",   "build",    "sale",     "salea",
    "market",  "marketa", "demand",  "demande",  "sitcomp",  "salcomp",  "faccomp",
    "marcomp", "engcomp", "reccomp", "Losthome", "Lostsite", "Lowmoney", "Nomoney",
    "Losing",  "Cantpay", "cardfx1", "cardfx2",  "cardfx3",  "cardfx4",  "cardfx5",
    "cardfx6", "cardfx7", "cardfx8", "cardfx9",  "cardfx10", "cardfx11", "helpyou",
    "onmyway", "hi",      "okay2",   "tellme",   "boss",     "sure"};
const char* const kTracks[] = {"mainmus", "resmus",  "prodmus",  "marktmus", "sitemus",  "titlmus",
                               "winmus",  "losemus", "bnkrpmus", "wningmus", "lsingmus", "tense"};

std::vector<i16> Decode(const u8* bytes, u32 size) {
  ByteReader r(bytes, size);
  std::vector<i16> out(size / 2);
  for (i16& s : out) s = r.I16();
  return out;
}

struct Sound {
  WaveInfo info;       // the whole "fmt " chunk, which the mixer does not report
  _SOUNDHDR header{};  // what the mixer's loader reports
  std::vector<i16> samples;
};

class AudioContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseDrivenClock(true);
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    mixer_ = std::make_unique<Zivozuv>(&memory_);
    ASSERT_EQ(mixer_->InitSoundCard(nullptr, kRate, 1, 16), kOk);
  }
  void TearDown() override {
    mixer_.reset();
    disk_.CloseAllFiles();
    platform::SetDataFolder("");
  }

  // Loads a file as the game does (whole, or only its header), and its
  // samples and format fields for the checks.
  ::testing::AssertionResult Load(const std::string& name, int header_only, Sound* out) {
    if (mixer_->LoadWAVE(&disk_, name.c_str(), &out->header, header_only) != kOk)
      return ::testing::AssertionFailure()
             << name << ": the mixer cannot load it, status " << mixer_->status();
    u8* data = nullptr;
    u32 size = 0;
    if (disk_.RequestBlock(name.c_str(), 0, &size, &data) != kOk)
      return ::testing::AssertionFailure() << name << ": cannot read, status " << disk_.status();
    std::span<const u8> samples;
    StatusCode status = ParseWave({data, size}, &out->info, &samples);
    if (status == 0) out->samples = Decode(samples.data(), static_cast<u32>(samples.size()));
    disk_.ReleaseBlock(&data);
    if (status != 0)
      return ::testing::AssertionFailure() << name << ": not a wave file, status " << status;
    if (!header_only) {
      const bool same = out->header.samples &&
                        Decode(out->header.samples, out->header.data_bytes) == out->samples;
      mixer_->FreeSound(&out->header);
      if (!same) return ::testing::AssertionFailure() << name << ": the mixer loaded other samples";
    }
    return ::testing::AssertionSuccess();
  }

  MemManager memory_{"AudioContentTest"};
  DiskData disk_{&memory_};
  std::unique_ptr<Zivozuv> mixer_;
};

// 16-bit PCM, one channel, 22,050 Hz, and nothing between the header and the
// samples (so "fmt " is the first chunk and the data starts at byte 44).
void ExpectMixerForm(const std::string& name, const Sound& sound) {
  EXPECT_EQ(sound.header.channels, 1) << name;
  EXPECT_EQ(sound.header.samples_per_second, kRate) << name;
  EXPECT_EQ(sound.header.file_offset, kWaveHeaderBytes) << name;
  EXPECT_EQ(sound.header.data_bytes, sound.samples.size() * 2) << name;
  const WaveInfo& info = sound.info;
  EXPECT_EQ(info.format_tag, 1) << name;
  EXPECT_EQ(info.channels, 1) << name;
  EXPECT_EQ(info.samples_per_second, kRate) << name;
  EXPECT_EQ(info.bytes_per_second, kRate * 2) << name;
  EXPECT_EQ(info.block_align, 2) << name;
  EXPECT_EQ(info.bits_per_sample, 16) << name;
  EXPECT_EQ(info.data_offset, kWaveHeaderBytes) << name;
  EXPECT_EQ(info.data_bytes % 2, 0u) << name;
}

int Peak(const std::vector<i16>& s) {
  int peak = 0;
  for (i16 v : s) peak = std::max(peak, std::abs(int{v}));
  return peak;
}

double Rms(const std::vector<i16>& s, std::size_t from, std::size_t n) {
  double sum = 0;
  for (std::size_t i = from; i < from + n; ++i) sum += double(s[i]) * s[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// How loud an effect sounds: the RMS of its loudest 50 ms.
double Loudness(const std::vector<i16>& s) {
  const std::size_t window = kRate / 20;
  if (s.size() <= window) return Rms(s, 0, s.size());
  double best = 0;
  for (std::size_t i = 0; i + window <= s.size(); i += kRate / 100)
    best = std::max(best, Rms(s, i, window));
  return best;
}

TEST_F(AudioContentTest, EveryEffectIsAShortCleanSoundAtOneLoudness) {
  std::vector<std::pair<double, std::string>> loudness;
  for (const char* effect : kEffects) {
    const std::string name = std::string("sfx\\") + effect + ".sfx";
    Sound sound;
    ASSERT_TRUE(Load(name, 0, &sound));
    ExpectMixerForm(name, sound);
    const std::vector<i16>& s = sound.samples;
    ASSERT_FALSE(s.empty()) << name;
    const double seconds = double(s.size()) / kRate;
    EXPECT_GE(seconds, 0.01) << name;
    EXPECT_LE(seconds, 4.0) << name;
    const int peak = Peak(s);
    EXPECT_LT(peak, 32767) << name << " clips";
    EXPECT_GT(peak, 4096) << name << " is nearly silent";
    // A sample far from zero at either end clicks when the sound starts or stops.
    EXPECT_LT(std::abs(int{s.front()}), 256) << name;
    EXPECT_LT(std::abs(int{s.back()}), 256) << name;
    loudness.emplace_back(Loudness(s), name);
  }
  std::vector<std::pair<double, std::string>> sorted = loudness;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2].first;
  for (const auto& [level, name] : loudness) {
    // Within 6 dB of the others.
    EXPECT_GT(level, median / 2) << name << " is much quieter than the other effects";
    EXPECT_LT(level, median * 2) << name << " is much louder than the other effects";
  }
}

TEST_F(AudioContentTest, EveryTrackRunsOneToTwoMinutesAndLoopsWithoutAJump) {
  for (const char* track : kTracks) {
    const std::string name = std::string("music\\") + track + ".wav";
    Sound sound;
    ASSERT_TRUE(Load(name, 1, &sound));
    ExpectMixerForm(name, sound);
    const std::vector<i16>& s = sound.samples;
    const double seconds = double(s.size()) / kRate;
    EXPECT_GE(seconds, 60.0) << name;
    EXPECT_LE(seconds, 120.0) << name;
    EXPECT_LT(Peak(s), 32767) << name << " clips";
    EXPECT_GT(Rms(s, 0, s.size()), 1000.0) << name << " is nearly silent";

    // Stream the last 64 samples and the first 64 as the mixer does when
    // the track wraps: the step across the joint must look like the steps
    // of the music around it, not like a click.
    constexpr u32 kSide = 64;
    ASSERT_GT(sound.header.data_bytes, 4 * kSide) << name;
    _DMStreamingInfo stream{name.c_str(), sound.header.file_offset,
                            sound.header.data_bytes - 2 * kSide, sound.header.data_bytes,
                            kStreamFile};
    u8 bytes[4 * kSide];
    DefaultStreamingCallback(bytes, sizeof bytes, 16, &stream);
    const std::vector<i16> w = Decode(bytes, sizeof bytes);
    ASSERT_EQ(w.front(), s[s.size() - kSide]) << name << ": the stream did not start where asked";
    ASSERT_EQ(w.back(), s[kSide - 1]) << name << ": the stream did not wrap to the start";
    int around = 0;
    for (u32 i = 0; i + 1 < w.size(); ++i)
      if (i != kSide - 1) around = std::max(around, std::abs(w[i + 1] - w[i]));
    const int joint = std::abs(w[kSide] - w[kSide - 1]);
    EXPECT_LE(joint, around * 3 / 2 + 64) << name << ": the loop point jumps by " << joint
                                          << ", the music around it by at most " << around;

    // The level on both sides of the joint: a track that thins out or fades
    // before its loop point drops audibly each time it starts again.
    for (std::size_t window : {std::size_t{kRate / 20}, std::size_t{kRate / 10}}) {
      const double before = Rms(s, s.size() - window, window);
      const double after = Rms(s, 0, window);
      const double db = 20.0 * std::log10((after + 1.0) / (before + 1.0));
      EXPECT_LE(std::abs(db), 6.0) << name << ": over " << window * 1000 / kRate
                                   << " ms the level changes by " << db << " dB at the loop point";
    }
  }
}

}  // namespace
