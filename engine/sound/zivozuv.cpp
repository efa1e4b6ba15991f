/*
 * Plays sound effects and streamed music through the platform's audio device and loads wave files
 * for them. A sound owns a copy of its samples and a device buffer; an effect plays on a duplicate
 * of that buffer carried by a note, while a streaming sound loops its own buffer, refilled by
 * halves through a callback. Poll drives both, freeing finished notes and refilling halves.
 * InitSoundCard has to succeed before sounds can be created. A separate software path queues notes
 * on tracks, sums them in a premix and writes that to primary_. Notes are recycled through free_.
 */
#include "sound/zivozuv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/disk_data.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "platform/file.h"
#include "sound/wave.h"

namespace {

// Module-wide switches, as the game's options set them.
u32 g_card_present = 0;
// While 0, DefaultStreamingCallback delivers silence; the stream's buffer goes on looping and its
// position stands still.
u32 g_streaming_enabled = 0;
// While 0, both forms of PlaySound return before they take a note. Streams are not affected.
u32 g_sounds_enabled = 0;
// The description the music sound plays now, to write its position back.
_DMStreamingInfo* g_current_stream = nullptr;
// Every description given since the last reset: a reset starts each of
// them over, not only the one playing, or the next game resumes a track
// where the last game left it.
std::vector<_DMStreamingInfo*> g_given_streams;

// A track with no note adds this to a premix sample. Four idle tracks add up to 54272, the bias_
// that InitTracks works out for four tracks.
constexpr u16 kPremixSilence = 13568;

const char* AudioErrorName(platform::AudioResult r) {
  switch (r) {
    case platform::kAudioUnsupported:
      return "DSERR_UNSUPPORTED";
    case platform::kAudioOutOfMemory:
      return "DSERR_OUTOFMEMORY";
    case platform::kAudioInvalidParam:
      return "DSERR_INVALIDPARAM";
    case platform::kAudioBadFormat:
      return "DSERR_BADFORMAT";
    case platform::kAudioInvalidCall:
      return "DSERR_INVALIDCALL";
    default:
      return nullptr;
  }
}

// "Error with <what>: Error Code %d", then the error's name when it has one.
void ReportAudioError(const char* what, platform::AudioResult r, bool with_name) {
  DebugMessage(FormatDebugText("Error with %s: Error Code %d", what, static_cast<int>(r & 0xFFFF)));
  const char* name = with_name ? AudioErrorName(r) : nullptr;
  if (name) DebugMessage(name);
}

void FillSilence(u8* buffer, u32 bytes, u8 bits) {
  // 8-bit PCM is unsigned with its middle at 0x80; 16-bit PCM is signed with its middle at 0.
  std::memset(buffer, bits == 8 ? 0x80 : 0, bytes);
}

// Reads a wave file through an open file of the platform layer.
class FileWaveSource : public WaveSource {
 public:
  // The file is borrowed: it must stay open while the source is used, and whoever opened it closes
  // it.
  explicit FileWaveSource(platform::File* file) : file_(file) {}
  u64 Size() override {
    std::int64_t n = file_->Length();
    // A failed length query counts as an empty file, which ReadWaveHeader answers with
    // kWaveNotWave.
    return n < 0 ? 0 : static_cast<u64>(n);
  }
  bool ReadAt(u64 offset, void* out, u32 n) override {
    if (!file_->Seek(static_cast<std::int64_t>(offset))) return false;
    return file_->Read(out, n) == n;
  }

 private:
  platform::File* file_;
};

// Removes `note` from the list starting at *head; true when it was there.
bool Unlink(_DMNote** head, _DMNote* note) {
  // p points at the link that leads to the current note, so taking out the head needs no case of
  // its own.
  for (_DMNote** p = head; *p; p = &(*p)->next) {
    if (*p == note) {
      *p = note->next;
      note->next = nullptr;
      return true;
    }
  }
  return false;
}

}  // namespace

void SetStreamingEnabled(u32 on) {
  g_streaming_enabled = on;
}

u32 StreamingEnabled() {
  return g_streaming_enabled;
}

void SetSoundsEnabled(u32 on) {
  g_sounds_enabled = on;
}

