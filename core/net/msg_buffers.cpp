/*
 * Lays out messages in fixed-size buffers that callers hold by index. A sender usually goes from
 * RequestIndex through AddElement for each field to a read with QueryPointer and QuerySize, then
 * ReleaseIndex. size and write move together, and a fresh message starts past the two bytes kept
 * for the frame length. Methods given an index outside the pool ignore or refuse it.
 */
#include "net/msg_buffers.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "memory/debug_log.h"

namespace {

void DefaultOutOfBuffers() {
  std::exit(1);
}

OutOfBuffersHandler outOfBuffers = DefaultOutOfBuffers;

}  // namespace

void SetOutOfBuffersHandler(OutOfBuffersHandler handler) {
  outOfBuffers = handler ? handler : DefaultOutOfBuffers;
}

MsgBuffers CoreSendBuffers;
MsgBuffers CoreReceiveBuffers;
MsgBuffers ClientSendBuffers;
MsgBuffers ClientReceiveBuffers;
MsgBuffers LobbySendBuffers;
MsgBuffers LobbyReceiveBuffers;

MsgBuffers::MsgBuffers() {
  for (u32 i = 0; i < kMsgBufferCount; ++i) {
    // A failed allocation leaves a null buffer here; the pool still works, and AddElement and
    // AssembleBuffer refuse that index.
    buffer[i] = new (std::nothrow) u8[kMsgBufferSize];
    capacity[i] = kMsgBufferSize;
    size[i] = 0;
    write[i] = buffer[i];
    flags[i] = 0;
  }
}

MsgBuffers::~MsgBuffers() {
  for (u8*& b : buffer) {
    delete[] b;
    b = nullptr;
  }
}

u32 MsgBuffers::RequestIndex() {
  for (u32 i = 0; i < kMsgBufferCount; ++i) {
    if (flags[i] & kMsgBufferClaimed) continue;
    flags[i] = kMsgBufferClaimed;
    size[i] = kMsgLengthField;
    write[i] = buffer[i] ? buffer[i] + kMsgLengthField : nullptr;
    return i;
  }
  DebugMessage("*** FATAL ERROR: Out of buffers!");
  outOfBuffers();
  // A handler that returns leaves nothing to give; the caller's index is
  // outside the pool, so every later use of it is refused.
  return kMsgBufferCount;
}

void MsgBuffers::ReadyBuffer(u32 index) {
  if (index >= kMsgBufferCount) return;
  size[index] = kMsgLengthField;
  write[index] = buffer[index] ? buffer[index] + kMsgLengthField : nullptr;
  flags[index] &= ~kMsgBufferOverflowed;
}

void MsgBuffers::ReleaseIndex(u32 index) {
  if (index >= kMsgBufferCount) return;
  size[index] = 0;
  write[index] = buffer[index];
  flags[index] = 0;
}

u8* MsgBuffers::AddElement(u32 index, const void* data, u32 n) {
  if (index >= kMsgBufferCount || !buffer[index] || (n && !data)) return nullptr;
  // Subtracting from the limit avoids the wrap that size + n could have. At size 16380, 4 bytes
  // still fit and 5 are refused, with the earlier elements left as they were.
  if (n > kMsgBufferSize - size[index]) {
    flags[index] |= kMsgBufferOverflowed;
    return nullptr;
  }
  u8* at = buffer[index] + size[index];
  if (n) std::memcpy(at, data, n);
  size[index] += n;
  write[index] = at + n;
  return at;
}

// Unlike ReadyBuffer, this gives up the length field too, so the next element lands at offset 0.
void MsgBuffers::ClearElements(u32 index) {
  if (index >= kMsgBufferCount) return;
  size[index] = 0;
  write[index] = buffer[index];
  flags[index] &= ~kMsgBufferOverflowed;
}

u8* MsgBuffers::QueryPointer(u32 index) {
  return index < kMsgBufferCount ? buffer[index] : nullptr;
}

u32 MsgBuffers::QuerySize(u32 index) const {
  // Without this test a released buffer, size 0, would wrap to a huge count.
  if (index >= kMsgBufferCount || size[index] < kMsgLengthField) return 0;
  return size[index] - kMsgLengthField;
}

bool MsgBuffers::QueryClaimed(u32 index) const {
  return index < kMsgBufferCount && (flags[index] & kMsgBufferClaimed);
}

// An index outside the pool counts as overflowed, which makes NetLink::SendBuffer refuse it.
bool MsgBuffers::QueryOverflowed(u32 index) const {
  return index >= kMsgBufferCount || (flags[index] & kMsgBufferOverflowed);
}

bool MsgBuffers::AssembleBuffer(u32 index, const u8* data, u32 n) {
  if (index >= kMsgBufferCount || !buffer[index] || n > kMsgBufferSize) return false;
  if (n) std::memcpy(buffer[index], data, n);
  return true;
}
