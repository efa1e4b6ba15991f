#include "pick/prefs.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "memory/debug_log.h"
#include "platform/file.h"

char PrefsCompanyName[kPrefsNameSize] = "A.C.M.E.Inc.";
char PrefsCeoName[kPrefsNameSize] = "Orrin Quill";
u32 PrefsSpecialisation = 0;
u32 PrefsColour = 0;

namespace {

constexpr const char* kPrefsFile = "prefs.ini";

// A field is taken only when the file holds all of it.
void ReadName(ByteReader& r, char* field) {
  u8 bytes[kPrefsNameSize];
  if (!r.Bytes(bytes, sizeof bytes)) return;
  std::memcpy(field, bytes, sizeof bytes);
  field[kPrefsNameSize - 1] = 0;
}

void ReadNumber(ByteReader& r, u32* field, u32 limit) {
  const u32 value = r.U32();
  if (!r.ok()) return;
  *field = value < limit ? value : limit - 1;
}

}  // namespace

void SetDefaultPrefs() {
  std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", "A.C.M.E.Inc.");
  std::snprintf(PrefsCeoName, sizeof PrefsCeoName, "%s", "Orrin Quill");
  PrefsSpecialisation = 0;
  PrefsColour = 0;
  MusicEnabled = 1;
}

bool ReadPrefs() {
  platform::File file;
  if (!file.OpenPlayerFile(kPrefsFile, platform::FileMode::kRead)) {
    SetDefaultPrefs();
    return false;
  }
  u8 bytes[kPrefsFileSize] = {};
  const std::size_t got = file.Read(bytes, sizeof bytes);
  file.Close();
  ByteReader r(bytes, got);
  ReadName(r, PrefsCompanyName);
  ReadName(r, PrefsCeoName);
  ReadNumber(r, &PrefsSpecialisation, kSpecialisations);
  ReadNumber(r, &PrefsColour, 8);
  const u32 music = r.U32();
  if (r.ok()) MusicEnabled = music ? 1 : 0;
  return true;
}

bool SavePrefs() {
  ByteWriter w;
  char name[kPrefsNameSize] = {};
  std::snprintf(name, sizeof name, "%s", PrefsCompanyName);
  w.Bytes(name, sizeof name);
  std::snprintf(name, sizeof name, "%s", PrefsCeoName);
  w.Bytes(name, sizeof name);
  w.U32(PrefsSpecialisation);
  w.U32(PrefsColour);
  w.U32(MusicEnabled);
  platform::File file;
  // Opened in place when it exists, so a longer file keeps its tail.
  const bool open = file.OpenPlayerFile(kPrefsFile, platform::FileMode::kReadWrite) ||
                    file.OpenPlayerFile(kPrefsFile, platform::FileMode::kWrite);
  if (!open || file.Write(w.data(), w.size()) != w.size() || !file.Close()) {
    DebugMessage("prefs.ini could not be written in the player's folder.");
    return false;
  }
  return true;
}
