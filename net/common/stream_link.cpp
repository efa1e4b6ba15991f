/*
 * Moves whole frames over one TCP socket by polling. Send puts a frame in out_ and Flush passes on
 * what the socket takes; Receive flushes too, then reads into in_ until a frame is complete. No
 * thread runs here, so bytes left in the queue wait for a later Send or Receive, for the
 * connection to stand, or for the brief flush in Close. Errors on an open stream end in Fail,
 * which sets failed_ for good and closes the socket. A link that connects later comes up only
 * through QueryConnected.
 */
#include "common/stream_link.h"

#include <cstring>

#include "common/net_settings.h"

namespace netstream {

namespace {

// Read once per link, in the constructors, so a changed setting reaches new links only.
u32 FrameTimeoutMs() {
  return SettingNumber("VENDARIA_SETUP_TIMEOUT_MS", 30000, 0x7FFFFFFF);
}

}  // namespace

StreamLink::StreamLink(u32 linkFlags, AddressResolver resolver)
    : NetLink(linkFlags & ~NetLinkFlag::kConnected),
      resolver_(resolver),
      frameTimeoutMs_(FrameTimeoutMs()) {}

StreamLink::StreamLink(u32 linkFlags, platform::SocketHandle socket, u32 peer)
    : NetLink(linkFlags | NetLinkFlag::kConnected),
      socket_(socket),
      peer_(peer),
      frameTimeoutMs_(FrameTimeoutMs()) {
  // Fail also takes back the kConnected flag set just above.
  if (socket_ == platform::kNoSocket) Fail();
}

StreamLink::~StreamLink() {
  Close(true);
}

// A failed attempt returns 1 without setting failed_ and leaves socket_ at kNoSocket, so Connect
// may be called again.
u32 StreamLink::Connect(void* address, u16 port) {
  if (socket_ != platform::kNoSocket || failed_ || !address || !resolver_) return 1;
  char text[256];
  const char* in = static_cast<const char*>(address);
  std::size_t n = 0;
  while (n + 1 < sizeof text && in[n]) {
    text[n] = in[n];
    ++n;
  }
  text[n] = 0;
  platform::SocketAddress to;
  if (!resolver_(text, port, &to)) return 1;
  if (flags & NetLinkFlag::kConnectLater) {
    socket_ = platform::TcpConnectStart(to);
    if (socket_ == platform::kNoSocket) return 1;
    connecting_ = true;
    connectDeadline_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    // Here 0 means started, not connected: kConnected stays off until AdvanceConnect sees the
    // connection stand.
    return 0;
  }
  socket_ = platform::TcpConnect(to, kConnectTimeoutMs);
  if (socket_ == platform::kNoSocket) return 1;
  flags |= NetLinkFlag::kConnected;
  return 0;
}

void StreamLink::AdvanceConnect() {
  if (!connecting_) return;
  platform::IoResult r = platform::TcpConnectResult(socket_);
  if (r == platform::IoResult::kDone) {
    // Must be cleared before Flush, which sends nothing while connecting_ is set.
    connecting_ = false;
    flags |= NetLinkFlag::kConnected;
    // What was sent meanwhile leaves now.
    if (!Flush()) Fail();
    return;
  }
  if (r == platform::IoResult::kWouldBlock && std::chrono::steady_clock::now() < connectDeadline_)
    return;
  Fail();
}

u32 StreamLink::QueryConnected() {
  AdvanceConnect();
  return flags & NetLinkFlag::kConnected;
}

u32 StreamLink::Disconnect() {
  Close(true);
  return 1;
}

// Runs again harmlessly, as when the destructor follows Disconnect: without a socket it returns
// early.
void StreamLink::Close(bool flush) {
  flags &= ~NetLinkFlag::kConnected;
  // Nothing queued can leave on a connection that never stood.
  if (connecting_) flush = false;
  connecting_ = false;
  if (socket_ == platform::kNoSocket) return;
  if (flush) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseFlushMs);
    while (Flush() && !out_.Empty() && std::chrono::steady_clock::now() < deadline)
      platform::WaitWritable(socket_, 10);
    platform::SocketShutdownSend(socket_);
    // Unread bytes at close would reset the stream and could cost the peer
    // the last frames we sent; read them away first.
    u8 sink[4096];
    // At most 16 reads of 4096 bytes, 65,536 in all, so a peer that keeps sending cannot hold the
    // close.
    for (int i = 0; i < 16; ++i) {
      std::size_t got = 0;
      if (platform::SocketReceive(socket_, sink, sizeof sink, &got) != platform::IoResult::kDone ||
          got == 0)
        break;
    }
  }
  platform::CloseSocket(socket_);
  socket_ = platform::kNoSocket;
}

