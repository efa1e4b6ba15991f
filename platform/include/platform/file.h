// Files of the game's data folder.
//
// Every name taken here is a game name (see path.h): DOS-style, relative to
// the data folder, resolved case-insensitively. A name that path.h refuses
// fails like a file that cannot be opened. Files are binary; there is no text
// translation on Linux, so the engine's "at" and "ab" modes are both kAppend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileMode {
  kRead,       // existing file, reading ("rb")
  kWrite,      // created or truncated, writing ("wb")
  kReadWrite,  // existing file, reading and writing ("rb+")
  kAppend,     // created when missing, every write goes to the end ("ab")
};

enum class SeekFrom { kStart, kCurrent, kEnd };

// An open file. Move-only; the destructor closes it. Operations on a closed
// File fail with the value each one names.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens a game name; a File that is open is closed first.
  // Returns false when the name is refused or the file cannot be opened.
  [[nodiscard]] bool Open(std::string_view name, FileMode mode);
  // Opens a file of the player's folder (player_folder.h): `name` is a plain
  // file name. False when the name is refused, the folder cannot be made or
  // the file cannot be opened.
  [[nodiscard]] bool OpenPlayerFile(std::string_view name, FileMode mode);
  bool is_open() const { return handle_ != nullptr; }
  // Returns false when buffered data could not be written (the file is
  // closed either way) or the File was not open.
  [[nodiscard]] bool Close();

  // Return the number of bytes moved: fewer than asked at the end of the
  // file or on an error, 0 on a closed File.
  std::size_t Read(void* out, std::size_t size);
  std::size_t Write(const void* data, std::size_t size);
  // Returns false on a closed File, an offset before the start, or an error.
  // Seeking past the end is allowed; a later write fills the gap with zeros.
  [[nodiscard]] bool Seek(std::int64_t offset, SeekFrom from = SeekFrom::kStart);
  // Position from the start; -1 on a closed File or an error.
  std::int64_t Tell();
  // Size in bytes, the position unchanged; -1 on a closed File or an error.
  std::int64_t Length();
  // Writes buffered data out; false on an error or a closed File.
  [[nodiscard]] bool Flush();

 private:
  bool OpenHostPath(const std::string& path, FileMode mode);
  friend bool CreateTempFile(std::string_view folder, File* file, std::string* name);
  void* handle_ = nullptr;  // the stream
};

// Deletes a file. Returns false when the name is refused or nothing was
// deleted (also when it does not exist). Folders are not removed.
[[nodiscard]] bool RemoveFile(std::string_view name);

// Renames a file, replacing a file already called `to`. Returns false when a
// name is refused or the rename fails (the source then stays as it was).
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to);

// Creates a new, uniquely named, empty file in a folder of the data folder
// ("" for the data folder itself) and opens it for writing. On success *name
// receives its game name (folder part as given, then the new name) and *file
// the open file. Returns false (both left unchanged) when the folder is
// refused or the file cannot be created.
[[nodiscard]] bool CreateTempFile(std::string_view folder, File* file, std::string* name);

// Whether a game name is an existing file that can be opened for reading.
bool FileExists(std::string_view name);

// What tells one version of a file from another: its host path, size and
// time of last change. False (stamp unchanged) when the name is refused or
// the file does not exist.
struct FileStampValue {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t changed = 0;  // nanoseconds of the file clock
  bool operator==(const FileStampValue&) const = default;
};
[[nodiscard]] bool FileStamp(std::string_view name, FileStampValue* stamp);

// Creates a folder (and the folders above it). Returns false when the name is
// refused or the folder does not exist afterwards.
[[nodiscard]] bool MakeFolder(std::string_view name);

// The absolute host path of the process's working folder; empty on failure.
std::string CurrentFolder();

// One entry found by FindFiles.
struct FoundFile {
  std::string name;    // as on disk, without any folder
  std::uint64_t size;  // bytes; 0 for folders
  bool is_folder;
};

// Lists the entries of one folder that match a pattern, the search of the
// engine's file lists. The folder part of `pattern` (everything up to its
// last '\' or '/') names the folder, resolved as a game name; the rest is
// matched against every entry name by MatchesWildcard. "." and ".." are never
// listed; matching folders are. Results are sorted by name without regard to
// case (ties in byte order), so they do not depend on the file system.
// Returns an empty list when nothing matches, the folder does not exist or
// the pattern is refused.
std::vector<FoundFile> FindFiles(std::string_view pattern);

// The search's wildcard rules, case-insensitive for ASCII letters: '*'
// matches any run of characters, '?' one character (or none at the end of the
// name or before its '.'); a pattern ending in ".*" also matches names with
// no '.', so "*.*" matches every name and "readme.*" matches "README"; a
// pattern ending in '.' matches names without an extension.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace platform
