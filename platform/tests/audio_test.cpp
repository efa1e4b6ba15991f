/*
 * Checks the audio device and its sound buffers against a clock the tests move by hand, so that
 * cursors, status and mixed samples are exact to the frame. A fixture test opens a device, makes
 * or duplicates buffers, plays them and advances the clock. Where the mix itself matters, a
 * capture path is set before the device opens, and the WAV file is read back once the device has
 * been destroyed. The two tests at the end use no fixture: they pick a backend through environment
 * variables, and the SDL one waits in real time.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/time.h"

namespace platform {
namespace {

const AudioFormat kFormat{22050, 1, 16};

// Moves the driven clock by whole frames at 22,050 Hz (the driven counter runs
// in microseconds, so this rounds up to reach at least `frames`).
void AdvanceFrames(std::uint64_t frames) {
  // 60 frames last 2721.09 us, so the clock moves 2722 us, or 60.02 frames; rounding down would
  // stop just short, at frame 59. Each call overshoots by less than 1 us, about 0.02 of a frame,
  // so a few calls in a row do not add up to an extra frame.
  AdvanceClock((frames * 1000000 + 22049) / 22050);
}

// Stores the samples as little-endian 16-bit values: -1000 is 0xFC18 and goes in as 18 FC. The
// samples must fill the buffer exactly. A failed ASSERT here returns from this helper only, and
// the calling test goes on.
void Fill16(SoundBuffer& b, const std::vector<std::int16_t>& samples) {
  AudioLock lock;
  // Offset 0 with length 0 locks the whole buffer, which the size check below depends on.
  ASSERT_EQ(b.Lock(0, 0, &lock), kAudioOk);
  ASSERT_EQ(lock.first_bytes, samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    lock.first[2 * i] = static_cast<std::uint8_t>(samples[i] & 0xFF);
    lock.first[2 * i + 1] = static_cast<std::uint8_t>((samples[i] >> 8) & 0xFF);
  }
  ASSERT_EQ(b.Unlock(lock), kAudioOk);
}

// Parses a captured WAV by fixed offsets and returns its samples. A file that is missing or
// shorter than the 44-byte header gives an empty vector and leaves *format untouched, so callers
// check the size before indexing.
std::vector<std::int16_t> ReadCapture(const std::string& path, AudioFormat* format) {
  std::vector<std::int16_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  std::vector<std::uint8_t> bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  if (bytes.size() < 44) return out;
  auto u16 = [&](std::size_t o) {
    return static_cast<std::uint16_t>(bytes[o] | bytes[o + 1] << 8);
  };
  auto u32 = [&](std::size_t o) { return u16(o) | static_cast<std::uint32_t>(u16(o + 2)) << 16; };
  format->channels = u16(22);
  format->rate = u32(24);
  format->bits = u16(34);
  const std::uint32_t data = u32(40);
  // Both sizes in the header must agree with the real file length. The size at offset 4 does not
  // count its own first 8 bytes, hence 44 - 8 = 36 on top of the data.
  EXPECT_EQ(data + 44, bytes.size());
  EXPECT_EQ(u32(4), data + 36);
  // Testing o + 1 keeps an odd trailing byte from being read as half a sample.
  for (std::size_t o = 44; o + 1 < bytes.size(); o += 2) {
    out.push_back(static_cast<std::int16_t>(u16(o)));
  }
  return out;
}

// Unique per process: other builds may run the same tests at the same time.
std::string CapturePath(const char* name) {
  return ::testing::TempDir() + "vendaria_audio_" + name + "_" + std::to_string(getpid()) + ".wav";
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { UseDrivenClock(true); }
  // The capture path outlives any one device, so it is cleared here, which also happens when an
  // ASSERT ends the test early. Otherwise the next test's device would write to it.
  void TearDown() override { SetAudioCaptureFile(""); }
};

TEST_F(AudioTest, OneShotPlaysToItsEndAndStops) {
  auto dev = AudioDevice::Open(kFormat, nullptr);
  ASSERT_TRUE(dev);
  AudioResult r;
  // 200 bytes are 100 frames of one 16-bit channel.
  auto b = dev->CreateBuffer(200, kFormat, &r);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Status(), 0u);
  ASSERT_EQ(b->Play(false), kAudioOk);
  EXPECT_EQ(b->Status(), kSoundPlaying);
  AdvanceFrames(60);
  // Cursors count bytes: 60 frames of 2 bytes each.
  EXPECT_EQ(b->PlayCursor(), 120u);
  EXPECT_EQ(b->Status(), kSoundPlaying);
  // 60 + 40 reaches the 100th frame, so the sound stops by itself without a call to Stop.
  AdvanceFrames(40);
  EXPECT_EQ(b->Status(), 0u);
}

TEST_F(AudioTest, LoopingCursorWrapsWithTheClock) {
  auto dev = AudioDevice::Open(kFormat, nullptr);
  auto b = dev->CreateBuffer(2000, kFormat, nullptr);  // 1000 frames
  ASSERT_EQ(b->Play(true), kAudioOk);
  AdvanceFrames(2300);
  EXPECT_EQ(b->Status(), kSoundPlaying | kSoundLooping);
  // 2300 frames are two full loops of 1000 and 300 more, which is byte 600.
  EXPECT_EQ(b->PlayCursor(), 600u);
  b->Stop();
  AdvanceFrames(100);
  // The clock has moved on by 100 frames, but a stopped buffer keeps its cursor.
  EXPECT_EQ(b->PlayCursor(), 600u);
  EXPECT_EQ(b->Status(), 0u);
}

TEST_F(AudioTest, DuplicatesShareSamplesAndMixWithSaturation) {
  const std::string path = CapturePath("mix");
  SetAudioCaptureFile(path);
  {
    // The inner scope destroys the buffers and the device before the capture is read back.
    auto dev = AudioDevice::Open(kFormat, nullptr);
    ASSERT_TRUE(dev);
    auto original = dev->CreateBuffer(8, kFormat, nullptr);
    Fill16(*original, {1000, -1000, 20000, -20000});
    auto a = dev->Duplicate(*original, nullptr);
    auto b = dev->Duplicate(*original, nullptr);
    ASSERT_TRUE(a && b);
    AdvanceFrames(2);  // two frames of silence first
    a->Play(false);
    AdvanceFrames(1);
    b->Play(false);  // starts one frame behind
    // Written after the plays started: the duplicates see it too.
    AudioLock lock;
    // Byte 6 is the fourth sample, where -20000 becomes -32768. Neither duplicate has reached it
    // yet, so both must play the new value.
    ASSERT_EQ(original->Lock(6, 2, &lock), kAudioOk);
    lock.first[0] = 0x00;
    lock.first[1] = 0x80;  // -32768
    original->Unlock(lock);
    AdvanceFrames(6);
  }
  AudioFormat f;
  std::vector<std::int16_t> out = ReadCapture(path, &f);
  EXPECT_EQ(f, kFormat);
  ASSERT_GE(out.size(), 8u);
  // Frame 3: a plays -1000 (its second sample) and b its first, 1000; frame
  // 4: 20000 + -1000; frame 5: -32768 + 20000 = -12768; then b alone, then
  // both have ended.
  std::vector<std::int16_t> expect = {0, 0, 1000, 0, 19000, -12768, -32768, 0};
  // The clock was moved by 2 + 1 + 6 = 9 frames, so the capture can be longer than the eight
  // compared.
  out.resize(8);
  EXPECT_EQ(out, expect);
  std::remove(path.c_str());
}

TEST_F(AudioTest, LoudSumsAreScaledDownInsteadOfClippedOrWrapped) {
  const std::string path = CapturePath("clip");
  SetAudioCaptureFile(path);
  {
    auto dev = AudioDevice::Open(kFormat, nullptr);
    auto src = dev->CreateBuffer(4, kFormat, nullptr);
    Fill16(*src, {30000, -30000});
    auto a = dev->Duplicate(*src, nullptr);
    auto b = dev->Duplicate(*src, nullptr);
    a->Play(false);
    b->Play(false);
    AdvanceFrames(2);
  }
  AudioFormat f;
  std::vector<std::int16_t> out = ReadCapture(path, &f);
  ASSERT_GE(out.size(), 2u);
  // 60000 and -60000 keep their signs and end below full scale.
  EXPECT_GT(out[0], 25000);
  // Wrapping 60000 to 16 bits would give -5536 and clipping would give exactly 32767; the two
  // bounds rule out both without fixing the scaling curve.
  EXPECT_LT(out[0], 32767);
  EXPECT_LT(out[1], -25000);
  EXPECT_GT(out[1], -32768);
  std::remove(path.c_str());
}

TEST_F(AudioTest, LockWrapsAndRejectsBadRanges) {
  auto dev = AudioDevice::Open(kFormat, nullptr);
  auto b = dev->CreateBuffer(100, kFormat, nullptr);
  AudioLock lock;
  // From byte 90 only 10 bytes are left before the end, so the other 10 come from the start as the
  // second part.
  ASSERT_EQ(b->Lock(90, 20, &lock), kAudioOk);
  EXPECT_EQ(lock.first_bytes, 10u);
  EXPECT_EQ(lock.second_bytes, 10u);
  ASSERT_NE(lock.second, nullptr);
  AudioLock again;
  // One lock at a time: even a range that does not overlap the held one is refused.
  EXPECT_EQ(b->Lock(0, 4, &again), kAudioInvalidCall);
  EXPECT_EQ(b->Unlock(lock), kAudioOk);
  EXPECT_EQ(b->Unlock(lock), kAudioInvalidCall);
  // The last valid offset is 99, and a length may not exceed the buffer's 100 bytes.
  EXPECT_EQ(b->Lock(100, 1, &lock), kAudioInvalidParam);
  EXPECT_EQ(b->Lock(0, 101, &lock), kAudioInvalidParam);
}

TEST_F(AudioTest, LostBufferNeedsRestore) {
  auto dev = AudioDevice::Open(kFormat, nullptr);
  auto b = dev->CreateBuffer(100, kFormat, nullptr);
  b->Play(true);
  dev->LoseBuffers();
  // Being lost replaces the playing and looping flags rather than adding to them.
  EXPECT_EQ(b->Status(), kSoundLost);
  AudioLock lock;
  EXPECT_EQ(b->Lock(0, 0, &lock), kAudioBufferLost);
  EXPECT_EQ(b->Play(true), kAudioBufferLost);
  EXPECT_EQ(b->Restore(), kAudioOk);
  EXPECT_EQ(b->Lock(0, 0, &lock), kAudioOk);
  b->Unlock(lock);
}

TEST_F(AudioTest, RefusesFormatsItCannotPlay) {
  // Starts as success, so that the failure code checked below must have been written by Open.
  AudioResult r = kAudioOk;
  EXPECT_FALSE(AudioDevice::Open({22050, 3, 16}, &r));
  EXPECT_EQ(r, kAudioBadFormat);
  auto dev = AudioDevice::Open(kFormat, &r);
  ASSERT_TRUE(dev);
  EXPECT_FALSE(dev->CreateBuffer(100, {22050, 2, 16}, &r));
  EXPECT_EQ(r, kAudioBadFormat);
  EXPECT_FALSE(dev->CreateBuffer(0, kFormat, &r));
  EXPECT_EQ(r, kAudioInvalidParam);
  EXPECT_EQ(dev->SetFormat({22050, 1, 12}), kAudioBadFormat);
  EXPECT_EQ(dev->SetFormat({22050, 1, 8}), kAudioOk);
  EXPECT_EQ(dev->Format().bits, 8);
  EXPECT_GT(dev->OutputBytes(), 0u);
}

TEST_F(AudioTest, BufferOutlivingItsDeviceIsSilent) {
  auto dev = AudioDevice::Open(kFormat, nullptr);
  auto b = dev->CreateBuffer(100, kFormat, nullptr);
  b->Play(true);
  // The buffer stays a valid object after its device is gone: it reports itself stopped although
  // it was looping, and Play fails.
  dev.reset();
  EXPECT_EQ(b->Status(), 0u);
  EXPECT_EQ(b->Play(true), kAudioFailed);
}

// A device that does not open says why, in words a player can act on, and a
// device that opens clears the reason.
TEST(AudioOpenProblemTest, NamesWhatDidNotOpen) {
  const char* old_backend = std::getenv("VENDARIA_BACKEND");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  const std::string backend = old_backend ? old_backend : "";
  const char* old_driver = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = old_driver ? old_driver : "";
  struct Case {
    const char* backend;
    const char* driver;
    std::string capture;
    const char* named;
  };
  const std::string unwritable = ::testing::TempDir() + "no-such-folder/out.wav";
  const Case cases[] = {
      {"sdl2", "no-such-driver", "", "no-such-driver"},
      {"headless", "", unwritable, "no-such-folder/out.wav cannot be written"},
  };
  for (const Case& c : cases) {
    setenv("VENDARIA_BACKEND", c.backend, 1);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    SetAudioCaptureFile(c.capture);
    AudioResult r = kAudioOk;
    auto dev = AudioDevice::Open(kFormat, &r);
    // Cleared before the checks, since this test has no fixture to do it and the loop may skip
    // ahead on the next line.
    SetAudioCaptureFile("");
    if (dev && std::string(dev->BackendName()) != c.backend) continue;  // built without SDL2
    EXPECT_FALSE(dev) << c.backend;
    EXPECT_EQ(r, kAudioFailed) << c.backend;
    EXPECT_NE(AudioOpenProblem().find(c.named), std::string::npos) << AudioOpenProblem();
  }
  setenv("VENDARIA_BACKEND", "headless", 1);
  AudioResult r = kAudioFailed;
  EXPECT_TRUE(AudioDevice::Open(kFormat, &r));
  EXPECT_EQ(AudioOpenProblem(), "");
  setenv("VENDARIA_BACKEND", backend.c_str(), 1);
  if (old_driver)
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// The real backend, on SDL's dummy driver unless another is set: it opens,
// plays a tenth of a second to its end in real time and closes.
TEST(AudioSdlTest, OpensPlaysAndCloses) {
  const char* old_backend = std::getenv("VENDARIA_BACKEND");
  const std::string saved = old_backend ? old_backend : "";
  setenv("VENDARIA_BACKEND", "sdl2", 1);
  // The final 0 keeps a driver that is already set.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  AudioResult r = kAudioFailed;
  auto dev = AudioDevice::Open(kFormat, &r);
  // Put back before the first assertion, which could otherwise leave the test with the variable
  // changed.
  setenv("VENDARIA_BACKEND", saved.c_str(), 1);
  ASSERT_TRUE(dev) << "result " << r;
  if (std::string(dev->BackendName()) != "sdl2") GTEST_SKIP() << "built without SDL2";
  EXPECT_EQ(dev->SetFormat(kFormat), kAudioOk);
  // 4410 bytes are 2205 frames, a tenth of a second at 22,050 Hz.
  auto b = dev->CreateBuffer(4410, kFormat, &r);
  ASSERT_TRUE(b);
  auto dup = dev->Duplicate(*b, &r);
  ASSERT_TRUE(dup);
  ASSERT_EQ(dup->Play(false), kAudioOk);
  // Bounded wait for the output thread; not a timing assertion.
  for (int i = 0; i < 500 && (dup->Status() & kSoundPlaying); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(dup->Status(), 0u);
  dup.reset();
  b.reset();
  dev.reset();
}

}  // namespace
}  // namespace platform