// Fills the buffer with the next bytes of the region that begins at info->start, going round to
// its beginning at the end. The position is relative to start and is kept in *info, so the next
// call goes on where this one stopped. Without a card the buffer is left as it is; with nothing to
// play it gets silence.
void DefaultStreamingCallback(u8* buffer, u32 bytes, u8 bits, _DMStreamingInfo* info) {
  if (!g_card_present || !buffer) return;
  if (!g_streaming_enabled || !info || info->length == 0 || !info->source ||
      !(info->flags & (kStreamMemory | kStreamFile))) {
    FillSilence(buffer, bytes, bits);
    return;
  }
  if (info->position >= info->length) info->position = 0;
  // When both flags are set, memory wins over the file.
  if (info->flags & kStreamMemory) {
    const u8* source = reinterpret_cast<const u8*>(info->source) + info->start;
    // One request may cross the end of the region, or go round it several times. With length 1000,
    // position 900 and 300 bytes wanted, it copies 100, returns to 0, copies 200 and leaves the
    // position at 200.
    for (u32 done = 0; done < bytes;) {
      const u32 n = std::min(info->length - info->position, bytes - done);
      std::memcpy(buffer + done, source + info->position, n);
      done += n;
      info->position += n;
      if (info->position >= info->length) info->position = 0;
    }
    return;
  }
  platform::File file;
  if (!file.Open(info->source, platform::FileMode::kRead)) {
    FillSilence(buffer, bytes, bits);
    return;
  }
  for (u32 done = 0; done < bytes;) {
    const u32 n = std::min(info->length - info->position, bytes - done);
    const std::int64_t at = static_cast<std::int64_t>(info->start) + info->position;
    // A failed seek counts as nothing read, so it ends in the silence below like a short read.
    const std::size_t got = file.Seek(at) ? file.Read(buffer + done, n) : 0;
    done += static_cast<u32>(got);
    info->position += static_cast<u32>(got);
    if (got < n) {
      // The file ends before the region it claims: the rest is silence.
      FillSilence(buffer + done, bytes - done, bits);
      break;
    }
    if (info->position >= info->length) info->position = 0;
  }
}

// ---- set-up

Zivozuv::Zivozuv(MemManager* memory) : memory_(memory) {
  if (!memory_) return;
  // A stock of notes made ahead. When memory runs out the stock is just smaller, since GetNewNote
  // allocates one whenever the free list is empty.
  for (u32 i = 0; i < kInitialNotes; ++i) {
    _DMNote* note = nullptr;
    if (memory_->Allocate(&note, sizeof(_DMNote)) != kOk) break;
    std::memset(note, 0, sizeof *note);
    note->next = free_;
    free_ = note;
  }
  if (memory_->Allocate(&table_, kInitialTableSize * sizeof(_DMSound*)) == kOk) {
    std::memset(table_, 0, kInitialTableSize * sizeof(_DMSound*));
    table_size_ = kInitialTableSize;
  }
}

// The order matters: DeleteAllSounds and UninitTracks both put notes back on free_, so they run
// before that list is released, and the buffers of sounds and duplicates are deleted while the
// device that made them still exists.
Zivozuv::~Zivozuv() {
  // The descriptions are the caller's and may go with the mixer.
  g_given_streams.clear();
  g_current_stream = nullptr;
  DeleteAllSounds();
  UninitTracks();
  while (free_) {
    _DMNote* note = free_;
    free_ = note->next;
    memory_->Free(&note);
  }
  while (active_) {
    _DMNote* note = active_;
    active_ = note->next;
    if (!note->sound) delete note->buffer;  // a duplicate still playing
    memory_->Free(&note);
  }
  if (memory_) {
    memory_->Free(&table_);
    memory_->Free(&premix_);
  }
  primary_.reset();
  device_.reset();
}

bool Zivozuv::HasCard() const {
  // Both tests are needed: the flag is shared by the module and stays set after UninitSoundCard,
  // while device_ belongs to this object and is gone by then.
  return g_card_present && device_ != nullptr;
}

platform::AudioFormat Zivozuv::Format() const {
  return {rate_, static_cast<u16>(channels_), bits_};
}

