// Sound output: one device and the sound buffers that play on it.
//
// A buffer holds PCM samples in the device's format and plays on its own once
// started, either once (it stops at its end) or looping (its play cursor wraps
// and moves on in real time). Duplicates share the samples of their original
// and play independently, so one sound can overlap itself any number of
// times. The device mixes every playing buffer into its output with
// saturation, under a lock of its own, so buffers may be used from the main
// thread while the output runs on another.
//
// Backends, chosen by VENDARIA_BACKEND:
// - sdl2 (also when the setting is unset): real audio through SDL, mixed in
//   SDL's audio callback.
// - headless: the output advances with the platform clock (driven by tests);
//   when a capture file is set (SetAudioCaptureFile or VENDARIA_AUDIO_CAPTURE)
//   everything mixed is written to it as a WAV file, complete once the device
//   is closed (a change of format starts the file anew).
//
// Buffers and the device are released by destruction; a buffer outliving its
// device stays valid and silent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Results of the audio operations; kAudioOk is success.
enum AudioResult : std::uint32_t {
  kAudioOk = 0,
  kAudioFailed = 1,        // the device could not be opened or is gone
  kAudioBadFormat = 2,     // a format the device cannot play
  kAudioInvalidParam = 3,  // sizes or offsets outside the buffer
  kAudioOutOfMemory = 4,
  kAudioBufferLost = 5,   // the buffer must be restored before locking
  kAudioInvalidCall = 6,  // e.g. an unlock without a lock
  kAudioUnsupported = 7,
};

struct AudioFormat {
  std::uint32_t rate = 22050;
  std::uint16_t channels = 1;  // 1 or 2
  std::uint16_t bits = 16;     // 8 (unsigned) or 16 (signed)
  std::uint32_t BlockAlign() const { return static_cast<std::uint32_t>(channels) * (bits / 8); }
  bool operator==(const AudioFormat&) const = default;
};

// Status bits of a buffer.
inline constexpr std::uint32_t kSoundPlaying = 0x1;
inline constexpr std::uint32_t kSoundLost = 0x2;
inline constexpr std::uint32_t kSoundLooping = 0x4;

// A locked range of a buffer: at most two pieces, the second one present when
// the range wraps past the buffer's end.
struct AudioLock {
  std::uint8_t* first = nullptr;
  std::uint32_t first_bytes = 0;
  std::uint8_t* second = nullptr;
  std::uint32_t second_bytes = 0;
};

struct AudioCore;
struct AudioVoice;

class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  std::uint32_t Size() const;
  // Starts playing from the current play cursor; restarts a stopped buffer.
  AudioResult Play(bool looping);
  // Stops; the play cursor stays where it was.
  AudioResult Stop();
  // kSoundPlaying / kSoundLooping / kSoundLost bits.
  std::uint32_t Status() const;
  // The byte offset being played now.
  std::uint32_t PlayCursor() const;
  AudioResult SetPlayCursor(std::uint32_t offset);
  // Gives writable memory for `bytes` bytes from `offset` (wrapping past the
  // end); bytes 0 means the whole buffer. The written bytes reach the buffer
  // (and every duplicate) at Unlock. Fails with kAudioBufferLost while lost,
  // kAudioInvalidParam for a range outside the buffer, kAudioInvalidCall when
  // already locked.
  AudioResult Lock(std::uint32_t offset, std::uint32_t bytes, AudioLock* out);
  AudioResult Unlock(const AudioLock& lock);
  // Makes a lost buffer usable again (its contents must be written anew).
  AudioResult Restore();

 private:
  friend class AudioDevice;
  SoundBuffer(std::shared_ptr<AudioCore> core, std::shared_ptr<AudioVoice> voice);
  std::shared_ptr<AudioCore> core_;
  std::shared_ptr<AudioVoice> voice_;
};

class AudioDevice {
 public:
  // Opens the default output of the active backend in `format`. Null on
  // failure, with the reason in *result (when given).
  static std::unique_ptr<AudioDevice> Open(const AudioFormat& format, AudioResult* result);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Changes the output format; buffers made before keep playing only when
  // they match it. kAudioBadFormat for channels other than 1/2, bits other
  // than 8/16 or a zero rate.
  AudioResult SetFormat(const AudioFormat& format);
  AudioFormat Format() const;
  // Size in bytes of the device's own output buffer.
  std::uint32_t OutputBytes() const;
  // "sdl2" or "headless".
  const char* BackendName() const;

  // A silent, stopped buffer of `bytes` bytes in `format`, which must be the
  // device's format (else kAudioBadFormat). Null on failure.
  std::unique_ptr<SoundBuffer> CreateBuffer(std::uint32_t bytes, const AudioFormat& format,
                                            AudioResult* result);
  // A new buffer sharing the samples of `original`, stopped at offset 0.
  std::unique_ptr<SoundBuffer> Duplicate(const SoundBuffer& original, AudioResult* result);

  // Marks every buffer lost, as when the output is taken away (headless only;
  // tests use it to exercise restoring).
  void LoseBuffers();

 private:
  explicit AudioDevice(std::shared_ptr<AudioCore> core);
  std::shared_ptr<AudioCore> core_;
};

// The WAV file the headless backend writes its output to; empty for none.
// Read when a device opens. Defaults to VENDARIA_AUDIO_CAPTURE.
// Setting one forgets an earlier AudioCaptureProblem.
void SetAudioCaptureFile(const std::string& path);
std::string AudioCaptureFile();
// Why the capture file stopped receiving the output after it opened (a
// write, the header or its closing failed), naming the file; empty while
// it is whole. The first failure is kept: the file is then closed and the
// run's output is incomplete.
std::string AudioCaptureProblem();

// Why the last AudioDevice::Open failed, in the backend's words (the sound
// device SDL could not open, the capture file that cannot be written);
// empty after one that opened.
std::string AudioOpenProblem();

}  // namespace platform
