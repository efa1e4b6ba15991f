// Writes one file of a fuzzer's seed corpus.
//
// The seed programs get the corpus folder as an argument, so the folder is
// made here with the file system library rather than through a shell. Never
// throws: a seed program reports a failed write through its exit status.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

#include "base/bytes.h"
#include "base/types.h"

inline bool SaveSeed(const std::filesystem::path& dir, std::string_view name,
                     std::span<const u8> bytes) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  std::FILE* f = std::fopen((dir / name).c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool SaveSeed(const std::filesystem::path& dir, std::string_view name,
                     std::string_view text) {
  return SaveSeed(dir, name,
                  std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()));
}

inline bool SaveSeed(const std::filesystem::path& dir, std::string_view name, const ByteWriter& w) {
  return SaveSeed(dir, name, w.bytes());
}
