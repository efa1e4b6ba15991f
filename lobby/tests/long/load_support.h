// What the lobby's load tests share: loopback addresses on networks of
// their own and the process's memory.
#pragma once

#include <fstream>
#include <string>

#include "base/types.h"

namespace lobby::load {

// 127.A.B.C: a party with its own A.B speaks from a /24 of its own.
constexpr u32 Loopback(u32 a, u32 b, u32 c) {
  return 0x7F000000u | a << 16 | b << 8 | c;
}

// The process's resident memory in kB (the server and every test client).
inline long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

}  // namespace lobby::load