ERRORSTATUS Zivozuv::InitSoundCard(void* /*window*/, u32 rate, u32 channels, u8 bits) {
  // Cleared before the device is opened, so a failed open leaves the state of a machine without a
  // card.
  ready_ = 0;
  g_card_present = 0;
  primary_.reset();
  device_.reset();
  platform::AudioResult r = platform::kAudioOk;
  // The device starts in the default format; SetFormat then sets the asked one.
  device_ = platform::AudioDevice::Open(platform::AudioFormat{}, &r);
  if (!device_) {
    ReportAudioError("CreateSoundBuffer", r, true);
    return kFailed;
  }
  // A refused format leaves the device in the one it opened with.
  (void)SetFormat(rate, channels, bits, 0);
  ready_ = 1;
  g_card_present = 1;
  // Both switches go on at each successful start, whatever they were before, so an option that
  // turns one off has to be applied after this call.
  g_streaming_enabled = 1;
  g_sounds_enabled = 1;
  return kOk;
}

void Zivozuv::UninitSoundCard() {
  if (!ready_) return;
  // Has to come before ready_ and device_ are cleared: DeleteSound does nothing once ready_ is 0,
  // and RemoveSoundFromArray needs the card.
  DeleteAllSounds();
  ready_ = 0;
  primary_.reset();
  device_.reset();
}

ERRORSTATUS Zivozuv::SetFormat(u32 rate, u32 channels, u8 bits, u32 /*reserved*/) {
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return kFailed;
  if (!device_) return kFailed;
  const platform::AudioFormat format{rate, static_cast<u16>(channels), bits};
  platform::AudioResult r = device_->SetFormat(format);
  if (r != platform::kAudioOk) {
    ReportAudioError("SetFormat", r, false);
    return kFailed;
  }
  primary_bytes_ = device_->OutputBytes();
  if (primary_bytes_ == 0) {
    DebugMessage(FormatDebugText("Error with GetCaps: Error Code %d", 1));
    return kFailed;
  }
  // 4 when the output size is a multiple of 4, else 2. An output of 4096 bytes gives a premix of
  // 1024 entries, which take 2048 bytes as each is a u16.
  frame_bytes_ = primary_bytes_ % 4 ? 2 : 4;
  rate_ = rate;
  channels_ = channels;
  bits_ = bits;
  // The software path writes into this stand-in for the device's own buffer.
  primary_ = device_->CreateBuffer(primary_bytes_, format, nullptr);
  write_offset_ = 0;
  write_size_ = primary_bytes_;
  if (memory_) memory_->Free(&premix_);
  // The counts drop to 0 before the new block is asked for, so a failed allocation leaves no size
  // behind for a premix that is gone.
  premix_count_ = 0;
  premix_bytes_ = 0;
  const u32 count = primary_bytes_ / frame_bytes_;
  if (!memory_ || memory_->Allocate(&premix_, count * 2) != kOk) return kFailed;
  std::memset(premix_, 0, count * 2);
  premix_count_ = count;
  premix_bytes_ = count * 2;
  return kOk;
}

// ---- wave files

ERRORSTATUS Zivozuv::WaveFailed(StatusCode code) {
  // Keeps the reason in status_, as the return value says only that it failed.
  status_ = code;
  return kFailed;
}

// Reads a wave file's header and, unless headerOnly is set, its samples into a block of the memory
// system. On success the caller owns out->samples and gives it back through FreeSound; it is null
// for a header alone or for an empty data chunk. Without a card the call succeeds and leaves *out
// untouched, so the caller has to set it up beforehand.
ERRORSTATUS Zivozuv::LoadWAVE(DiskData* disk, const char* path, _SOUNDHDR* out, int headerOnly) {
  if (!HasCard()) return kOk;
  if (!disk || !path || !out) return WaveFailed(kCannotOpen);
  if (!DiskData::FileExist(path)) return WaveFailed(kFileMissing);
  platform::File* file = nullptr;
  if (disk->OpenFileR(path, &file) != kOk) return WaveFailed(kCannotOpen);
  FileWaveSource source(file);
  WaveInfo info;
  StatusCode status = ReadWaveHeader(source, &info);
  u8* samples = nullptr;
  // From here on a failure is only noted in status, so that the file is closed on each path before
  // the function returns.
  if (status == 0 && !headerOnly && info.data_bytes > 0) {
    if (!memory_ || memory_->Allocate(&samples, info.data_bytes) != kOk) {
      status = kNoMemory;
    } else if (!source.ReadAt(info.data_offset, samples, info.data_bytes)) {
      memory_->Free(&samples);
      status = kReadFailed;
    }
  }
  (void)disk->CloseFile(&file);  // only read
  // *out is written only past this point; a failed load leaves it as it was.
  if (status != 0) return WaveFailed(status);
  out->channels = info.channels;
  out->samples_per_second = info.samples_per_second;
  out->data_bytes = info.data_bytes;
  out->reserved1 = 0;
  out->reserved2 = 0;
  out->reserved3 = 0;
  out->reserved4 = 64;
  out->samples = samples;
  out->file_offset = info.data_offset;
  out->format_tag = info.format_tag;
  out->bits_per_sample = info.bits_per_sample;
  return kOk;
}

