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

extern char PrefsCompanyName[kPrefsNameSize];
extern char PrefsCeoName[kPrefsNameSize];
extern u32 PrefsSpecialisation;
extern u32 PrefsColour;

// Fills the globals from the file; the defaults when it cannot be opened. A
// short file leaves the fields it does not reach as they were. Names always
// end within their field; specialisation and colour are clamped to their
// ranges. False when the file could not be opened.
bool ReadPrefs();
// Writes all five fields; false (nothing written) when the file cannot be
// opened.
bool SavePrefs();
// The values of a player without a "prefs.ini".
void SetDefaultPrefs();
