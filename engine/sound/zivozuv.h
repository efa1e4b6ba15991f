// The sound mixer.
//
// Sound effects are held by numeric id, each as a buffer of the platform's
// audio device in the mixer's format; every play is a duplicate of that
// buffer (sharing its samples), tracked by a note and released once it has
// finished. Music is streamed: a streaming sound is one looping buffer whose
// halves are refilled through a fill callback while the other half plays.
// The default callback reads a region of a wave file (or of memory) described
// by a _DMStreamingInfo; tracks are switched by swapping that description.
// Poll once per frame. The mixer also keeps a software mixing path (tracks
// and a pre-mix buffer) that nothing drives.
//
// Without a sound card (before InitSoundCard, or when it failed) every sound
// operation does nothing. Failures of CreateSound and AddSoundToArray return
// kNoSound, which is never the id of a sound. Wave-file failures return 1 and
// leave the reason in status().
//
// Everything runs on the main thread; the lock guards the note lists and the
// stream state (the audio device has its own lock for its output thread).
#pragma once

#include <memory>
#include <vector>

#include "base/types.h"
#include "platform/audio.h"
#include "timing/sync.h"

class DiskData;
class MemManager;

// Where a stream's bytes come from.
enum StreamSource : u16 {
  kStreamMemory = 1,
  kStreamFile = 4,  // a game file name, opened for every fill
};

struct _DMStreamingInfo {
  const char* source;  // file name (kStreamFile) or memory (kStreamMemory)
  u32 start;           // bytes into the source where the audio begins
  u32 position;        // bytes already played, relative to start
  u32 length;          // bytes of audio; 0 means no stream (silence)
  u16 flags;           // StreamSource
};

// Fills `bytes` bytes of sound in the mixer's format.
using DMStreamingCallback = void (*)(u8* buffer, u32 bytes, u8 bits, _DMStreamingInfo* info);

// DMSoundFlags.
constexpr u16 kSoundStreaming = 0x400;

struct _DMSound {
  u8* data;  // the mixer's own copy; null for a streaming sound made without
  u32 size;  // bytes
  u16 flags;
  DMStreamingCallback callback;
  _DMStreamingInfo info;  // the stream being played
  platform::SoundBuffer* buffer;
};

// One playing instance.
struct _DMNote {
  platform::SoundBuffer* buffer;  // a duplicate, or a streaming sound's own
  _DMSound* sound;                // streaming notes only
  u16 current_half;               // streaming: the half being played
  u8* data;
  u32 start;
  u32 end;  // size - 1
  u32 position;
  u32 remaining;
  u16 flags;
  u16 track;
  u16 volume;
  u16 pan;
  _DMNote* next;
};

// A track of the software path.
struct _DMTrack {
  _DMNote* first;
  u32 mask;
  u16 number;
  _DMTrack* next;
};

// What LoadWAVE reports.
struct _SOUNDHDR {
  u16 channels;
  u32 samples_per_second;
  u32 data_bytes;
  u32 reserved1;  // 0
  u32 reserved2;  // 0
  u16 reserved3;  // 0
  u16 reserved4;  // 64
  u8* samples;    // null when only the header was read
  u32 file_offset;
  u16 format_tag;  // 1 for PCM
  u16 bits_per_sample;
};

class Zivozuv {
 public:
  static constexpr u32 kNoSound = 0xFFFFFFFF;
  static constexpr StatusCode kNoMemory = 1001;
  static constexpr StatusCode kFileMissing = 1005;
  static constexpr StatusCode kCannotOpen = 1006;
  static constexpr StatusCode kReadFailed = 1007;
  static constexpr StatusCode kNotWave = 2001;
  static constexpr u32 kInitialTableSize = 100;
  static constexpr u32 kTableGrowth = 20;
  static constexpr u32 kInitialNotes = 20;

  explicit Zivozuv(MemManager* memory);
  ~Zivozuv();
  Zivozuv(const Zivozuv&) = delete;
  Zivozuv& operator=(const Zivozuv&) = delete;

  // Opens the audio device in the given format. 1 when it cannot be opened.
  [[nodiscard]] ERRORSTATUS InitSoundCard(void* window, u32 rate, u32 channels, u8 bits);
  // Deletes every sound and closes the device.
  void UninitSoundCard();
  // Channels 1 or 2 and bits 8 or 16, else 1; 1 also when the device refuses
  // the format. The last argument has no effect.
  [[nodiscard]] ERRORSTATUS SetFormat(u32 rate, u32 channels, u8 bits, u32 reserved);
  void AssociateMemMan(MemManager* memory) { memory_ = memory; }
  void SetDefaultVolumes(u16 volume, u16 pan) {
    default_volume_ = volume;
    default_pan_ = pan;
  }

  // Reads a wave file (a game name) through `disk`: its header into *out,
  // and with headerOnly 0 its samples into a block of the mixer's memory
  // system (out->samples; FreeSound releases it). 1 on failure: status() is
  // 1005 missing, 1006 cannot open, 1007 read failed, 2001 not a wave file,
  // 1001 no memory. Without a card: nothing, 0.
  [[nodiscard]] ERRORSTATUS LoadWAVE(DiskData* disk, const char* path, _SOUNDHDR* out,
                                     int headerOnly);
  void FreeSound(_SOUNDHDR* header);
  // Whether a file LoadWAVE read is PCM in the mixer's own rate, channels and
  // bits: the mixer plays every sound in its format, so another one would
  // play at the wrong speed and pitch. True without a card.
  bool PlaysAsItIs(const _SOUNDHDR& header) const;

