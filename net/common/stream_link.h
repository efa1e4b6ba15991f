// A transport module's link over one TCP stream. Frames keep their
// boundaries: Send queues one whole frame, Receive gives back one whole frame.
//
// The link fails (and stays failed, its socket closed) when the peer closes,
// the socket fails, the peer sends a frame whose length is below 4 or above
// 16,384, the stream ends inside a frame, or the send queue would pass its
// limit because the peer does not read. A failed link answers non-zero.
//
// Receive hands out at most kFramesPerWindow frames in any kWindowMs, then
// reports nothing waiting, so a flooding peer cannot hold the poll loops. A
// frame that stays incomplete for the setup timeout (VENDARIA_SETUP_TIMEOUT_MS,
// 30000) fails the link, so a stalled peer cannot hold its slot.
//
// A link made with NetLinkFlag::kConnectLater connects without waiting:
// Connect starts the connection, QueryConnected moves it on (it fails the link
// when the connection is refused or has not stood within kConnectTimeoutMs),
// Receive reports nothing waiting until then and Send queues.
#pragma once

#include <chrono>

#include "common/frame_stream.h"
#include "net/net_link.h"
#include "platform/socket.h"

namespace netstream {

constexpr u32 kFramesPerWindow = 64;
constexpr u32 kWindowMs = 10;
constexpr u32 kConnectTimeoutMs = 5000;
// How long a closing link waits for its queued frames to leave.
constexpr u32 kCloseFlushMs = 250;

// How Connect's address text becomes a socket address; false when it does not.
using AddressResolver = bool (*)(const char* text, u16 port, platform::SocketAddress* out);

class StreamLink : public NetLink {
 public:
  // A link to connect later.
  StreamLink(u32 linkFlags, AddressResolver resolver);
  // A link for an accepted peer, connected; `peer` is where it came from.
  StreamLink(u32 linkFlags, platform::SocketHandle socket, u32 peer = 0);
  ~StreamLink() override;

  // Address text (up to 255 characters) and port; 0 when connected.
  u32 Connect(void* address, u16 port) override;
  // Sends what is queued (briefly), closes the stream. Returns 1.
  u32 Disconnect() override;
  u32 Send(u8* data, u32 length, u32* sent) override;
  u32 Receive(u8* buffer, u32 capacity, u32* received) override;
  u32 QueryConnected() override;
  u32 QueryPeerAddress() override { return peer_; }

  bool Failed() const { return failed_; }

 private:
  void Close(bool flush);
  void AdvanceConnect();
  void Fail();
  bool Flush();
  bool BudgetLeft();
  bool FrameStalled();

  AddressResolver resolver_ = nullptr;
  platform::SocketHandle socket_ = platform::kNoSocket;
  u32 peer_ = 0;
  bool failed_ = false;
  bool peerClosed_ = false;
  bool connecting_ = false;  // a later connection under way until connectDeadline_
  std::chrono::steady_clock::time_point connectDeadline_{};
  FrameAssembler in_;
  SendQueue out_;
  std::chrono::steady_clock::time_point windowStart_{};
  u32 windowFrames_ = 0;
  u32 frameTimeoutMs_;
  bool partial_ = false;  // part of a frame waits since partialSince_
  std::chrono::steady_clock::time_point partialSince_{};
};

}  // namespace netstream