bool Zivozuv::PlaysAsItIs(const _SOUNDHDR& header) const {
  // With no card there is no output format to differ from.
  if (!HasCard()) return true;
  // Format tag 1 is PCM; the other three fields must equal the output format, since CreateSound
  // makes its buffers in that format whatever the samples are.
  return header.format_tag == 1 && header.channels == channels_ &&
         header.samples_per_second == rate_ && header.bits_per_sample == bits_;
}

void Zivozuv::FreeSound(_SOUNDHDR* header) {
  // Also after UninitSoundCard: the game frees its headers after closing the
  // card, and the blocks belong to our memory system either way.
  if (header && header->samples && memory_) memory_->Free(&header->samples);
}

// ---- sounds

u32 Zivozuv::AddSoundToArray(_DMSound* sound) {
  if (!HasCard() || !memory_) return kNoSound;
  // The lowest empty slot is taken, so an id is used again after DeleteSound, and an old id kept
  // by a caller may then name another sound.
  for (u32 i = 0; i < table_size_; ++i) {
    if (!table_[i]) {
      table_[i] = sound;
      return i;
    }
  }
  // No slot is free: the table moves to a larger block with the entries at the same indexes, so
  // ids already given out stay valid. The new sound gets the first added slot, whose index is the
  // old size. If the allocation fails the old table remains in use.
  const u32 grown = table_size_ + kTableGrowth;
  _DMSound** table = nullptr;
  if (memory_->Allocate(&table, grown * sizeof(_DMSound*)) != kOk) return kNoSound;
  std::memset(table, 0, grown * sizeof(_DMSound*));
  if (table_size_) std::memcpy(table, table_, table_size_ * sizeof(_DMSound*));
  memory_->Free(&table_);
  table_ = table;
  const u32 id = table_size_;
  table_size_ = grown;
  table_[id] = sound;
  return id;
}

// Only empties the slot; the caller then owns the record and has to pass it to FreeSoundRecord.
_DMSound* Zivozuv::RemoveSoundFromArray(u32 id) {
  if (!HasCard() || id >= table_size_) return nullptr;
  _DMSound* sound = table_[id];
  table_[id] = nullptr;
  return sound;
}

void Zivozuv::FreeSoundRecord(_DMSound* sound) {
  // The record is a plain memory block for which no destructor runs, so the buffer it owns is
  // deleted by hand before the block goes.
  delete sound->buffer;
  sound->buffer = nullptr;
  memory_->Free(&sound->data);
  memory_->Free(&sound);
}

bool Zivozuv::LockBuffer(platform::SoundBuffer* buffer, u32 offset, u32 bytes,
                         platform::AudioLock* lock) {
  platform::AudioResult r = buffer->Lock(offset, bytes, lock);
  // A lost buffer is restored and locked once more; a second failure is left to the caller.
  if (r == platform::kAudioBufferLost) {
    buffer->Restore();
    r = buffer->Lock(offset, bytes, lock);
  }
  return r == platform::kAudioOk;
}

