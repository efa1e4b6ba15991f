/*
 * Finds the folder for the player's own files and works on plainly named files inside it.
 * ChosenFolder picks it from the environment and UsableFolder creates it if needed; PlayerFolder
 * returns the path and PlayerFolderProblem the reason there is none. Nothing is cached, so each
 * call looks at the environment and the disk again. AnchorPlayerFolderSetting must run before the
 * working folder changes, as it resolves a relative setting against it.
 */
#include "platform/player_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

// The folder the settings name, or why none is named.
bool ChosenFolder(std::string* folder, std::string* why) {
  const char* own = std::getenv("VENDARIA_PLAYER_DIR");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // The order is the game's own variable, then XDG_DATA_HOME, then HOME; an empty value counts as
  // unset.
  if (own && *own) {
    *folder = own;
  } else if (xdg && *xdg == '/') {
    // A relative XDG_DATA_HOME is to be ignored: it would put the player's
    // files wherever the game happens to be started.
    *folder = std::string(xdg) + "/vendaria";
  } else if (home && *home) {
    *folder = std::string(home) + "/.local/share/vendaria";
  } else {
    *why =
        "neither VENDARIA_PLAYER_DIR, an absolute XDG_DATA_HOME nor HOME is set; set "
        "VENDARIA_PLAYER_DIR to a folder you may write";
    return false;
  }
  return true;
}

bool UsableFolder(std::string* folder, std::string* why) {
  if (!ChosenFolder(folder, why)) return false;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  // A separate error code keeps the reason from create_directories for the message. Whether the
  // folder exists afterwards decides, not that first error.
  std::error_code isDir;
  if (std::filesystem::is_directory(*folder, isDir)) return true;
  const std::string cause = ec ? ec.message() : std::string("it is not a folder");
  *why = "the player's folder " + *folder + " cannot be used (" + cause +
         "); set VENDARIA_PLAYER_DIR to a folder you may write";
  return false;
}

}  // namespace

std::string AnchorPlayerFolderSetting() {
  const char* own = std::getenv("VENDARIA_PLAYER_DIR");
  // An empty result means that the setting was left as it was.
  if (!own || !*own || *own == '/') return {};
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(own, ec).lexically_normal();
  if (ec) return {};
  // Copied first, because `own` points into the environment and may not survive setenv.
  const std::string relative = own;
  // Storing the absolute path makes later calls of ChosenFolder independent of the working folder.
  setenv("VENDARIA_PLAYER_DIR", absolute.c_str(), 1);
  return "VENDARIA_PLAYER_DIR=" + relative + " is relative; the player's folder is " +
         absolute.string() + " (from the working folder at start)";
}

std::string PlayerFolder() {
  std::string folder, why;
  return UsableFolder(&folder, &why) ? folder : std::string();
}

std::string PlayerFolderProblem() {
  std::string folder, why;
  return UsableFolder(&folder, &why) ? std::string() : why;
}

bool IsPlayerFileName(std::string_view name) {
  // Refusing a leading dot rules out "." and ".." as well as hidden files; the character check
  // below rules out separators.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool PlayerFileExists(std::string_view name) {
  if (!IsPlayerFileName(name)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(folder + "/" + std::string(name), ec);
}

bool PlayerFileReadOnly(std::string_view name) {
  if (!IsPlayerFileName(name)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  // The mode bits, not access(): the owner's own rights decide, also for root.
  std::error_code ec;
  const std::filesystem::file_status st =
      std::filesystem::status(folder + "/" + std::string(name), ec);
  // A missing file is not read-only, so false can also mean that there is no such file.
  return !ec && std::filesystem::is_regular_file(st) &&
         (st.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool RenamePlayerFile(std::string_view from, std::string_view to) {
  if (!IsPlayerFileName(from) || !IsPlayerFileName(to)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  const std::string a = folder + "/" + std::string(from), b = folder + "/" + std::string(to);
  // An existing file called `to` is replaced.
  return std::rename(a.c_str(), b.c_str()) == 0;
}

bool RemovePlayerFile(std::string_view name) {
  if (!IsPlayerFileName(name)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  return std::remove((folder + "/" + std::string(name)).c_str()) == 0;
}

}  // namespace platform
