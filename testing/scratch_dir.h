// A scratch folder unique to this test process.
//
// CTest runs every test case as its own process, many at once, and the
// sanitizer builds lay objects out at the same addresses in every process, so
// neither a test's name nor an object's address tells two runs apart. The name
// here carries random bits, so parallel runs (and parallel build trees) never
// share or delete each other's files.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

inline std::filesystem::path MakeScratchDir(std::string_view tag) {
  std::random_device random;
  char unique[32];
  std::snprintf(unique, sizeof unique, "%08x%08x", static_cast<unsigned>(random()),
                static_cast<unsigned>(random()));
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vendaria_" + std::string(tag) + "_" + unique);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Removes the folder and what it holds; never throws.
inline void RemoveScratchDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Removes the folders MakeScratchDir made with this tag that nothing has
// written to for an hour: those of runs that ended without their clean-up
// (a fuzz run stopped by a signal, a crash or a timeout exits at once). A
// live run writes its files all the time, so it keeps its own.
inline void RemoveStaleScratchDirs(std::string_view tag) {
  namespace fs = std::filesystem;
  const std::string prefix = "vendaria_" + std::string(tag) + "_";
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return;
  const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos ||
        !it->is_directory(ec) || it->is_symlink(ec))
      continue;
    bool stale = fs::last_write_time(it->path(), ec) < limit && !ec;
    for (fs::recursive_directory_iterator f(it->path(), ec), fend; stale && !ec && f != fend;
         f.increment(ec))
      stale = fs::last_write_time(f->path(), ec) < limit && !ec;
    if (stale && !ec) RemoveScratchDir(it->path());
    ec.clear();
  }
}

// A scratch folder removed with its owner: a fixture's member, or a static
// that goes at the process's normal exit.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view tag) : path_(MakeScratchDir(tag)) {}
  ~ScratchDir() { RemoveScratchDir(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