// Makes a sound and returns its id, or kNoSound with everything undone. A plain sound waits for
// PlaySound; a streaming one gets a note, is filled once through the callback and starts looping
// at once.
u32 Zivozuv::CreateSound(const u8* data, u32 size, u16 flags, DMStreamingCallback callback,
                         const _DMStreamingInfo* info) {
  if (!HasCard() || !memory_) return kNoSound;
  _DMSound* sound = nullptr;
  if (memory_->Allocate(&sound, sizeof(_DMSound)) != kOk) return kNoSound;
  std::memset(sound, 0, sizeof *sound);
  sound->flags = flags;
  sound->size = size;
  if (data && size) {
    if (memory_->Allocate(&sound->data, size) != kOk) {
      memory_->Free(&sound);
      return kNoSound;
    }
    // The samples are copied, so the caller may free its own block after the call.
    std::memcpy(sound->data, data, size);
  }
  const u32 id = AddSoundToArray(sound);
  if (id == kNoSound) {
    FreeSoundRecord(sound);
    return kNoSound;
  }
  platform::AudioResult r = platform::kAudioOk;
  std::unique_ptr<platform::SoundBuffer> buffer = device_->CreateBuffer(size, Format(), &r);
  if (!buffer) {
    // A sound without a buffer could never play: give the id back.
    ReportAudioError("CreateSoundBuffer", r, true);
    RemoveSoundFromArray(id);
    FreeSoundRecord(sound);
    return kNoSound;
  }
  // The record holds a raw pointer, so ownership passes to it here and ends in FreeSoundRecord.
  sound->buffer = buffer.release();
  const bool streaming = flags & kSoundStreaming;
  if (streaming) {
    sound->callback = callback;
    if (info) sound->info = *info;
    sound->info.source = info ? info->source : nullptr;
    _DMNote* note = GetNewNote();
    if (note) {
      note->buffer = sound->buffer;
      // A note with its sound set is a stream that shares the sound's buffer.
      // CheckForFinishedNotes and the voice count in PlaySound pass over it on that account, and
      // the destructor does not delete its buffer.
      note->sound = sound;
      note->flags = flags;
      note->volume = default_volume_;
      note->pan = default_pan_;
      note->start = 0;
      // Index of the last byte, not one past it; CheckForStreaming adds the 1 back.
      note->end = size - 1;
      note->remaining = size;
      QueueNote(note);
    }
  }
  platform::AudioLock lock;
  if (LockBuffer(sound->buffer, 0, 0, &lock)) {
    if (streaming) {
      if (sound->callback) sound->callback(lock.first, lock.first_bytes, bits_, &sound->info);
    } else if (sound->data) {
      std::memcpy(lock.first, sound->data, lock.first_bytes);
    }
    sound->buffer->Unlock(lock);
  }
  // Started only after the first fill, so the loop begins on the stream's own data.
  if (streaming) sound->buffer->Play(true);
  return id;
}

void Zivozuv::DeleteSound(u32 id) {
  if (!ready_) return;
  _DMSound* sound = RemoveSoundFromArray(id);
  if (!sound) return;
  // The stream's note points at the buffer about to be deleted, so it leaves the active list
  // first; otherwise the next CheckForStreaming would read a dead buffer.
  if ((sound->flags & kSoundStreaming) && sound->buffer) {
    sound->buffer->Stop();
    lock_.Request();
    for (_DMNote* note = active_; note;) {
      // Taken before FreeNote, which links the note into the free list and so overwrites its next.
      _DMNote* next = note->next;
      if (note->buffer == sound->buffer) FreeNote(note);
      note = next;
    }
    lock_.Release();
  }
  FreeSoundRecord(sound);
}

void Zivozuv::DeleteAllSounds() {
  for (u32 id = 0; id < table_size_; ++id) {
    if (table_[id]) DeleteSound(id);
  }
}

// ---- notes

_DMNote* Zivozuv::GetNewNote() {
  if (!HasCard() || !memory_) return nullptr;
  _DMNote* note = free_;
  if (note) {
    free_ = note->next;
  } else if (memory_->Allocate(&note, sizeof(_DMNote)) != kOk) {
    return nullptr;
  }
  // A recycled note still holds its last use. Clearing it makes sound and buffer null, which other
  // methods read as the kind of note it is.
  std::memset(note, 0, sizeof *note);
  return note;
}

void Zivozuv::QueueNote(_DMNote* note) {
  lock_.Request();
  note->next = active_;
  active_ = note;
  lock_.Release();
}

// Moves an active note to the free list. Caller holds the lock.
void Zivozuv::FreeNote(_DMNote* note) {
  Unlink(&active_, note);
  note->next = free_;
  free_ = note;
}

