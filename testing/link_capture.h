// A link receiving function for the seed writers: every message delivered to
// it is appended to CapturedInput as a u16 length and the message, the form
// the request and mirror fuzzers read back.
#pragma once

#include <vector>

#include "base/types.h"
#include "net/net_link.h"

inline std::vector<u8> CapturedInput;

inline LinkAnswer CaptureMessage(u32, u8* message, u32 status, u32 size) {
  if (status || !message) return LinkAnswer::kNothing;
  CapturedInput.push_back(static_cast<u8>(size));
  CapturedInput.push_back(static_cast<u8>(size >> 8));
  CapturedInput.insert(CapturedInput.end(), message, message + size);
  return LinkAnswer::kTaken;
}
