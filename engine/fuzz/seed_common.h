// Writes seed files for the picture and sprite fuzzers.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/types.h"

inline bool SaveSeed(const std::string& dir, const std::string& name,
                     const std::vector<u8>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