// Starts one effect on a duplicate of the sound's buffer, so different effects overlap and the
// original stays unplayed. A volume or pan of 0xFFFF asks for the default. Requests past the
// limits below are dropped without a message.
void Zivozuv::PlaySound(u32 id, u16 flags, u16 track, u16 volume, u16 pan) {
  if (!HasCard() || !g_sounds_enabled || id >= table_size_) return;
  _DMSound* sound = table_[id];
  if (!sound || !sound->buffer) return;
  if (volume == 0xFFFF) volume = default_volume_;
  if (pan == 0xFFFF) pan = default_pan_;
  // A flood of requests must neither stack one sample nor take the machine.
  for (u32 started : started_)
    if (started == id) return;
  // Counts the effects alone: streams have a sound, and notes of the software path have no buffer.
  u32 voices = 0;
  for (const _DMNote* n = active_; n; n = n->next)
    if (!n->sound && n->buffer) ++voices;
  if (voices >= kMaxEffectVoices) return;
  // Noted before the duplicate is made, so an id that fails here is not tried again until Poll
  // clears the list.
  started_.push_back(id);
  platform::AudioResult r = platform::kAudioOk;
  std::unique_ptr<platform::SoundBuffer> duplicate = device_->Duplicate(*sound->buffer, &r);
  if (!duplicate) {
    ReportAudioError("DuplicateSoundBuffer", r, true);
    return;
  }
  _DMNote* note = GetNewNote();
  // The duplicate still belongs to the unique_ptr here, so leaving now deletes it; the note takes
  // it over only on the next line.
  if (!note) return;
  note->buffer = duplicate.release();
  note->data = sound->data;
  note->flags = flags;
  note->track = track;
  note->volume = volume;
  note->pan = pan;
  note->start = 0;
  note->end = sound->size - 1;
  note->remaining = sound->size;
  QueueNote(note);
  // A note whose play fails is released by the next CheckForFinishedNotes.
  r = note->buffer->Play(false);
  if (r != platform::kAudioOk) ReportAudioError("DirectSound::Play", r, false);
}

// Needed regularly: a stream must be seen at least once in each half buffer of playing time, or an
// old half is heard again. Clearing started_ also lets each sound id start once more.
int Zivozuv::Poll() {
  started_.clear();
  if (ready_) {
    CheckForFinishedNotes();
    CheckForStreaming();
  }
  return 0;
}

void Zivozuv::CheckForFinishedNotes() {
  lock_.Request();
  for (_DMNote* note = active_; note;) {
    _DMNote* next = note->next;
    // The note owns its duplicate, so the buffer is deleted before the note goes back to the free
    // list.
    if (!note->sound && note->buffer && !(note->buffer->Status() & platform::kSoundPlaying)) {
      delete note->buffer;
      note->buffer = nullptr;
      FreeNote(note);
    }
    note = next;
  }
  lock_.Release();
}

// Expects a note with a sound. When the lock fails, the old samples stay in that part of the
// buffer and are heard again.
void Zivozuv::Refill(_DMNote* note, u32 offset, u32 bytes) {
  _DMSound* sound = note->sound;
  platform::AudioLock lock;
  if (!LockBuffer(note->buffer, offset, bytes, &lock)) return;
  if (sound->callback) sound->callback(lock.first, lock.first_bytes, bits_, &sound->info);
  note->buffer->Unlock(lock);
}

// Refills the half that is not playing, once each time the cursor changes halves. With a buffer of
// 8000 bytes and the cursor at 4100, the second half is playing, so bytes 0 to 3999 receive the
// next data.
void Zivozuv::CheckForStreaming() {
  lock_.Request();
  for (_DMNote* note = active_; note; note = note->next) {
    if (!note->sound || !note->buffer) continue;
    const u32 n = note->end + 1;
    const u32 half = n / 2;
    // A buffer of one byte has no halves, and the division below would be by zero.
    if (half == 0) continue;
    u32 playing = note->buffer->PlayCursor() / half;
    if (playing > 1) playing = 1;  // the odd last byte belongs to the second half
    // Still in the same half as at the last look; another refill would overwrite data not yet
    // heard and move the stream ahead.
    if (playing == note->current_half) continue;
    note->current_half = static_cast<u16>(playing);
    if (playing == 0) {
      Refill(note, half, n - half);
    } else {
      Refill(note, 0, half);
    }
  }
  lock_.Release();
}

