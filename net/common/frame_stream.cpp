/*
 * Cuts a received byte stream into length-prefixed frames and holds outgoing bytes until they are
 * sent. Input enters through Space and Commit, or through Feed, which joins the two; Next then
 * yields one whole frame per call. SendQueue appends in Push, shows the unsent bytes in Front and
 * drops them in Pop.
 */
#include "common/frame_stream.h"

#include <cstring>

namespace netstream {

std::span<u8> FrameAssembler::Space() {
  if (start_ > 0) {
    std::memmove(buf_, buf_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  return {buf_ + end_, sizeof buf_ - end_};
}

void FrameAssembler::Commit(u32 n) {
  u32 room = static_cast<u32>(sizeof buf_) - end_;
  end_ += n < room ? n : room;
}

u32 FrameAssembler::Feed(const u8* data, u32 n) {
  std::span<u8> room = Space();
  u32 take = n < room.size() ? n : static_cast<u32>(room.size());
  if (take) std::memcpy(room.data(), data, take);
  Commit(take);
  return take;
}

FrameAssembler::Result FrameAssembler::Next(u8* out, u32 capacity, u32* n) {
  *n = 0;
  if (bad_) return Result::kBad;
  if (end_ - start_ < 2) return Result::kNone;
  // The length is little-endian and counts its own two bytes: 0A 00 means 10, the prefix and eight
  // more.
  u32 length = u32{buf_[start_]} | (u32{buf_[start_ + 1]} << 8);
  if (length < kMinFrame || length > kMaxFrame || length > capacity) {
    // A wrong length loses the place where the next frame starts, so every later call answers kBad
    // too.
    bad_ = true;
    return Result::kBad;
  }
  if (end_ - start_ < length) return Result::kNone;
  std::memcpy(out, buf_ + start_, length);
  start_ += length;
  if (start_ == end_) start_ = end_ = 0;
  *n = length;
  return Result::kFrame;
}

bool SendQueue::Push(const u8* data, u32 n) {
  if (head_ > 0 && head_ == bytes_.size()) {
    bytes_.clear();
    head_ = 0;
  }
  // Refuses the whole block, so a frame is never queued in part.
  if ((bytes_.size() - head_) + n > kSendQueueLimit) return false;
  if (head_ > kSendQueueLimit) {  // drop what was sent before growing further
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  bytes_.insert(bytes_.end(), data, data + n);
  return true;
}

std::span<const u8> SendQueue::Front() const {
  return {bytes_.data() + head_, bytes_.size() - head_};
}

void SendQueue::Pop(u32 n) {
  std::size_t left = bytes_.size() - head_;
  head_ += n < left ? n : left;
  if (head_ == bytes_.size()) {
    bytes_.clear();
    head_ = 0;
  }
}

}  // namespace netstream
