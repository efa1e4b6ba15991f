// Frames on a byte stream: each frame is its own u16 little-endian length
// (the length field included) followed by the rest of the frame. The
// assembler takes the stream in pieces of any size and gives back whole
// frames; the send queue holds what the system has not taken yet.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"
#include "net/msg_buffers.h"

namespace netstream {

constexpr u32 kMinFrame = 4;               // length and id
constexpr u32 kMaxFrame = kMsgBufferSize;  // one message buffer
constexpr u32 kSendQueueLimit = 512 * 1024;

class FrameAssembler {
 public:
  enum class Result {
    kNone,   // no whole frame yet
    kFrame,  // a frame was copied out
    kBad,    // a length below kMinFrame, above kMaxFrame or the caller's capacity
  };

  // Free room at the end of the stream to read into (moves pending bytes to
  // the front first); never empty while no frame is bad.
  std::span<u8> Space();
  void Commit(u32 n);
  // Copies as much of data as fits; returns the count taken.
  u32 Feed(const u8* data, u32 n);
  // The next whole frame, length field first, into out. Once bad, always bad.
  Result Next(u8* out, u32 capacity, u32* n);
  u32 Pending() const { return end_ - start_; }

 private:
  u8 buf_[2 * kMaxFrame];
  u32 start_ = 0;
  u32 end_ = 0;
  bool bad_ = false;
};

// Bytes waiting to go out, at most kSendQueueLimit.
class SendQueue {
 public:
  // False (nothing queued) when the bytes would pass the limit.
  bool Push(const u8* data, u32 n);
  std::span<const u8> Front() const;
  void Pop(u32 n);
  bool Empty() const { return head_ == bytes_.size(); }

 private:
  std::vector<u8> bytes_;
  std::size_t head_ = 0;
};

}  // namespace netstream
