#include "platform/player_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

std::string PlayerFolder() {
  std::string folder;
  const char* own = std::getenv("VENDARIA_PLAYER_DIR");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (own && *own)
    folder = own;
  else if (xdg && *xdg)
    folder = std::string(xdg) + "/vendaria";
  else if (home && *home)
    folder = std::string(home) + "/.local/share/vendaria";
  else
    return {};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

bool IsPlayerFileName(std::string_view name) {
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

bool RenamePlayerFile(std::string_view from, std::string_view to) {
  if (!IsPlayerFileName(from) || !IsPlayerFileName(to)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  const std::string a = folder + "/" + std::string(from), b = folder + "/" + std::string(to);
  return std::rename(a.c_str(), b.c_str()) == 0;
}

bool RemovePlayerFile(std::string_view name) {
  if (!IsPlayerFileName(name)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  return std::remove((folder + "/" + std::string(name)).c_str()) == 0;
}

}  // namespace platform
