/*
 * Opens, reads, writes, lists and manages files under names that are first mapped to host paths.
 * Game names go through ResolvePath or ResolveGameName, player files through IsPlayerFileName and
 * PlayerFolder; both ways of opening end in OpenHostPath. An open File owns a heap Stream behind
 * handle_, and Read and Write pass through Turn so that they may be mixed freely. FindFiles lists
 * a single folder, using MatchesWildcard for its DOS-like patterns.
 */
#include "platform/file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "path_internal.h"
#include "platform/path.h"
#include "platform/player_folder.h"

namespace platform {
namespace {

// stdio needs a seek between a read and a following write (and back); the
// stream remembers its last direction so callers need not know that.
enum class LastOp { kNone, kRead, kWrite };

// What File::handle_ points to: created on opening and deleted by File::Close, which also closes
// the stdio file.
struct Stream {
  std::FILE* file;
  LastOp last;
};

Stream* S(void* handle) {
  return static_cast<Stream*>(handle);
}

void Turn(Stream* s, LastOp next) {
  // Seeking by zero keeps the position; runs of transfers in the same direction skip it and keep
  // their buffering.
  if (s->last != LastOp::kNone && s->last != next) ::fseeko(s->file, 0, SEEK_CUR);
  s->last = next;
}

// Only ASCII letters fold, so the result does not depend on the locale.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Plain glob with '*' and '?', where '?' may also match nothing at the end of
// the name or before a '.'.
bool Glob(std::string_view name, std::string_view pattern) {
  // One row is computed for each pattern character, so the work is bounded by name length times
  // pattern length, however many stars there are.
  const std::size_t n = name.size(), p = pattern.size();
  // row[j]: pattern[0..i) matches name[0..j).
  std::vector<char> row(n + 1, 0), next(n + 1, 0);
  row[0] = 1;
  for (std::size_t i = 0; i < p; ++i) {
    char c = pattern[i];
    std::fill(next.begin(), next.end(), 0);
    for (std::size_t j = 0; j <= n; ++j) {
      if (c == '*') {
        // A star matches nothing (row[j]) or takes one more character (next[j - 1]); the latter
        // needs j to run upwards.
        next[j] = row[j] || (j > 0 && next[j - 1]);
      } else if (c == '?') {
        bool one = j > 0 && row[j - 1];
        // This lets "a?.txt" match "a.txt": after the 'a' the next character is '.', so '?' may
        // stand for nothing.
        bool none = row[j] && (j == n || name[j] == '.');
        next[j] = one || none;
      } else {
        next[j] = j > 0 && row[j - 1] && Lower(name[j - 1]) == Lower(c);
      }
    }
    row.swap(next);
  }
  return row[n] != 0;
}

}  // namespace

File::~File() {
  // Nobody is left to tell; a writer that needs to know closes first.
  (void)Close();
}

// The source is left closed, so just one of the two objects closes the stream.
File::File(File&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // As in the destructor: the file given up is closed quietly.
    (void)Close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool File::Open(std::string_view name, FileMode mode) {
  // As in the destructor: the file given up is closed quietly.
  (void)Close();
  std::string path;
  // The old file is gone by now, so a failed open leaves this File closed.
  if (!ResolvePath(name, &path)) return false;
  return OpenHostPath(path, mode);
}

bool File::OpenPlayerFile(std::string_view name, FileMode mode) {
  // As in the destructor: the file given up is closed quietly.
  (void)Close();
  // The accepted characters include no separator, so the joined path stays directly inside the
  // player's folder.
  if (!IsPlayerFileName(name)) return false;
  const std::string folder = PlayerFolder();
  if (folder.empty()) return false;
  return OpenHostPath(folder + "/" + std::string(name), mode);
}

bool File::OpenHostPath(const std::string& path, FileMode mode) {
  const char* m = "rb";
  // kWrite creates or empties the file, kReadWrite needs an existing one and keeps its contents,
  // and kAppend writes at the end regardless of any seek.
  switch (mode) {
    case FileMode::kRead:
      m = "rb";
      break;
    case FileMode::kWrite:
      m = "wb";
      break;
    case FileMode::kReadWrite:
      m = "rb+";
      break;
    case FileMode::kAppend:
      m = "ab";
      break;
  }
  std::FILE* f = std::fopen(path.c_str(), m);
  if (!f) return false;
  struct stat st;
  // On Linux fopen can open a folder for reading, so folders are turned away here.
  if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return false;
  }
  handle_ = new Stream{f, LastOp::kNone};
  return true;
}

bool File::Close() {
  if (!handle_) return false;
  Stream* s = S(handle_);
  handle_ = nullptr;
  // fclose writes out what is still buffered, so a full disk may show only here. The Stream is
  // deleted whether or not that succeeds.
  bool ok = std::fclose(s->file) == 0;
  delete s;
  return ok;
}

std::size_t File::Read(void* out, std::size_t size) {
  if (!handle_ || size == 0) return 0;
  Stream* s = S(handle_);
  Turn(s, LastOp::kRead);
  return std::fread(out, 1, size, s->file);
}

std::size_t File::Write(const void* data, std::size_t size) {
  if (!handle_ || size == 0) return 0;
  Stream* s = S(handle_);
  Turn(s, LastOp::kWrite);
  return std::fwrite(data, 1, size, s->file);
}

bool File::Seek(std::int64_t offset, SeekFrom from) {
  if (!handle_) return false;
  Stream* s = S(handle_);
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  // An explicit seek already separates reading from writing, so Turn need not add another.
  s->last = LastOp::kNone;
  return ::fseeko(s->file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t File::Tell() {
  if (!handle_) return -1;
  return static_cast<std::int64_t>(::ftello(S(handle_)->file));
}

std::int64_t File::Length() {
  if (!handle_) return -1;
  Stream* s = S(handle_);
  // Buffered bytes are not in st_size yet: after writing 10 bytes to an empty file, fstat could
  // still say 0.
  if (std::fflush(s->file) != 0) return -1;
  struct stat st;
  if (::fstat(::fileno(s->file), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool File::Flush() {
  if (!handle_) return false;
  return std::fflush(S(handle_)->file) == 0;
}

bool RemoveFile(std::string_view name) {
  std::string path;
  if (!ResolvePath(name, &path)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string a, b;
  if (!ResolvePath(from, &a) || !ResolvePath(to, &b)) return false;
  // An existing target is replaced, and as ResolvePath finds existing entries regardless of case,
  // so is one spelled in different case.
  return std::rename(a.c_str(), b.c_str()) == 0;
}

bool CreateTempFile(std::string_view folder, File* file, std::string* name) {
  std::string dir;
  // An empty folder is allowed here and means the data folder.
  if (!ResolveGameName(folder, true, &dir)) return false;
  std::string templ = dir + "/vd";
  templ += "XXXXXX";
  // mkstemp fills in the six X's and creates the file in one step, so two callers cannot get the
  // same name.
  int fd = ::mkstemp(templ.data());
  if (fd < 0) return false;
  std::FILE* f = ::fdopen(fd, "wb");
  // If no stream can be made, the descriptor and the newly created file are both given up.
  if (!f) {
    ::close(fd);
    ::unlink(templ.c_str());
    return false;
  }
  std::string game(folder);
  if (!game.empty() && game.back() != '\\' && game.back() != '/') game += '\\';
  // The last 8 characters are "vd" and the six that mkstemp chose, so folder "save" gives
  // "save\vd" plus those six.
  game += templ.substr(templ.size() - 8);
  File opened;
  opened.handle_ = new Stream{f, LastOp::kNone};
  *file = std::move(opened);
  *name = std::move(game);
  return true;
}

bool FileExists(std::string_view name) {
  // Since this opens the file, folders and files that cannot be read count as absent.
  File f;
  return f.Open(name, FileMode::kRead);
}

bool FileStamp(std::string_view name, FileStampValue* stamp) {
  std::string path;
  if (!ResolvePath(name, &path)) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  const auto changed = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  stamp->path = std::filesystem::absolute(path, ec).string();
  if (ec) stamp->path = path;
  stamp->size = size;
  // The epoch of this clock is up to the library, so the number is for comparing stamps and not
  // for use as a calendar date.
  stamp->changed =
      std::chrono::duration_cast<std::chrono::nanoseconds>(changed.time_since_epoch()).count();
  return true;
}

bool MakeFolder(std::string_view name) {
  std::string path;
  if (!ResolvePath(name, &path)) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories reports false for a folder that is already there, so the answer comes from
  // looking at the result.
  return std::filesystem::is_directory(path, ec);
}

std::string CurrentFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return buffer;
    }
    // ERANGE means the buffer is too small; it doubles from 256 bytes, and the search gives up
    // once one larger than 1 MiB does not do.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<FoundFile> FindFiles(std::string_view pattern) {
  std::vector<FoundFile> found;
  std::string dir;
  // "save\*.sav" splits into "save\" and "*.sav", so wildcards work only in the last part. Without
  // a folder part, the data folder is listed.
  if (!ResolveGameName(FolderPart(pattern), true, &dir)) return found;
  std::string_view wanted = NamePart(pattern);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!MatchesWildcard(n, wanted)) continue;
    struct stat st;
    std::string full = dir + "/" + std::string(n);
    // stat follows links, so a link to nothing is left out.
    if (::stat(full.c_str(), &st) != 0) continue;
    bool folder = S_ISDIR(st.st_mode);
    found.push_back({std::string(n), folder ? 0 : static_cast<std::uint64_t>(st.st_size), folder});
  }
  ::closedir(d);
  // readdir promises no order. Names sort without regard to case, a prefix before the longer name,
  // and exact bytes decide between names that differ in case only.
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    std::size_t n = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < n; ++i) {
      char x = Lower(a.name[i]), y = Lower(b.name[i]);
      if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
  });
  return found;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // As in DOS, "*.*" also finds names without a dot: "README" is tried against the stem "*".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    std::string_view stem = pattern.substr(0, pattern.size() - 2);
    if (name.find('.') == std::string_view::npos && Glob(name, stem)) return true;
    return Glob(name, pattern);
  }
  // A trailing dot asks for names without an extension: "*." finds "README" but not "a.txt".
  if (!pattern.empty() && pattern.back() == '.') {
    if (name.find('.') != std::string_view::npos) return false;
    return Glob(name, pattern.substr(0, pattern.size() - 1));
  }
  return Glob(name, pattern);
}

}  // namespace platform
