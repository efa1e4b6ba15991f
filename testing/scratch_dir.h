// A scratch folder unique to this test process.
//
// CTest runs every test case as its own process, many at once, and the
// sanitizer builds lay objects out at the same addresses in every process, so
// neither a test's name nor an object's address tells two runs apart. The name
// here carries random bits, so parallel runs (and parallel build trees) never
// share or delete each other's files.
#pragma once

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