// Replaces the whole buffer at once. SetNewStream changes only the description, so without this
// call the rest of the old track in the buffer is heard before the new one.
void Zivozuv::ClearForStreaming() {
  if (!HasCard()) return;
  lock_.Request();
  for (_DMNote* note = active_; note; note = note->next) {
    if (!note->sound || !note->buffer || !note->sound->callback) continue;
    // The stream starts again at the buffer's start, so it plays in order.
    const u32 n = note->end + 1;
    const u32 half = n / 2;
    note->buffer->SetPlayCursor(0);
    note->current_half = 0;
    // First half before second, because each refill moves the stream's position on. For a one-byte
    // buffer half is 0, and the call after this one covers it.
    if (half) Refill(note, 0, half);
    Refill(note, half, n - half);
  }
  lock_.Release();
}

// Points a streaming sound at another description. The sound plays from its own copy, so the
// caller's struct learns the position only when it is written back here. The caller has to keep
// the struct alive until ResetStreams or the destructor, as its address is kept.
void Zivozuv::SetNewStream(u32 id, _DMStreamingInfo* info) {
  if (!HasCard() || id >= table_size_ || !table_[id]) return;
  _DMSound* sound = table_[id];
  lock_.Request();
  // Comes before the copy, so that giving the description already playing goes on from its live
  // position and not from an old one.
  if (g_current_stream) g_current_stream->position = sound->info.position;
  if (info) {
    sound->info = *info;
    g_current_stream = info;
    if (std::find(g_given_streams.begin(), g_given_streams.end(), info) == g_given_streams.end())
      g_given_streams.push_back(info);
  } else {
    std::memset(&sound->info, 0, sizeof sound->info);
  }
  lock_.Release();
}

void Zivozuv::ResetStreams() {
  lock_.Request();
  for (u32 id = 0; id < table_size_; ++id) {
    // The sounds' copies are reset as well as the callers' descriptions, else the next write-back
    // would bring the old position back.
    if (table_[id]) table_[id]->info.position = 0;
  }
  for (_DMStreamingInfo* info : g_given_streams) info->position = 0;
  // No address is kept past this point, so the callers may then drop their descriptions.
  g_given_streams.clear();
  g_current_stream = nullptr;
  lock_.Release();
}

// ---- software path

ERRORSTATUS Zivozuv::InitTracks(u8 n) {
  if (!ready_ || !memory_) return kFailed;
  UninitTracks();
  // Finds the largest power of two not above n: for 6 the exponent is 2 and 4 tracks are made. For
  // 0 or 1 it is one track.
  u8 exponent = 0;
  while ((2u << exponent) <= n) ++exponent;
  const u32 count = 1u << exponent;
  track_exponent_ = exponent;
  // The list runs from the highest number down.
  for (u32 number = 1; number <= count; ++number) {
    _DMTrack* track = nullptr;
    if (memory_->Allocate(&track, sizeof(_DMTrack)) != kOk) return kFailed;
    track->first = nullptr;
    // A note without a track number is placed only if its flags share a bit with this mask. The
    // mask is the same on each track, so a note with none of these bits set is dropped by
    // QueueNewNotes.
    track->mask = 0xF0;
    track->number = static_cast<u16>(number);
    track->next = tracks_;
    tracks_ = track;
  }
  // These four depend on the number of tracks. For 2 tracks bias_ is 27136, the limits are 27263
  // and 27009, and bias_offset_ is 13568.
  bias_ = static_cast<u16>(count * kPremixSilence);
  clip_max_ = static_cast<u16>(bias_ + 127);
  clip_min_ = static_cast<u16>(bias_ - 127);
  bias_offset_ = static_cast<u16>(bias_ - kPremixSilence);
  for (u32 i = 0; i < premix_count_; ++i) premix_[i] = bias_;
  return kOk;
}

void Zivozuv::UninitTracks() {
  while (tracks_) {
    _DMTrack* track = tracks_;
    tracks_ = track->next;
    // Notes still on the track go back to the free list.
    while (track->first) {
      _DMNote* note = track->first;
      track->first = note->next;
      note->next = free_;
      free_ = note;
    }
    memory_->Free(&track);
  }
}

