// The player's preferences: company and CEO names, specialisation, colour
// and the music switch, kept in "prefs.ini" of the player's folder.
//
// "prefs.ini", 212 bytes, little-endian, no header:
//   0   100  company name, zero-terminated
//   100 100  CEO name, zero-terminated
//   200 4    u32 specialisation (0 production, 1 marketing, 2 engineering)
//   204 4    u32 colour 0..7
//   208 4    u32 music flag
#pragma once

#include <cstddef>

#include "base/types.h"

constexpr std::size_t kPrefsNameSize = 100;
constexpr std::size_t kPrefsFileSize = 212;
constexpr u32 kSpecialisations = 3;

// The values of a player without a "prefs.ini" (the music switch is the
// run's, ClientRun).
struct PlayerPrefs {
  char CompanyName[kPrefsNameSize] = "A.C.M.E.Inc.";
  char CeoName[kPrefsNameSize] = "Orrin Quill";
  u32 Specialisation = 0;
  u32 Colour = 0;

  bool operator==(const PlayerPrefs&) const = default;
};
extern PlayerPrefs PlayerPreferences;

extern char (&PrefsCompanyName)[kPrefsNameSize];
extern char (&PrefsCeoName)[kPrefsNameSize];
extern u32& PrefsSpecialisation;
extern u32& PrefsColour;

// Fills the globals from the file; the defaults when it cannot be opened. A
// short file leaves the fields it does not reach as they were. A file with a
// field out of range (a name without its end or with control characters, a
// specialisation, colour or music flag no game writes) is refused whole:
// the defaults, and the player is told, as for a file that exists but
// cannot be read. False unless the file was taken.
[[nodiscard]] bool ReadPrefs();
// Writes all five fields; false (reported, and no empty file left) when the
// file cannot be opened or written.
[[nodiscard]] bool SavePrefs();
// PlayerPreferences as a player without a "prefs.ini" has them, and the
// music on; the tests' reset too.
void SetDefaultPrefs();
