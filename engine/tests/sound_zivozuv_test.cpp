// The mixer on the headless audio device: the device's clock is the driven
// platform clock, and what it mixes is captured to a WAV file.
#include "sound/zivozuv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "files/disk_data.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "platform/audio.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/time.h"
#include "sound/wave.h"
#include "testing/engine_reset.h"

namespace fs = std::filesystem;

namespace {

// 441 frames at 22,050 Hz are exactly 20 ms, so the driven clock (in
// microseconds) lands on whole frames.
constexpr u32 kStep = 441;
void AdvanceSteps(u32 steps) {
  platform::AdvanceClock(20000ull * steps);
}

std::vector<u8> Samples16(const std::vector<i16>& values) {
  ByteWriter w;
  for (i16 v : values) w.I16(v);
  return w.Take();
}

u32 Count(const _DMNote* note) {
  u32 n = 0;
  for (; note; note = note->next) ++n;
  return n;
}

class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineForTests();
    platform::UseDrivenClock(true);
    // Unique per run: other builds may run the same tests at the same time.
    dir_ = fs::temp_directory_path() / ("vendaria_sound_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    platform::SetDataFolder(dir_.string());
    mixer_ = std::make_unique<Zivozuv>(&memory_);
  }
  void TearDown() override {
    mixer_.reset();
    platform::SetAudioCaptureFile("");
    platform::SetDataFolder("");
    SetStreamingEnabled(1);
    SetSoundsEnabled(1);
    fs::remove_all(dir_);
    EXPECT_EQ(memory_.first_record(), nullptr) << "the mixer leaked a block";
  }

  void Init() { ASSERT_EQ(mixer_->InitSoundCard(nullptr, 22050, 1, 16), kOk); }

  // Starts capturing the output; Captured() closes the card and reads it.
  void Capture() { platform::SetAudioCaptureFile((dir_ / "out.wav").string()); }
  std::vector<i16> Captured() {
    mixer_->UninitSoundCard();
    std::ifstream in(dir_ / "out.wav", std::ios::binary);
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveInfo info;
    std::span<const u8> data;
    EXPECT_EQ(ParseWave(bytes, &info, &data), 0);
    EXPECT_EQ(info.samples_per_second, 22050u);
    std::vector<i16> out(data.size() / 2);
    ByteReader r(data);
    for (i16& s : out) s = r.I16();
    return out;
  }

  void WriteFile(const char* name, const std::vector<u8>& bytes) {
    platform::File f;
    ASSERT_TRUE(f.Open(name, platform::FileMode::kWrite));
    ASSERT_EQ(f.Write(bytes.data(), bytes.size()), bytes.size());
  }

  MemManager memory_{"Sound"};
  std::unique_ptr<Zivozuv> mixer_;
  fs::path dir_;
};

TEST_F(SoundMixerTest, OverlappingPlaysEachGetANoteFreedWhenItEnds) {
  Init();
  const u32 id = mixer_->CreateSound(std::vector<u8>(4 * kStep, 1).data(), 4 * kStep, 0, nullptr,
                                     nullptr);  // 2 steps long
  ASSERT_NE(id, Zivozuv::kNoSound);
  const u32 free_before = Count(mixer_->free_notes());
  // However often one frame asks, the sound starts once in it.
  for (int i = 0; i < 5; ++i) mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(Count(mixer_->active_notes()), 1u);
  for (int i = 0; i < 4; ++i) {
    mixer_->Poll();
    mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  }
  EXPECT_EQ(Count(mixer_->active_notes()), 5u);
  EXPECT_EQ(Count(mixer_->free_notes()), free_before - 5);
  AdvanceSteps(1);
  mixer_->Poll();
  EXPECT_EQ(Count(mixer_->active_notes()), 5u);
  mixer_->PlaySound(id, 18, 0, 7, 9);  // a sixth, one step later
  EXPECT_EQ(mixer_->active_notes()->volume, 7);
  AdvanceSteps(1);
  mixer_->Poll();
  EXPECT_EQ(Count(mixer_->active_notes()), 1u);
  AdvanceSteps(1);
  mixer_->Poll();
  EXPECT_EQ(mixer_->active_notes(), nullptr);
  EXPECT_EQ(Count(mixer_->free_notes()), free_before);

  // A flood of frames that each ask holds at most kMaxEffectVoices notes.
  for (u32 i = 0; i < 3 * Zivozuv::kMaxEffectVoices; ++i) {
    mixer_->Poll();
    mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  }
  EXPECT_EQ(Count(mixer_->active_notes()), Zivozuv::kMaxEffectVoices);
  AdvanceSteps(3);
  mixer_->Poll();
  EXPECT_EQ(mixer_->active_notes(), nullptr);

  // Nothing plays while effects are off, nor for ids that name no sound.
  SetSoundsEnabled(0);
  mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  SetSoundsEnabled(1);
  mixer_->PlaySound(id + 1, 18, 0, 0xFFFF, 0xFFFF);
  mixer_->PlaySound(Zivozuv::kNoSound, 18, 0, 0xFFFF, 0xFFFF);
  EXPECT_EQ(mixer_->active_notes(), nullptr);
}

