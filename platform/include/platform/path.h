// Game file names and where they live on disk.
//
// The engine names files the DOS way: "music\mainmus.wav", "sfx\click.sfx",
// "TESTMAP5.QMP", always relative to the game's data folder. This is the one
// place such a name becomes a host path: '\' and '/' both separate
// components, each component is matched against what is on disk without
// regard to case, and a name that would leave the data folder is refused.
//
// Refused names: empty names, absolute names ("\x", "/x"), names with a drive
// letter or any ':' ("C:x"), names holding a NUL byte, and names whose ".."
// components climb above the data folder ("..\x", "a\..\..\x"). "." and empty
// components ("a\\b") are skipped; ".." inside the folder is allowed ("a\..\b").
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder game names resolve against. Empty (the default) means the
// process's current working folder, looked up at every call, so a program
// started in its data folder needs no set-up. Tests point it at a scratch
// folder; an empty argument restores the default.
void SetDataFolder(std::string_view folder);
const std::string& DataFolder();

// Turns a game name into a host path below the data folder.
//
// Every component is looked up in the folder reached so far: an entry of
// exactly that name wins, else the first (in byte order) entry whose name
// equals it without regard to ASCII case. A component that matches nothing is
// kept as written, and so are all components after it, so a file that is
// about to be created gets the case the caller wrote and a missing file
// simply fails to open.
//
// Returns false (and leaves *out unchanged) when the name is refused.
bool ResolvePath(std::string_view name, std::string* out);

// Splits a game name at its last '\' or '/': the folder part including that
// separator ("music\" of "music\a.wav"; empty without one) and the rest.
std::string_view FolderPart(std::string_view name);
std::string_view NamePart(std::string_view name);

}  // namespace platform
