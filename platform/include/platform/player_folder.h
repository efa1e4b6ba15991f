// The player's own folder: preferences, high scores, saved games and the
// autosave live here, never in the game's data folder, which stays read
// only. VENDARIA_PLAYER_DIR names it when set; otherwise it is
// $XDG_DATA_HOME/vendaria (an absolute XDG_DATA_HOME only), or
// ~/.local/share/vendaria.
// The folder is made on first use.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A relative VENDARIA_PLAYER_DIR, made absolute against the working folder
// once at start, so that the folder stays where the player meant it; the
// line that says so (for standard error), or empty when nothing changed.
std::string AnchorPlayerFolderSetting();

// The folder's host path, made (with the folders above it) when missing;
// empty when no home is known or the folder cannot be made.
std::string PlayerFolder();
// Why PlayerFolder() is empty, as a sentence part naming the folder and
// what to do; empty when the folder can be used.
std::string PlayerFolderProblem();

// Whether a name may be a file of the player's folder: 1 to 64 characters of
// letters, digits, '.', '_' and '-', not starting with '.'. Folder parts and
// ".." are refused, so a name can never leave the folder.
bool IsPlayerFileName(std::string_view name);

// Whether that file of the player's folder exists (false for a refused name).
bool PlayerFileExists(std::string_view name);

// Whether that file exists and its owner may not write it (the player made
// it read only): a rename would still replace it, so a writer asks first.
bool PlayerFileReadOnly(std::string_view name);

// Renames a file of the player's folder over another (replacing it at once,
// so a reader sees the old file or the new, never half of one), or deletes
// one. False for a refused name or when the system refuses.
[[nodiscard]] bool RenamePlayerFile(std::string_view from, std::string_view to);
[[nodiscard]] bool RemovePlayerFile(std::string_view name);

}  // namespace platform
