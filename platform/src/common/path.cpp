/*
 * Turns game names, with either slash and in any letter case, into host paths under the data
 * folder. ResolveGameName first reduces the name as text, then walks its parts down from
 * g_data_folder while FindEntry swaps each for the spelling on disk. A name that climbs above its
 * start is refused, as is one with a leading separator, a colon or a zero byte.
 */
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "path_internal.h"

namespace platform {
namespace {

std::string g_data_folder;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link still counts as an entry.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that stands for `component`; empty when there is none.
std::string FindEntry(const std::string& dir, const std::string& component) {
  std::string exact = dir.empty() ? component : dir + "/" + component;
  if (Exists(exact)) return component;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    // If several entries differ only in case, the lowest in byte order wins ("SAVE" before
    // "Save"), whatever order readdir gives.
    if (EqualNoCase(n, component) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

}  // namespace

void SetDataFolder(std::string_view folder) {
  g_data_folder = folder;
  while (g_data_folder.size() > 1 && g_data_folder.back() == '/') g_data_folder.pop_back();
}

const std::string& DataFolder() {
  return g_data_folder;
}

bool ResolveGameName(std::string_view name, bool allow_empty, std::string* out) {
  if (name.empty() && !allow_empty) return false;
  if (!name.empty() && IsSeparator(name.front())) return false;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running one past the end closes the last part as a separator would.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] == '\0') return false;
    if (i < name.size() && name[i] == ':') return false;
    if (i == name.size() || IsSeparator(name[i])) {
      std::string_view part = name.substr(start, i - start);
      start = i + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // "a\..\b" reduces to "b", while "a\..\..\b" has nothing left to drop and fails.
        if (parts.empty()) return false;
        parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
  }
  std::string path = g_data_folder;
  bool missing = false;
  for (std::string_view part : parts) {
    std::string component(part);
    if (!missing) {
      std::string found = FindEntry(path, component);
      if (found.empty()) {
        // Nothing can exist below a missing part, so the rest keeps the caller's spelling; this is
        // how paths for new files come about.
        missing = true;
      } else {
        component = found;
      }
    }
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
  }
  if (path.empty()) path.push_back('.');
  *out = std::move(path);
  return true;
}

bool ResolvePath(std::string_view name, std::string* out) {
  return ResolveGameName(name, false, out);
}

std::string_view FolderPart(std::string_view name) {
  std::size_t at = name.find_last_of("\\/");
  // The separator stays with the folder, which NamePart relies on: "a\b.txt" splits into "a\" and
  // "b.txt".
  return at == std::string_view::npos ? std::string_view() : name.substr(0, at + 1);
}

std::string_view NamePart(std::string_view name) {
  return name.substr(FolderPart(name).size());
}

}  // namespace platform
