// Shared by the audio device and its backends: the buffer state and the mixer
// that every backend's output runs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

struct AudioVoice {
  std::shared_ptr<std::vector<std::uint8_t>> samples;  // shared with duplicates
  AudioFormat format;
  std::uint32_t cursor = 0;  // byte offset, a whole frame
  bool playing = false;
  bool looping = false;
  bool lost = false;
  // Between Lock and Unlock: the caller writes here, not into the samples the
  // output is reading.
  bool locked = false;
  std::uint32_t lock_offset = 0;
  std::uint32_t lock_bytes = 0;
  std::vector<std::uint8_t> staging;
};

// How the mixed output leaves the process. Start and Stop are called without
// the core's lock held (an output thread may be waiting for it).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual AudioResult Start(AudioCore* core, const AudioFormat& format) = 0;
  virtual void Stop() = 0;
  // Brings the output up to the present before the state is looked at; the
  // headless output mixes what the clock has advanced since the last call.
  virtual void CatchUp() {}
  virtual std::uint32_t OutputBytes() const = 0;
  virtual const char* Name() const = 0;
};

struct AudioCore {
  std::mutex mutex;  // guards everything below; the output mixes under it
  AudioFormat format;
  std::vector<std::shared_ptr<AudioVoice>> voices;
  std::unique_ptr<AudioOutput> output;  // null once the device is closed
  const char* backend = "";
  std::vector<std::int32_t> accumulator;
  double limiter_gain = 1.0;  // below 1 while a loud sum is being limited

  void CatchUp() {
    if (output) output->CatchUp();
  }
  // Mixes `frames` frames of every playing voice into `out` (in `format`),
  // limiting sums past full scale, and advances their cursors. Caller holds the mutex.
  void MixLocked(std::uint8_t* out, std::uint32_t frames);
};

// The capture file named by SetAudioCaptureFile (empty for none).
std::string AudioCaptureFile();
// Keeps the first reason the capture file failed (AudioCaptureProblem).
void NoteAudioCaptureProblem(const std::string& problem);
// A backend's reason for a failed Start (AudioOpenProblem).
void NoteAudioOpenProblem(const std::string& problem);

std::unique_ptr<AudioOutput> MakeHeadlessAudioOutput();
#ifdef VENDARIA_HAVE_SDL2
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();
#endif

}  // namespace platform
