// Headless audio: the output runs on the platform clock (the driven clock in
// tests), mixing on demand whenever the buffers are looked at, and writes what
// it mixed to the capture file when one is set.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/audio_internal.h"
#include "platform/time.h"

namespace platform {
namespace {

constexpr std::uint32_t kChunkFrames = 4096;
constexpr std::uint32_t kOutputFrames = 1024;
constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - 36;

void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

class HeadlessOutput : public AudioOutput {
 public:
  ~HeadlessOutput() override { Stop(); }

  AudioResult Start(AudioCore* core, const AudioFormat& format) override {
    core_ = core;
    format_ = format;
    origin_ = PerformanceCounter();
    mixed_ = 0;
    data_bytes_ = 0;
    path_ = AudioCaptureFile();
    if (!path_.empty()) {
      capture_ = std::fopen(path_.c_str(), "wb");
      if (!capture_) return CaptureUnwritable();
      // Sizes patched at Stop; a file that takes not even its header fails
      // the start, as one that does not open.
      if (!WriteHeader()) {
        std::fclose(capture_);
        capture_ = nullptr;
        return CaptureUnwritable();
      }
    }
    return kAudioOk;
  }

  void Stop() override {
    if (!core_) return;
    CatchUp();
    if (capture_) {
      if (!WriteHeader()) {
        CaptureFailed("its header");
      } else {
        const bool closed = std::fclose(capture_) == 0;
        capture_ = nullptr;
        if (!closed) CaptureFailed("its end");
      }
    }
    core_ = nullptr;
  }

  void CatchUp() override {
    if (!core_) return;
    const std::uint64_t now = PerformanceCounter();
    // The driven clock restarts at 0 when a test switches to it.
    if (now < origin_) {
      origin_ = now;
      mixed_ = 0;
    }
    const std::uint64_t freq = PerformanceFrequency();
    const std::uint64_t elapsed = now - origin_;
    const std::uint64_t due = elapsed / freq * format_.rate + elapsed % freq * format_.rate / freq;
    std::vector<std::uint8_t> chunk;
    while (mixed_ < due) {
      const auto frames =
          static_cast<std::uint32_t>(due - mixed_ < kChunkFrames ? due - mixed_ : kChunkFrames);
      chunk.resize(static_cast<std::size_t>(frames) * format_.BlockAlign());
      {
        std::lock_guard<std::mutex> guard(core_->mutex);
        core_->MixLocked(chunk.data(), frames);
      }
      mixed_ += frames;
      // A WAV file ends at 4 GiB; later output is mixed but not written.
      if (capture_ && chunk.size() <= kMaxDataBytes - data_bytes_) {
        data_bytes_ += static_cast<std::uint32_t>(chunk.size());
        if (std::fwrite(chunk.data(), 1, chunk.size(), capture_) != chunk.size())
          CaptureFailed("the output");
      }
    }
  }

  const char* Name() const override { return "headless"; }
  std::uint32_t OutputBytes() const override { return kOutputFrames * format_.BlockAlign(); }

 private:
  AudioResult CaptureUnwritable() {
    NoteAudioOpenProblem("the sound capture file " + path_ + " cannot be written");
    return kAudioFailed;
  }

  // The file stops receiving anything; the reason stays for the program,
  // which ends the run with it.
  void CaptureFailed(const char* what) {
    const std::string cause = std::strerror(errno);
    if (capture_) std::fclose(capture_);
    capture_ = nullptr;
    NoteAudioCaptureProblem("the sound capture file " + path_ +
                            " (VENDARIA_AUDIO_CAPTURE) failed while writing " + what + " (" +
                            cause + ")");
  }

  // RIFF/WAVE with a 16-byte "fmt " chunk (PCM) and one "data" chunk. False
  // when the file does not take it.
  bool WriteHeader() {
    std::uint8_t h[44];
    const std::uint32_t block = format_.BlockAlign();
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, 36 + data_bytes_);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);
    PutU16(h + 22, format_.channels);
    PutU32(h + 24, format_.rate);
    PutU32(h + 28, format_.rate * block);
    PutU16(h + 32, block);
    PutU16(h + 34, format_.bits);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, data_bytes_);
    return std::fseek(capture_, 0, SEEK_SET) == 0 &&
           std::fwrite(h, 1, sizeof h, capture_) == sizeof h && std::fflush(capture_) == 0 &&
           std::fseek(capture_, 0, SEEK_END) == 0;
  }

  AudioCore* core_ = nullptr;
  AudioFormat format_;
  std::uint64_t origin_ = 0;
  std::uint64_t mixed_ = 0;  // frames mixed since origin_
  std::FILE* capture_ = nullptr;
  std::string path_;
  std::uint32_t data_bytes_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeHeadlessAudioOutput() {
  return std::make_unique<HeadlessOutput>();
}

}  // namespace platform