  // A sound of `size` bytes in the mixer's format, its samples copied from
  // `data` (may be null). A streaming sound (flags 0x400) starts looping at
  // once, filled by `callback` from its copy of `info` (null: no stream).
  // Returns the id, or kNoSound.
  u32 CreateSound(const u8* data, u32 size, u16 flags, DMStreamingCallback callback,
                  const _DMStreamingInfo* info);
  void DeleteSound(u32 id);
  void DeleteAllSounds();
  // The first empty table entry (the table grows by 20 when full); kNoSound
  // without a card or memory.
  u32 AddSoundToArray(_DMSound* sound);
  // Takes a sound out of the table; null for an empty entry or a bad id.
  _DMSound* RemoveSoundFromArray(u32 id);

  // Plays a duplicate of the sound once; a sound asked for again before the
  // next Poll, or beyond kMaxEffectVoices playing effects, is not started. Volume and pan (0xFFFF:
  // the defaults) are recorded with the note; the duplicate plays at the buffer's own level.
  void PlaySound(u32 id, u16 flags, u16 track, u16 volume, u16 pan);
  static constexpr u32 kMaxEffectVoices = 16;
  // CheckForFinishedNotes and CheckForStreaming; always 0.
  int Poll();
  void CheckForFinishedNotes();
  void CheckForStreaming();
  // Refills every streaming buffer whole from its start, so a new stream or
  // a change of the music flag is heard at once and in order.
  void ClearForStreaming();
  // Switches a streaming sound to `info` (null: silence), writing the
  // sound's position back into the description it played before, so that
  // switching back resumes where it stopped. Heard from the next refill.
  void SetNewStream(u32 id, _DMStreamingInfo* info);
  // Every sound's stream position becomes 0, and so does that of every
  // description given to SetNewStream since the last reset (each must live
  // until then or until the mixer goes): every track starts over. The
  // current description is forgotten.
  void ResetStreams();

  _DMNote* GetNewNote();
  void QueueNote(_DMNote* note);
  [[nodiscard]] ERRORSTATUS SetTrack() { return 0; }

  // The software path (kept; the game does not drive it).
  [[nodiscard]] ERRORSTATUS InitTracks(u8 n);
  void UninitTracks();
  void PlaySound(const void* data, u32 start, u32 end, u16 flags, u16 track, u16 volume, u16 pan);
  // Moves the queued notes onto tracks; 0 when the lock was busy, else 1.
  int QueueNewNotes();
  void FillPreMix();
  // Writes the pre-mix into the device's primary buffer (8-bit output
  // only); 1 when that buffer cannot be locked, else 0.
  [[nodiscard]] int MixInPreMix();

  // State, for the game's diagnostics and for tests.
  u32 ready() const { return ready_; }
  StatusCode status() const { return status_; }
  u32 table_size() const { return table_size_; }
  const _DMSound* sound(u32 id) const { return id < table_size_ ? table_[id] : nullptr; }
  const _DMNote* active_notes() const { return active_; }
  const _DMNote* free_notes() const { return free_; }
  const _DMTrack* tracks() const { return tracks_; }
  const u16* premix() const { return premix_; }
  u32 premix_count() const { return premix_count_; }
  u16 bias() const { return bias_; }
  u16 clip_max() const { return clip_max_; }
  u16 clip_min() const { return clip_min_; }
  u16 bias_offset() const { return bias_offset_; }
  u16 frame_bytes() const { return frame_bytes_; }
  platform::AudioDevice* device() const { return device_.get(); }

 private:
  bool HasCard() const;
  platform::AudioFormat Format() const;
  void FreeNote(_DMNote* note);
  // Locks part of a buffer, restoring it once when it was lost.
  [[nodiscard]] bool LockBuffer(platform::SoundBuffer* buffer, u32 offset, u32 bytes,
                                platform::AudioLock* lock);
  void Refill(_DMNote* note, u32 offset, u32 bytes);
  void FreeSoundRecord(_DMSound* sound);
  [[nodiscard]] ERRORSTATUS WaveFailed(StatusCode code);

  MemManager* memory_;
  u32 ready_ = 0;
  u32 rate_ = 22050;
  u32 channels_ = 1;
  u8 bits_ = 16;
  u8 track_exponent_ = 0;
  u16 clip_max_ = 0;
  u16 bias_ = 0;
  u16 clip_min_ = 0;
  u16 bias_offset_ = 0;
  _DMTrack* tracks_ = nullptr;
  u16* premix_ = nullptr;
  u32 premix_count_ = 0;
  u32 premix_bytes_ = 0;
  u32 write_offset_ = 0;
  u32 write_size_ = 0;
  MutexSem lock_;
  _DMNote* active_ = nullptr;  // newest first
  _DMNote* free_ = nullptr;
  u16 frame_bytes_ = 2;
  StatusCode status_ = 0;
  u16 default_volume_ = 0;
  u16 default_pan_ = 0;
  _DMSound** table_ = nullptr;
  u32 table_size_ = 0;
  std::unique_ptr<platform::AudioDevice> device_;
  std::unique_ptr<platform::SoundBuffer> primary_;
  u32 primary_bytes_ = 0;
  // The sounds started since the last Poll: each starts once a frame.
  std::vector<u32> started_;
};

// Music on or off (off: the streams' callbacks write silence) and effects on
// or off. Both become 1 when a sound card is set up.
void SetStreamingEnabled(u32 on);
u32 StreamingEnabled();
void SetSoundsEnabled(u32 on);

// Fills `bytes` from the stream `info` describes, looping over its region:
// from memory (kStreamMemory) or from the named file, opened for this call
// (kStreamFile). Silence (16-bit 0, 8-bit 0x80) when there is no card, music
// is off, the length is 0, the source is neither, the file cannot be opened,
// or the file ends before the region does.
void DefaultStreamingCallback(u8* buffer, u32 bytes, u8 bits, _DMStreamingInfo* info);
