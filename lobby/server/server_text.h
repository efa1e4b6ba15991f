// What the server makes of the texts clients send. Names, chat and channel
// names are bytes of the fonts' code page (Windows-1252): every byte has a
// glyph but the controls (below 0x20, 0x7F) and the five unassigned codes
// 0x81, 0x8D, 0x8F, 0x90, 0x9D.
#pragma once

#include <string>
#include <string_view>

namespace lobby {

// A byte that draws as a character of the fonts (the blank included).
bool IsPrintable(unsigned char ch);
// The chat text without the bytes that draw nothing or move the cursor.
std::string CleanChat(std::string_view text);
// A name as it is shown and compared: printable bytes only, the no-break
// blank as a blank and the soft hyphen dropped (both look like nothing
// else), runs of blanks as one, no blank at either end.
std::string CleanName(std::string_view text);
// Upper and lower case alike over the whole code page (A/a, Ä/ä, Š/š, Ÿ/ÿ).
bool SameName(std::string_view a, std::string_view b);
// What a text looks like in our fonts: case and accents folded, the glyphs
// drawn alike (I l 1 |, O 0, ð o, § s, € e, rn m, vv w, ß ss, the dashes,
// the bullet and dots) as one, spacing accents, ª º and ™ gone, and no dot
// or blank at the end.
std::string Skeleton(std::string_view text);
// The name without the number the server gives a taken name ("Nordwind AG"
// of "Nordwind AG (2)"): that ending is the server's alone.
std::string_view NameBase(std::string_view name);
// Two names a reader cannot tell apart.
bool LookAlike(std::string_view a, std::string_view b);
// A name whose chat lines ("name: text") or actions could pass for the
// server's own notices: one that does not begin with a letter or a digit,
// holds the colon of "name: text", begins with a word of the server's
// voice ("Server", "Lobby", ...) or with the first word of any notice of
// the server or the client ("Usage", "In", "The", ...), or ends in
// "whispers". Words compare by their skeleton.
bool ReadsLikeNotice(std::string_view name);
// A text for the log: printable ASCII as it is, every other byte and the
// backslash as \xNN, so no client writes a line or a control into it.
std::string ForLog(std::string_view text);

}  // namespace lobby
