/*
 * Mixes the playing sound buffers into PCM blocks and keeps the state that buffers and their
 * device report. A device starts one output on a shared core; the mix sums the voices in the
 * core's list, limits the sum and writes 8- or 16-bit samples. Buffers hold the same core, so one
 * may outlive its device, and duplicates share sample bytes through their voices. The core's mutex
 * guards the voice list and voice state; methods that call CatchUp do so before taking it. Capture
 * and open problems are process-wide strings.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "audio_internal.h"

namespace platform {
namespace {

// A limited mix peaks about 1 dB below full scale.
constexpr double kLimiterCeiling = 0.89;
// The gain rises by the same step each frame, so a climb from 0 to 1 would take this long; from
// 0.5 it takes half as long.
constexpr double kLimiterReleaseSeconds = 0.25;

// The largest buffer we hand out; larger requests are mistakes.
constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// The environment is read once, at the first call; after that only SetAudioCaptureFile changes the
// path.
std::string& CapturePathStorage() {
  static std::string path = [] {
    const char* env = std::getenv("VENDARIA_AUDIO_CAPTURE");
    return std::string(env ? env : "");
  }();
  return path;
}

std::string& CaptureProblemStorage() {
  static std::string problem;
  return problem;
}

// Every accepted format has a nonzero rate, which the mixer's release step divides by.
bool ValidFormat(const AudioFormat& f) {
  return f.rate > 0 && (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16);
}

std::unique_ptr<AudioOutput> MakeOutput() {
#ifdef VENDARIA_HAVE_SDL2
  // Real audio unless the headless backend is chosen, as for the window and display.
  const char* backend = std::getenv("VENDARIA_BACKEND");
  // An unset or empty variable counts as "sdl2"; any other name, even an unknown one, falls
  // through to the headless output.
  if (!backend || !*backend || std::string_view(backend) == "sdl2") return MakeSdlAudioOutput();
#endif
  return MakeHeadlessAudioOutput();
}

void SetResult(AudioResult* out, AudioResult r) {
  if (out) *out = r;
}

}  // namespace

std::string AudioCaptureFile() {
  return CapturePathStorage();
}

void SetAudioCaptureFile(const std::string& path) {
  CapturePathStorage() = path;
  CaptureProblemStorage().clear();
}

std::string AudioCaptureProblem() {
  return CaptureProblemStorage();
}

std::string& OpenProblemStorage() {
  static std::string problem;
  return problem;
}

std::string AudioOpenProblem() {
  return OpenProblemStorage();
}

// Open clears this text just before Start and writes its general sentence only if it is still
// empty after a failure, so a reason noted during Start wins.
void NoteAudioOpenProblem(const std::string& problem) {
  OpenProblemStorage() = problem;
}

// The first problem stands until SetAudioCaptureFile clears it; later ones are dropped.
void NoteAudioCaptureProblem(const std::string& problem) {
  if (CaptureProblemStorage().empty()) CaptureProblemStorage() = problem;
}

// Takes no lock itself, so the caller must hold the mutex. `out` needs room for `frames` whole
// frames in the device format, and is filled even when no voice plays.
void AudioCore::MixLocked(std::uint8_t* out, std::uint32_t frames) {
  const std::uint32_t channels = format.channels;
  const std::uint32_t samples_out = frames * channels;
  accumulator.assign(samples_out, 0);
  const std::uint32_t block = format.BlockAlign();
  const bool wide = format.bits == 16;
  for (const auto& voice : voices) {
    AudioVoice& v = *voice;
    // Nothing is converted here: after a SetFormat, a voice in the old format stays marked as
    // playing but is silent and its cursor stands still.
    if (!v.playing || v.lost || !(v.format == format)) continue;
    const std::uint8_t* data = v.samples->data();
    // Only whole frames count: 7 bytes of 16-bit stereo (4 bytes a frame) give 1. A buffer shorter
    // than one frame is stopped below, as reading it would run past its end.
    const std::uint32_t count = static_cast<std::uint32_t>(v.samples->size()) / block;
    if (count == 0) {
      v.playing = false;
      continue;
    }
    std::uint32_t pos = v.cursor / block;
    // SetPlayCursor checks against bytes, so the cursor can lie in an incomplete last frame:
    // offset 5 of those 7 bytes becomes cursor 4, frame 1 of 1, and wraps to 0 here.
    if (pos >= count) pos = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
      const std::uint8_t* frame = data + static_cast<std::size_t>(pos) * block;
      for (std::uint32_t c = 0; c < channels; ++c) {
        std::int32_t s;
        if (wide) {
          s = static_cast<std::int16_t>(frame[2 * c] | (frame[2 * c + 1] << 8));
        } else {
          s = static_cast<std::int32_t>(frame[c]) - 128;
        }
        accumulator[f * channels + c] += s;
      }
      if (++pos >= count) {
        pos = 0;
        // A one-shot voice ends with its cursor back at 0, so the next Play starts from the
        // beginning; a looping one goes on within the same block.
        if (!v.looping) {
          v.playing = false;
          break;
        }
      }
    }
    v.cursor = pos * block;
  }
  // A sum past full scale is scaled down (never clipped) for the whole block,
  // then the gain recovers over kLimiterReleaseSeconds. A mix that never goes
  // past full scale passes through unchanged.
  const std::int32_t top = wide ? 32767 : 127;
  const std::int32_t bottom = -top - 1;
  std::int32_t peak = 0;
  for (std::uint32_t i = 0; i < samples_out; ++i) {
    const std::int32_t s = accumulator[i];
    if (s > top || s < bottom) peak = std::max(peak, s < 0 ? -s : s);
  }
  // Two 16-bit voices at 30000 sum to 60000: the gain is 0.89 * 32767 / 60000, about 0.486, and
  // the peak comes out at 29163.
  const double block_gain = peak ? kLimiterCeiling * top / peak : 1.0;
  // The gain drops at once, before the block's first sample is written, but is never raised here;
  // it only recovers frame by frame below.
  if (block_gain < limiter_gain) limiter_gain = block_gain;
  const double release = 1.0 / (kLimiterReleaseSeconds * format.rate);
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      const std::uint32_t i = f * channels + c;
      std::int32_t s = accumulator[i];
      if (limiter_gain < 1.0) s = static_cast<std::int32_t>(std::lround(s * limiter_gain));
      s = std::clamp(s, bottom, top);
      if (wide) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
        out[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
      } else {
        out[i] = static_cast<std::uint8_t>(s + 128);
      }
    }
    // Stepping once a frame gives both channels the same gain. The block_gain cap stops the
    // recovery from lifting a later peak of this block above the ceiling.
    if (limiter_gain < 1.0) limiter_gain = std::min({limiter_gain + release, block_gain, 1.0});
  }
}

// ---- SoundBuffer

SoundBuffer::SoundBuffer(std::shared_ptr<AudioCore> core, std::shared_ptr<AudioVoice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {}

// Takes only this voice off the list; sample bytes shared with a duplicate live on through the
// shared pointer.
SoundBuffer::~SoundBuffer() {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  auto& list = core_->voices;
  list.erase(std::remove(list.begin(), list.end(), voice_), list.end());
}

std::uint32_t SoundBuffer::Size() const {
  return static_cast<std::uint32_t>(voice_->samples->size());
}

// The cursor is not moved, so a stopped buffer resumes where it was, and Play on a playing one
// just changes its looping.
AudioResult SoundBuffer::Play(bool looping) {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  if (!core_->output) return kAudioFailed;
  if (voice_->lost) return kAudioBufferLost;
  voice_->playing = true;
  voice_->looping = looping;
  return kAudioOk;
}

AudioResult SoundBuffer::Stop() {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  voice_->playing = false;
  return kAudioOk;
}

std::uint32_t SoundBuffer::Status() const {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  std::uint32_t status = 0;
  if (voice_->playing) status |= kSoundPlaying;
  // The looping flag outlives Stop, so it is reported only while the voice plays.
  if (voice_->playing && voice_->looping) status |= kSoundLooping;
  if (voice_->lost) status |= kSoundLost;
  return status;
}

std::uint32_t SoundBuffer::PlayCursor() const {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  return voice_->cursor;
}

AudioResult SoundBuffer::SetPlayCursor(std::uint32_t offset) {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  if (offset >= voice_->samples->size()) return kAudioInvalidParam;
  const std::uint32_t block = voice_->format.BlockAlign();
  // Rounds down to a frame start, so that channels and byte pairs stay aligned: with 4-byte
  // frames, offset 10 becomes 8.
  voice_->cursor = offset - offset % block;
  return kAudioOk;
}

// Hands out a staging copy, not the live samples, so the mixer plays the old sound until Unlock
// copies the bytes back. Zero bytes means the whole buffer from its start, whatever the offset.
// One lock at a time is allowed per voice.
AudioResult SoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, AudioLock* out) {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  AudioVoice& v = *voice_;
  const auto size = static_cast<std::uint32_t>(v.samples->size());
  if (!out) return kAudioInvalidParam;
  *out = AudioLock{};
  if (v.lost) return kAudioBufferLost;
  if (v.locked) return kAudioInvalidCall;
  if (bytes == 0) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes > size) return kAudioInvalidParam;
  // A range past the end wraps to the start: in a 100-byte buffer, offset 80 with 30 bytes gives a
  // first part of 20 and a second of 10.
  const std::uint32_t first = std::min(bytes, size - offset);
  v.staging.resize(bytes);
  std::memcpy(v.staging.data(), v.samples->data() + offset, first);
  if (bytes > first) std::memcpy(v.staging.data() + first, v.samples->data(), bytes - first);
  v.locked = true;
  v.lock_offset = offset;
  v.lock_bytes = bytes;
  out->first = v.staging.data();
  out->first_bytes = first;
  if (bytes > first) {
    out->second = v.staging.data() + first;
    out->second_bytes = bytes - first;
  }
  return kAudioOk;
}

// The lock is recognised by its first pointer alone; offset and length come from the voice, so
// byte counts changed by the caller have no effect. Duplicates hear the written bytes too, as they
// share the samples.
AudioResult SoundBuffer::Unlock(const AudioLock& lock) {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  AudioVoice& v = *voice_;
  if (!v.locked || lock.first != v.staging.data()) return kAudioInvalidCall;
  const auto size = static_cast<std::uint32_t>(v.samples->size());
  const std::uint32_t first = std::min(v.lock_bytes, size - v.lock_offset);
  std::memcpy(v.samples->data() + v.lock_offset, v.staging.data(), first);
  if (v.lock_bytes > first) {
    std::memcpy(v.samples->data(), v.staging.data() + first, v.lock_bytes - first);
  }
  v.locked = false;
  return kAudioOk;
}

// Only clears the mark: the samples were never discarded, and LoseBuffers stopped the voice, so it
// stays silent until Play.
AudioResult SoundBuffer::Restore() {
  std::lock_guard<std::mutex> guard(core_->mutex);
  if (!core_->output) return kAudioFailed;
  voice_->lost = false;
  return kAudioOk;
}

// ---- AudioDevice

AudioDevice::AudioDevice(std::shared_ptr<AudioCore> core) : core_(std::move(core)) {}

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioFormat& format, AudioResult* result) {
  if (!ValidFormat(format)) {
    SetResult(result, kAudioBadFormat);
    return nullptr;
  }
  auto core = std::make_shared<AudioCore>();
  core->format = format;
  std::unique_ptr<AudioOutput> output = MakeOutput();
  OpenProblemStorage().clear();
  AudioResult r = output->Start(core.get(), format);
  if (r != kAudioOk) {
    if (OpenProblemStorage().empty())
      NoteAudioOpenProblem(std::string("the ") + output->Name() + " sound output did not start");
    SetResult(result, r);
    return nullptr;
  }
  core->backend = output->Name();
  // The core takes the output only once it has started; on a failed start the local output is
  // destroyed before the core it was given.
  core->output = std::move(output);
  SetResult(result, kAudioOk);
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(core)));
}

AudioDevice::~AudioDevice() {
  std::unique_ptr<AudioOutput> output;
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // With the output gone from the core, Play and Restore on surviving buffers return
    // kAudioFailed.
    output = std::move(core_->output);
    for (auto& v : core_->voices) v->playing = false;
  }
  // Stop outside the lock: the output's thread may be waiting for it.
  if (output) output->Stop();
}

// The output is stopped while the format changes. If the new format does not start, the old one is
// put back and restarted, yet the new format's error is still returned. If that restart fails too,
// the output is dropped and later Play and CreateBuffer calls fail.
AudioResult AudioDevice::SetFormat(const AudioFormat& format) {
  if (!ValidFormat(format)) return kAudioBadFormat;
  if (!core_->output) return kAudioFailed;
  if (format == core_->format) return kAudioOk;
  core_->output->Stop();
  AudioFormat old = core_->format;
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    core_->format = format;
  }
  AudioResult r = core_->output->Start(core_.get(), format);
  if (r == kAudioOk) return kAudioOk;
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    core_->format = old;
  }
  if (core_->output->Start(core_.get(), old) != kAudioOk) {
    std::lock_guard<std::mutex> guard(core_->mutex);
    core_->output.reset();
  }
  return r;
}

AudioFormat AudioDevice::Format() const {
  std::lock_guard<std::mutex> guard(core_->mutex);
  return core_->format;
}

std::uint32_t AudioDevice::OutputBytes() const {
  return core_->output ? core_->output->OutputBytes() : 0;
}

const char* AudioDevice::BackendName() const {
  return core_->backend;
}

std::unique_ptr<SoundBuffer> AudioDevice::CreateBuffer(std::uint32_t bytes,
                                                       const AudioFormat& format,
                                                       AudioResult* result) {
  if (!core_->output) {
    SetResult(result, kAudioFailed);
    return nullptr;
  }
  // The mixer skips voices of another format, so a mismatch is refused here.
  if (!ValidFormat(format) || !(format == Format())) {
    SetResult(result, kAudioBadFormat);
    return nullptr;
  }
  if (bytes == 0 || bytes > kMaxBufferBytes) {
    SetResult(result, kAudioInvalidParam);
    return nullptr;
  }
  auto voice = std::make_shared<AudioVoice>();
  voice->format = format;
  voice->samples = std::make_shared<std::vector<std::uint8_t>>();
  try {
    // Silence: 0 for signed 16-bit, the mid level for unsigned 8-bit.
    voice->samples->assign(bytes, format.bits == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    SetResult(result, kAudioOutOfMemory);
    return nullptr;
  }
  core_->CatchUp();
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    // The voice joins the list only when its samples are filled, so the mixer never meets a
    // half-built one.
    core_->voices.push_back(voice);
  }
  SetResult(result, kAudioOk);
  return std::unique_ptr<SoundBuffer>(new SoundBuffer(core_, std::move(voice)));
}

// The new voice shares the original's samples without copying them but has its own cursor, flags
// and lock. The original's play position and lost mark are not taken over.
std::unique_ptr<SoundBuffer> AudioDevice::Duplicate(const SoundBuffer& original,
                                                    AudioResult* result) {
  if (!core_->output || original.core_ != core_) {
    SetResult(result, core_->output ? kAudioInvalidParam : kAudioFailed);
    return nullptr;
  }
  auto voice = std::make_shared<AudioVoice>();
  core_->CatchUp();
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    voice->samples = original.voice_->samples;
    voice->format = original.voice_->format;
    core_->voices.push_back(voice);
  }
  SetResult(result, kAudioOk);
  return std::unique_ptr<SoundBuffer>(new SoundBuffer(core_, std::move(voice)));
}

// Marks the voices now in the list; each refuses Play and Lock until its own Restore, and buffers
// created later are not affected.
void AudioDevice::LoseBuffers() {
  core_->CatchUp();
  std::lock_guard<std::mutex> guard(core_->mutex);
  for (auto& v : core_->voices) {
    v->lost = true;
    v->playing = false;
  }
}

}  // namespace platform