TEST_F(SoundMixerTest, KnownToneIsHeardSampleForSampleAndOverlapsNeverClip) {
  Capture();
  Init();
  // A square wave of period 20 frames, two steps long.
  std::vector<i16> tone(2 * kStep);
  for (u32 i = 0; i < tone.size(); ++i) tone[i] = (i / 10) % 2 ? -20000 : 20000;
  const std::vector<u8> bytes = Samples16(tone);
  const u32 id =
      mixer_->CreateSound(bytes.data(), static_cast<u32>(bytes.size()), 0, nullptr, nullptr);
  AdvanceSteps(1);
  mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  // Asked again in the same frame: still one note.
  mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  AdvanceSteps(1);
  mixer_->Poll();
  mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  AdvanceSteps(4);
  mixer_->Poll();
  const std::vector<i16> out = Captured();
  ASSERT_EQ(out.size(), 6 * kStep);
  // Alone, the tone is heard unchanged; where the two overlap (0 or ±40000)
  // the mix is scaled down, keeping each sample's sign, never reaching full
  // scale.
  for (u32 f = 0; f < out.size(); ++f) {
    int s = 0;
    if (f >= kStep && f < 3 * kStep) s += tone[f - kStep];
    if (f >= 2 * kStep && f < 4 * kStep) s += tone[f - 2 * kStep];
    if (f < 2 * kStep) {
      ASSERT_EQ(out[f], s) << "frame " << f;
    } else if (f < 3 * kStep && s != 0) {
      ASSERT_EQ(out[f] > 0, s > 0) << "frame " << f;
      ASSERT_GT(std::abs(out[f]), 20000) << "frame " << f;
      ASSERT_LT(std::abs(out[f]), 32767) << "frame " << f;
    } else {
      ASSERT_LE(std::abs(out[f]), std::abs(s)) << "frame " << f;
    }
  }
}

TEST_F(SoundMixerTest, FivePlaysOfOneLoudSampleAtOnceNeverClip) {
  Capture();
  Init();
  // A tone at three quarters of full scale, started five times in one instant.
  std::vector<i16> tone(4 * kStep);
  for (u32 i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<i16>(std::lround(24000 * std::sin(i * 2 * 3.14159265358979 / 50)));
  }
  const std::vector<u8> bytes = Samples16(tone);
  const u32 id =
      mixer_->CreateSound(bytes.data(), static_cast<u32>(bytes.size()), 0, nullptr, nullptr);
  for (int i = 0; i < 5; ++i) {
    mixer_->Poll();
    mixer_->PlaySound(id, 18, 0, 0xFFFF, 0xFFFF);
  }
  ASSERT_EQ(Count(mixer_->active_notes()), 5u);
  AdvanceSteps(6);
  mixer_->Poll();
  const std::vector<i16> out = Captured();
  ASSERT_EQ(out.size(), 6 * kStep);
  int peak = 0;
  u32 longest_run = 0, run = 0;
  for (u32 f = 0; f < out.size(); ++f) {
    const int s = out[f];
    ASSERT_LT(s, 32767) << "frame " << f;
    ASSERT_GT(s, -32768) << "frame " << f;
    peak = std::max(peak, std::abs(s));
    run = f > 0 && s != 0 && s == out[f - 1] ? run + 1 : 0;
    longest_run = std::max(longest_run, run);
  }
  // Still loud, and shaped like the tone: no flat tops.
  EXPECT_GT(peak, 25000);
  EXPECT_LT(longest_run, 2u);
}

