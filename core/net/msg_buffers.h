// A pool of three message buffers, claimed by index for the life of one
// message. Every message of the system is built in and read from one.
//
// Frame in a buffer (little-endian, packed):
//   0  u16 length   whole frame with this field; written when a transport
//                   link sends the buffer
//   2  u16 id
//   4  fields, in the order appended
// Receivers see a pointer to the id and the count of bytes from the id on.
//
// A frame never passes kMsgBufferSize: an element that would is refused whole
// and the buffer is marked overflowed (QueryOverflowed), so a sender can tell.
#pragma once

#include "base/types.h"

constexpr u32 kMsgBufferCount = 3;
constexpr u32 kMsgBufferSize = 16384;
constexpr u32 kMsgLengthField = 2;
// MsgBuffers flags
constexpr u32 kMsgBufferClaimed = 0x2;
constexpr u32 kMsgBufferOverflowed = 0x4;

class MsgBuffers {
 public:
  MsgBuffers();
  ~MsgBuffers();
  MsgBuffers(const MsgBuffers&) = delete;
  MsgBuffers& operator=(const MsgBuffers&) = delete;

  // Claims the lowest free buffer as an empty message and returns its index.
  // With all three claimed the program ends at once with exit code 1 after
  // "*** FATAL ERROR: Out of buffers!" (see SetOutOfBuffersHandler).
  u32 RequestIndex();
  // Resets a claimed buffer to an empty message.
  void ReadyBuffer(u32 index);
  void ReleaseIndex(u32 index);
  // Appends n bytes and returns where they were put, so a count can be
  // patched later. Null (nothing written) when the frame would pass
  // kMsgBufferSize or the index is not a buffer.
  u8* AddElement(u32 index, const void* data, u32 n);
  // Size 0, write position at the start; the claim stays.
  void ClearElements(u32 index);
  u8* QueryPointer(u32 index);
  // Bytes from the id to the end (size less the length field).
  u32 QuerySize(u32 index) const;
  bool QueryClaimed(u32 index) const;
  bool QueryOverflowed(u32 index) const;
  // Copies a received message (id and fields, n bytes) to the start of the
  // buffer; size and write position stay. Refused when n does not fit.
  [[nodiscard]] bool AssembleBuffer(u32 index, const u8* data, u32 n);

  // The per-buffer fields, kept as the pool's public record.
  u8* buffer[kMsgBufferCount];
  u32 capacity[kMsgBufferCount];
  u32 size[kMsgBufferCount];
  u8* write[kMsgBufferCount];
  u32 flags[kMsgBufferCount];
};

// What RequestIndex does when no buffer is free: by default writes the debug
// text and ends the process with exit code 1. Tests may install a handler
// that does not return (e.g. one that ends a forked child).
using OutOfBuffersHandler = void (*)();
void SetOutOfBuffersHandler(OutOfBuffersHandler handler);

// The pools of the Core, the client and the online lobby client.
extern MsgBuffers CoreSendBuffers;
extern MsgBuffers CoreReceiveBuffers;
extern MsgBuffers ClientSendBuffers;
extern MsgBuffers ClientReceiveBuffers;
extern MsgBuffers LobbySendBuffers;
extern MsgBuffers LobbyReceiveBuffers;