void StreamLink::Fail() {
  failed_ = true;
  Close(false);
}

// True means the stream still works, not that the queue is empty. After a partial send, say 300 of
// 1000 bytes, the other 700 stay at the front.
bool StreamLink::Flush() {
  if (connecting_) return true;
  while (!out_.Empty()) {
    std::span<const u8> front = out_.Front();
    std::size_t sent = 0;
    platform::IoResult r = platform::SocketSend(socket_, front.data(), front.size(), &sent);
    if (r == platform::IoResult::kWouldBlock) return true;
    if (r != platform::IoResult::kDone) return false;
    out_.Pop(static_cast<u32>(sent));
  }
  return true;
}

u32 StreamLink::Send(u8* data, u32 length, u32* sent) {
  if (sent) *sent = 0;
  if (failed_ || socket_ == platform::kNoSocket || !data) return 1;
  // Bytes 0x2C 0x01 give 0x012C = 300, so length must be 300. A mismatch is refused without
  // failing the link.
  u32 framed = length >= 2 ? u32{data[0]} | (u32{data[1]} << 8) : 0;
  // Only whole frames go on the stream, or the peer would lose its place.
  if (length < kMinFrame || length > kMaxFrame || framed != length) return 1;
  if (!out_.Push(data, length)) {
    Fail();
    return 1;
  }
  if (!Flush()) {
    Fail();
    return 1;
  }
  // Reports the frame as accepted; part or all of it may still be queued.
  if (sent) *sent = length;
  return 0;
}

// Called when the socket has nothing more to read. The clock starts at the first such call with
// bytes pending, and further bytes do not restart it, so a peer sending one byte at a time still
// runs out of time.
bool StreamLink::FrameStalled() {
  if (in_.Pending() == 0) {
    partial_ = false;
    return false;
  }
  auto now = std::chrono::steady_clock::now();
  if (!partial_) {
    partial_ = true;
    partialSince_ = now;
    return false;
  }
  return now - partialSince_ >= std::chrono::milliseconds(frameTimeoutMs_);
}

bool StreamLink::BudgetLeft() {
  auto now = std::chrono::steady_clock::now();
  if (now - windowStart_ >= std::chrono::milliseconds(kWindowMs)) {
    windowStart_ = now;
    windowFrames_ = 0;
  }
  return windowFrames_ < kFramesPerWindow;
}

u32 StreamLink::Receive(u8* buffer, u32 capacity, u32* received) {
  if (received) *received = 0;
  if (failed_ || socket_ == platform::kNoSocket || !buffer || !received) return 1;
  // Only QueryConnected moves a later connection on, so its owner sees it
  // stand before the first frame is read.
  if (connecting_) return 0;
  if (!Flush()) {
    Fail();
    return 1;
  }
  if (!BudgetLeft()) return 0;
  // Each turn either hands out a frame, ends, or reads more bytes into a
  // bounded buffer that always has room for one whole frame.
  for (;;) {
    u32 n = 0;
    FrameAssembler::Result r = in_.Next(buffer, capacity, &n);
    if (r == FrameAssembler::Result::kBad) {
      Fail();
      return 1;
    }
    if (r == FrameAssembler::Result::kFrame) {
      partial_ = false;
      ++windowFrames_;
      *received = n;
      return 0;
    }
    // Checked after Next, so whole frames that arrived before the end are handed out first, one
    // per call.
    if (peerClosed_) {  // the stream ended, possibly inside a frame
      Fail();
      return 1;
    }
    std::span<u8> room = in_.Space();
    std::size_t got = 0;
    platform::IoResult io = platform::SocketReceive(socket_, room.data(), room.size(), &got);
    if (io == platform::IoResult::kWouldBlock) {
      if (!FrameStalled()) return 0;
      Fail();
      return 1;
    }
    if (io == platform::IoResult::kClosed) {
      peerClosed_ = true;
      continue;
    }
    // Zero bytes reported as done would make this loop spin, so that counts as a failure too.
    if (io != platform::IoResult::kDone || got == 0) {
      Fail();
      return 1;
    }
    in_.Commit(static_cast<u32>(got));
  }
}

}  // namespace netstream
