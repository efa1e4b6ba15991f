/*
 * Loads and saves one fixed-size record holding the player's names, specialisation, colour and
 * music switch. ReadPrefs parses it into local copies and hands them to the globals once each
 * field has passed, while SavePrefs writes the fields in the order ReadPrefs expects. The Prefs
 * references are other names for fields of PlayerPreferences, but the music switch lives in
 * MusicEnabled and is handled beside the struct.
 */
#include "pick/prefs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "common/front_end_hooks.h"
#include "frame/client_state.h"
#include "memory/debug_log.h"
#include "platform/file.h"
#include "platform/player_folder.h"

PlayerPrefs PlayerPreferences;
char (&PrefsCompanyName)[kPrefsNameSize] = PlayerPreferences.CompanyName;
char (&PrefsCeoName)[kPrefsNameSize] = PlayerPreferences.CeoName;
u32& PrefsSpecialisation = PlayerPreferences.Specialisation;
u32& PrefsColour = PlayerPreferences.Colour;

namespace {

constexpr const char* kPrefsFile = "prefs.ini";

constexpr u32 kColours = 8;

// A field is taken only when the file holds all of it; false when the
// bytes there are not a name our own writer leaves.
bool ReadName(ByteReader& r, char* field) {
  u8 bytes[kPrefsNameSize];
  // A file that ends early is no error here: true with the field untouched, so the caller keeps
  // the value it had.
  if (!r.Bytes(bytes, sizeof bytes)) return true;
  const u8* end = static_cast<const u8*>(std::memchr(bytes, 0, sizeof bytes));
  if (!end) return false;
  // Bytes from 0x80 up pass, so names with umlauts are kept; what follows the terminator is not
  // looked at.
  for (const u8* c = bytes; c < end; ++c)
    if (*c < 0x20 || *c == 0x7F) return false;
  std::memcpy(field, bytes, sizeof bytes);
  return true;
}

// The limit itself is refused: with kColours at 8 a stored 7 is taken and an 8 fails the file.
bool ReadNumber(ByteReader& r, u32* field, u32 limit) {
  const u32 value = r.U32();
  if (!r.ok()) return true;
  if (value >= limit) return false;
  *field = value;
  return true;
}

std::string PrefsPath() {
  return std::string(kPrefsFile) + " in " + platform::PlayerFolder();
}

}  // namespace

void SetDefaultPrefs() {
  // The assignment overwrites the struct in place, so the references above show the defaults at
  // once.
  PlayerPreferences = PlayerPrefs{};
  MusicEnabled = ClientRunState{}.MusicEnabled;
}

bool ReadPrefs() {
  platform::File file;
  if (!file.OpenPlayerFile(kPrefsFile, platform::FileMode::kRead)) {
    // A missing file gets the defaults silently; one that exists but does not open is reported.
    if (platform::PlayerFileExists(kPrefsFile))
      ReportPlayerFileProblem((PrefsPath() +
                               " cannot be read: the default names and colour are used; repair its "
                               "rights or move it away.")
                                  .c_str());
    SetDefaultPrefs();
    return false;
  }
  u8 bytes[kPrefsFileSize] = {};
  const std::size_t got = file.Read(bytes, sizeof bytes);
  (void)file.Close();  // only read
  // Read into copies: a file that fails one field is refused whole.
  char company[kPrefsNameSize], ceo[kPrefsNameSize];
  // Starting from the current values lets a short file keep the rest: 204 bytes replace the names
  // and the specialisation and leave colour and music.
  std::memcpy(company, PrefsCompanyName, sizeof company);
  std::memcpy(ceo, PrefsCeoName, sizeof ceo);
  u32 specialisation = PrefsSpecialisation, colour = PrefsColour, music = MusicEnabled;
  ByteReader r(bytes, got);
  const bool ok = ReadName(r, company) && ReadName(r, ceo) &&
                  ReadNumber(r, &specialisation, kSpecialisations) &&
                  ReadNumber(r, &colour, kColours) && ReadNumber(r, &music, 2);
  if (!ok) {
    ReportPlayerFileProblem((PrefsPath() +
                             " is damaged (a name or number out of range): the default names and "
                             "colour are used and the file is written anew at the next accept.")
                                .c_str());
    SetDefaultPrefs();
    return false;
  }
  std::memcpy(PrefsCompanyName, company, sizeof company);
  std::memcpy(PrefsCeoName, ceo, sizeof ceo);
  PrefsSpecialisation = specialisation;
  PrefsColour = colour;
  MusicEnabled = music;
  return true;
}

bool SavePrefs() {
  ByteWriter w;
  char name[kPrefsNameSize] = {};
  // Cut to 99 characters and terminated, so ReadName finds the end at the next load.
  std::snprintf(name, sizeof name, "%s", PrefsCompanyName);
  w.Bytes(name, sizeof name);
  std::snprintf(name, sizeof name, "%s", PrefsCeoName);
  w.Bytes(name, sizeof name);
  w.U32(PrefsSpecialisation);
  w.U32(PrefsColour);
  w.U32(MusicEnabled);
  platform::File file;
  // Opened in place when it exists, so a longer file keeps its tail.
  bool fresh = false;
  bool open = file.OpenPlayerFile(kPrefsFile, platform::FileMode::kReadWrite);
  if (!open) open = fresh = file.OpenPlayerFile(kPrefsFile, platform::FileMode::kWrite);
  const bool written = open && file.Write(w.data(), w.size()) == w.size();
  // A failed close counts as a failed write.
  if (open && !file.Close()) open = false;
  if (!written || !open) {
    // A full disk leaves no empty file behind.
    // The line below tells of the failure either way.
    if (fresh) (void)platform::RemovePlayerFile(kPrefsFile);
    const std::string problem = platform::PlayerFolderProblem();
    ReportPlayerFileProblem(
        (problem.empty() ? PrefsPath() + " cannot be written: check the folder's space and rights."
                         : "The preferences cannot be kept: " + problem + ".")
            .c_str());
    return false;
  }
  return true;
}