// Queues part of a sample block for the software path. Both start and end are played, so 100 to
// 199 makes 100 bytes. The data is not copied and has to outlive the note, which takes neither a
// sound nor a buffer.
void Zivozuv::PlaySound(const void* data, u32 start, u32 end, u16 flags, u16 track, u16 volume,
                        u16 pan) {
  if (!HasCard() || !g_sounds_enabled || !data || end < start) return;
  _DMNote* note = GetNewNote();
  if (!note) return;
  note->data = static_cast<u8*>(const_cast<void*>(data));
  note->start = start;
  note->end = end;
  note->position = start;
  note->remaining = end - start + 1;
  note->flags = flags;
  note->track = track;
  note->volume = volume == 0xFFFF ? default_volume_ : volume;
  note->pan = pan == 0xFFFF ? default_pan_ : pan;
  QueueNote(note);
}

int Zivozuv::QueueNewNotes() {
  // Does not wait for the lock: when it is held, 0 is returned and the notes stay queued for a
  // later call.
  if (!lock_.RequestIfFree()) return 0;
  while (active_) {
    _DMNote* note = active_;
    active_ = note->next;
    note->next = nullptr;
    _DMTrack* target = nullptr;
    bool first = false;
    // A note that names a track goes there or nowhere. It starts an idle track or waits behind the
    // notes present, unless the first of them has flag 1: that one repeats for good, so a note
    // behind it would never be heard.
    if (note->track) {
      for (_DMTrack* t = tracks_; t; t = t->next) {
        if (t->number != note->track) continue;
        if (!t->first) {
          target = t;
          first = true;
        } else if (!(t->first->flags & 1)) {
          target = t;
        }
        break;
      }
    } else {
      // Any track will do: idle ones are tried first, then busy ones whose first note does not
      // repeat. Both searches begin at the highest track number.
      for (_DMTrack* t = tracks_; t && !target; t = t->next) {
        if (!t->first && (t->mask & note->flags)) {
          target = t;
          first = true;
        }
      }
      for (_DMTrack* t = tracks_; t && !target; t = t->next) {
        if ((t->mask & note->flags) && t->first && !(t->first->flags & 1)) target = t;
      }
    }
    if (!target) {
      // Fits nowhere: dropped.
      note->next = free_;
      free_ = note;
      continue;
    }
    if (first) {
      note->flags |= 0x100;
      target->first = note;
    } else {
      // Added at the tail, so notes already waiting on the track are played first.
      _DMNote* last = target->first;
      while (last->next) last = last->next;
      last->next = note;
    }
  }
  lock_.Release();
  return 1;
}

void Zivozuv::FillPreMix() {
  if (!premix_) return;
  std::memset(premix_, 0, premix_bytes_);
  const u32 channels = channels_ == 2 ? 2 : 1;
  // A frame is one entry per channel: 1024 entries make 512 frames in stereo.
  const u32 frames = premix_count_ / channels;
  for (_DMTrack* track = tracks_; track; track = track->next) {
    for (u32 f = 0; f < frames; ++f) {
      _DMNote* note = track->first;
      u16 value = kPremixSilence;
      if (note) {
        value = note->data[note->position];
        ++note->position;
        // The note has played its last byte: with flag 1 it begins again at start, else it returns
        // to the free list and the note behind it plays from the next frame on.
        if (--note->remaining == 0) {
          if (note->flags & 1) {
            note->position = note->start;
            note->remaining = note->end - note->start + 1;
          } else {
            track->first = note->next;
            note->next = free_;
            free_ = note;
          }
        }
      }
      // The track gives one value per frame, and both channels receive it.
      for (u32 c = 0; c < channels; ++c) {
        premix_[f * channels + c] = static_cast<u16>(premix_[f * channels + c] + value);
      }
    }
  }
}

// Runs after FillPreMix, whose sums it turns into bytes of primary_. Returns 1 when there is no
// buffer or it cannot be locked, and 0 once the lock has been released.
int Zivozuv::MixInPreMix() {
  if (!primary_ || !premix_) return 1;
  platform::AudioLock lock;
  if (!LockBuffer(primary_.get(), write_offset_, write_size_, &lock)) return 1;
  if (bits_ == 8) {
    // The premix and the locked span may differ in size; the smaller one bounds the loop.
    const u32 n = std::min(premix_count_, lock.first_bytes);
    for (u32 i = 0; i < n; ++i) {
      const u16 v = premix_[i];
      lock.first[i] = v > clip_max_ ? 255 : v < clip_min_ ? 0 : static_cast<u8>(v - bias_offset_);
    }
  }
  primary_->Unlock(lock);
  return 0;
}
