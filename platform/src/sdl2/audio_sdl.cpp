// SDL audio: the device's callback mixes every playing buffer under the
// core's lock, so the play cursors move in real time.
#include <SDL.h>

#include <cstring>
#include <string>

#include "../common/audio_internal.h"

namespace platform {
namespace {

// Opens an SDL playback device in the requested format and lets SDL pull the sound: Start stores
// the core and its block size, then unpauses the device, and from then on SDL runs Callback on its
// own thread for each buffer. Callback holds the core's mutex while it mixes. Stop closes the
// device before it gives up the subsystem.
constexpr Uint16 kCallbackFrames = 512;

class SdlOutput : public AudioOutput {
 public:
  ~SdlOutput() override { Stop(); }

  AudioResult Start(AudioCore* core, const AudioFormat& format) override {
    // SDL counts subsystem starts, so the flag keeps one init matched by one quit, even when Start
    // is tried again after a failed open.
    if (!subsystem_) {
      // SIGTERM and SIGINT stay the program's (platform/window.h).
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failed("SDL's sound system did not start");
      subsystem_ = true;
    }
    // Set before the device opens, because Callback reads both from the audio thread.
    core_ = core;
    block_ = format.BlockAlign();
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(format.rate);
    want.format = format.bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kCallbackFrames;
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to what the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return Failed("the sound device could not be opened");
    // The buffer size in bytes as SDL worked it out: 512 frames of 16-bit stereo are 512 * 4 =
    // 2048.
    output_bytes_ = have.size;
    // A newly opened device is paused and asks for no sound until this call.
    SDL_PauseAudioDevice(device_, 0);
    return kAudioOk;
  }

  void Stop() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // waits for a running callback
      device_ = 0;
    }
    if (subsystem_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }

  const char* Name() const override { return "sdl2"; }
  std::uint32_t OutputBytes() const override { return output_bytes_; }

 private:
  static AudioResult Failed(const char* what) {
    const char* why = SDL_GetError();
    NoteAudioOpenProblem(std::string(what) + (why && *why ? std::string(" (") + why + ")" : ""));
    return kAudioFailed;
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlOutput*>(userdata);
    // Whole frames only: 2050 bytes at 4 per frame give 512, with 2 bytes left over.
    const auto frames = static_cast<std::uint32_t>(len) / self->block_;
    std::lock_guard<std::mutex> guard(self->core_->mutex);
    self->core_->MixLocked(stream, frames);
    const std::uint32_t rest = static_cast<std::uint32_t>(len) - frames * self->block_;
    if (rest) std::memset(stream + frames * self->block_, 0, rest);
  }

  AudioCore* core_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  std::uint32_t block_ = 2;
  std::uint32_t output_bytes_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
  return std::make_unique<SdlOutput>();
}

}  // namespace platform