TEST_F(SoundMixerTest, StreamIsHeardInOrderAcrossHalfRefills) {
  Capture();
  Init();
  std::vector<i16> ramp(20 * kStep);
  for (u32 i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<i16>(i);
  const std::vector<u8> bytes = Samples16(ramp);
  _DMStreamingInfo music{reinterpret_cast<const char*>(bytes.data()), 0, 0,
                         static_cast<u32>(bytes.size()), kStreamMemory};
  // Two steps of buffer: each half is one step.
  const u32 id = mixer_->CreateSound(nullptr, 4 * kStep, 0x410, DefaultStreamingCallback, &music);
  ASSERT_NE(id, Zivozuv::kNoSound);
  for (int i = 0; i < 6; ++i) {
    AdvanceSteps(1);
    mixer_->Poll();
  }
  const std::vector<i16> out = Captured();
  ASSERT_EQ(out.size(), 6 * kStep);
  EXPECT_EQ(out, std::vector<i16>(ramp.begin(), ramp.begin() + 6 * kStep));
}

// A game start resets the streams and refills the buffer wherever its play
// cursor stood: the track is heard again from its first sample, in order.
TEST_F(SoundMixerTest, AResetStreamPlaysFromItsBeginningInOrder) {
  Capture();
  Init();
  std::vector<i16> ramp(20 * kStep);
  for (u32 i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<i16>(i + 1);
  const std::vector<u8> bytes = Samples16(ramp);
  _DMStreamingInfo music{reinterpret_cast<const char*>(bytes.data()), 0, 0,
                         static_cast<u32>(bytes.size()), kStreamMemory};
  // Four steps of buffer, two a half.
  const u32 id = mixer_->CreateSound(nullptr, 8 * kStep, 0x410, DefaultStreamingCallback, &music);
  ASSERT_NE(id, Zivozuv::kNoSound);
  // Three steps: the cursor stands in the middle of the buffer's second half.
  for (int i = 0; i < 3; ++i) {
    AdvanceSteps(1);
    mixer_->Poll();
  }
  mixer_->ResetStreams();
  mixer_->ClearForStreaming();
  for (int i = 0; i < 5; ++i) {
    AdvanceSteps(1);
    mixer_->Poll();
  }
  const std::vector<i16> out = Captured();
  std::vector<i16> expect(ramp.begin(), ramp.begin() + 3 * kStep);
  expect.insert(expect.end(), ramp.begin(), ramp.begin() + 5 * kStep);
  ASSERT_EQ(out.size(), expect.size());
  EXPECT_EQ(out, expect);
}

TEST_F(SoundMixerTest, SwitchingBackToATrackResumesWhereItStopped) {
  Init();
  const std::vector<u8> a(100 * kStep, 1), b(100 * kStep, 2);
  _DMStreamingInfo track_a{reinterpret_cast<const char*>(a.data()), 0, 0,
                           static_cast<u32>(a.size()), kStreamMemory};
  _DMStreamingInfo track_b{reinterpret_cast<const char*>(b.data()), 0, 0,
                           static_cast<u32>(b.size()), kStreamMemory};
  // Made without a stream: silence until one is set.
  const u32 id = mixer_->CreateSound(nullptr, 4 * kStep, 0x410, DefaultStreamingCallback, nullptr);
  EXPECT_EQ(mixer_->sound(id)->info.length, 0u);
  const u32 half = 2 * kStep;
  mixer_->SetNewStream(id, &track_a);
  mixer_->ClearForStreaming();  // both halves from A
  for (int i = 0; i < 3; ++i) {
    AdvanceSteps(1);
    mixer_->Poll();  // one half each
  }
  mixer_->SetNewStream(id, &track_b);
  EXPECT_EQ(track_a.position, 5 * half);
  AdvanceSteps(1);
  mixer_->Poll();
  mixer_->SetNewStream(id, &track_a);
  EXPECT_EQ(track_b.position, half);
  EXPECT_EQ(mixer_->sound(id)->info.position, 5 * half);
  AdvanceSteps(1);
  mixer_->Poll();
  mixer_->SetNewStream(id, &track_b);
  EXPECT_EQ(track_a.position, 6 * half);  // A went on from where it was left

  // After a reset (the next game's start) every track starts over: the one
  // playing and the one whose place was written back, and the description
  // played before is no longer written to.
  AdvanceSteps(1);
  mixer_->Poll();
  mixer_->ResetStreams();
  EXPECT_EQ(mixer_->sound(id)->info.position, 0u);
  EXPECT_EQ(track_a.position, 0u);
  EXPECT_EQ(track_b.position, 0u);
  mixer_->SetNewStream(id, &track_a);
  EXPECT_EQ(track_b.position, 0u);
  EXPECT_EQ(mixer_->sound(id)->info.position, 0u);

  // A lost buffer is restored by the next refill.
  mixer_->device()->LoseBuffers();
  mixer_->ClearForStreaming();
  EXPECT_EQ(mixer_->sound(id)->buffer->Status() & platform::kSoundLost, 0u);
  EXPECT_EQ(mixer_->sound(id)->info.position, 4 * kStep);

  // Deleting the stream frees its note.
  mixer_->DeleteSound(id);
  EXPECT_EQ(mixer_->active_notes(), nullptr);
}

TEST_F(SoundMixerTest, DefaultCallbackLoopsItsRegionOrWritesSilence) {
  Init();
  std::vector<u8> file(60);
  for (u32 i = 0; i < file.size(); ++i) file[i] = static_cast<u8>(i);
  WriteFile("track.wav", file);
  const u8 memory[] = {10, 11, 12, 13, 14, 15, 16};
  const char* mem = reinterpret_cast<const char*>(memory);
  struct Case {
    const char* name;
    _DMStreamingInfo info;
    u8 bits;
    bool streaming;
    std::vector<u8> expect;
    u32 position_after;
  };
  const std::vector<Case> cases = {
      {"memory region loops",
       {mem, 1, 3, 4, kStreamMemory},
       16,
       true,
       {14, 11, 12, 13, 14, 11, 12, 13, 14, 11},
       1},
      {"file region loops",
       {"TRACK.WAV", 50, 8, 10, kStreamFile},
       16,
       true,
       {58, 59, 50, 51, 52, 53, 54, 55, 56, 57},
       8},
      {"file ends inside the region",
       {"track.wav", 55, 2, 20, kStreamFile},
       16,
       true,
       {57, 58, 59, 0, 0, 0, 0, 0, 0, 0},
       5},
      {"missing file", {"none.wav", 0, 0, 20, kStreamFile}, 16, true, std::vector<u8>(10, 0), 0},
      {"no stream", {mem, 0, 0, 0, kStreamMemory}, 16, true, std::vector<u8>(10, 0), 0},
      {"unknown source", {mem, 0, 0, 7, 2}, 16, true, std::vector<u8>(10, 0), 0},
      {"music off, 8 bits", {mem, 0, 0, 7, kStreamMemory}, 8, false, std::vector<u8>(10, 0x80), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStreamingEnabled(c.streaming ? 1 : 0);
    _DMStreamingInfo info = c.info;
    std::vector<u8> out(10, 0xEE);
    DefaultStreamingCallback(out.data(), 10, c.bits, &info);
    EXPECT_EQ(out, c.expect);
    EXPECT_EQ(info.position, c.position_after);
  }
  SetStreamingEnabled(1);
}

TEST_F(SoundMixerTest, LoadsWaveFilesThroughDiskData) {
  Init();
  DiskData disk(&memory_);
  const std::vector<u8> samples = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<u8> wave = WriteWave(22050, 1, 16, samples);
  fs::create_directories(dir_ / "sfx");
  WriteFile("sfx\\click.sfx", wave);
  _SOUNDHDR h{};
  ASSERT_EQ(mixer_->LoadWAVE(&disk, "SFX\\CLICK.SFX", &h, 0), kOk);
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.samples_per_second, 22050u);
  EXPECT_EQ(h.data_bytes, 8u);
  EXPECT_EQ(h.file_offset, kWaveHeaderBytes);
  EXPECT_EQ(h.reserved4, 64);
  ASSERT_NE(h.samples, nullptr);
  EXPECT_EQ(std::vector<u8>(h.samples, h.samples + 8), samples);
  mixer_->FreeSound(&h);
  EXPECT_EQ(h.samples, nullptr);

  _SOUNDHDR header_only{};
  ASSERT_EQ(mixer_->LoadWAVE(&disk, "sfx\\click.sfx", &header_only, 1), kOk);
  EXPECT_EQ(header_only.samples, nullptr);
  EXPECT_EQ(header_only.data_bytes, 8u);

  wave.resize(wave.size() - 1);
  WriteFile("short.wav", wave);
  WriteFile("text.wav", std::vector<u8>(60, 'x'));
  struct Case {
    const char* name;
    StatusCode status;
  };
  for (const Case& c :
       {Case{"missing.wav", Zivozuv::kFileMissing}, Case{"short.wav", Zivozuv::kReadFailed},
        Case{"text.wav", Zivozuv::kNotWave}}) {
    SCOPED_TRACE(c.name);
    _SOUNDHDR out{};
    EXPECT_EQ(mixer_->LoadWAVE(&disk, c.name, &out, 0), kFailed);
    EXPECT_EQ(mixer_->status(), c.status);
    EXPECT_EQ(out.samples, nullptr);
  }
  EXPECT_EQ(disk.QueryOpenFileFirst(), nullptr);  // closed on every path
}

TEST_F(SoundMixerTest, IdsGrowTheTableAndFailuresNeverLookLikeIds) {
  // Without a card nothing is made.
  const u8 data[4] = {};
  EXPECT_EQ(mixer_->CreateSound(data, 4, 0, nullptr, nullptr), Zivozuv::kNoSound);
  _SOUNDHDR h{};
  DiskData disk(&memory_);
  EXPECT_EQ(mixer_->LoadWAVE(&disk, "x.wav", &h, 0), kOk);
  Init();
  // A buffer the device refuses is reported and leaves no sound behind.
  static std::vector<std::string> texts;
  texts.clear();
  SetDebugObserver([](const char* text) { texts.push_back(text); });
  EXPECT_EQ(mixer_->CreateSound(data, 0, 0, nullptr, nullptr), Zivozuv::kNoSound);
  SetDebugObserver(nullptr);
  EXPECT_EQ(texts, (std::vector<std::string>{"Error with CreateSoundBuffer: Error Code 3",
                                             "DSERR_INVALIDPARAM"}));
  EXPECT_EQ(mixer_->CreateSound(data, 4, 0, nullptr, nullptr), 0u);
  mixer_->DeleteSound(0);
  EXPECT_EQ(mixer_->table_size(), 100u);
  u32 last = 0;
  for (int i = 0; i < 101; ++i) last = mixer_->CreateSound(data, 4, 0, nullptr, nullptr);
  EXPECT_EQ(last, 100u);
  EXPECT_EQ(mixer_->table_size(), 120u);
  mixer_->DeleteSound(7);
  EXPECT_EQ(mixer_->CreateSound(data, 4, 0, nullptr, nullptr), 7u);
  // An effect deleted while playing finishes on its own.
  mixer_->PlaySound(3, 18, 0, 0xFFFF, 0xFFFF);
  mixer_->DeleteSound(3);
  EXPECT_EQ(Count(mixer_->active_notes()), 1u);
  AdvanceSteps(1);
  mixer_->Poll();
  EXPECT_EQ(mixer_->active_notes(), nullptr);
}

TEST_F(SoundMixerTest, SoftwarePathMixesTracksIntoThePreMix) {
  ASSERT_EQ(mixer_->InitSoundCard(nullptr, 22050, 1, 8), kOk);
  ASSERT_EQ(mixer_->InitTracks(3), kOk);  // rounds down to 2 tracks
  ASSERT_NE(mixer_->tracks(), nullptr);
  EXPECT_EQ(mixer_->tracks()->number, 2);
  EXPECT_EQ(mixer_->tracks()->next->number, 1);
  EXPECT_EQ(mixer_->tracks()->next->next, nullptr);
  EXPECT_EQ(mixer_->bias(), 27136);
  EXPECT_EQ(mixer_->clip_max(), 27263);
  EXPECT_EQ(mixer_->clip_min(), 27009);
  EXPECT_EQ(mixer_->bias_offset(), 13568);
  ASSERT_GT(mixer_->premix_count(), 4u);
  EXPECT_EQ(mixer_->premix()[0], 27136);

  const u8 data[] = {10, 20, 30};
  mixer_->PlaySound(data, 0, 2, 0x11, 0, 0xFFFF, 0xFFFF);  // looping
  mixer_->PlaySound(data, 0, 2, 0x01, 0, 0xFFFF, 0xFFFF);  // matches no mask: dropped
  EXPECT_EQ(mixer_->QueueNewNotes(), 1);
  EXPECT_EQ(mixer_->active_notes(), nullptr);
  ASSERT_NE(mixer_->tracks()->first, nullptr);
  EXPECT_EQ(mixer_->tracks()->first->flags, 0x111);
  mixer_->FillPreMix();
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(mixer_->premix()[i], data[i % 3] + 13568) << i;
  EXPECT_EQ(mixer_->MixInPreMix(), 0);
}

}  // namespace
