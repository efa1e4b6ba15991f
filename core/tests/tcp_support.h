// Helpers for the tests that run the transport modules on loopback: the real
// module loader, free ports, bounded polling and raw peers.
#pragma once

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "claimed_port.h"
#include "net/msg_buffers.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "platform/module.h"
#include "platform/socket.h"

namespace nettest {

constexpr u32 kLoopback = 0x7F000001;

inline void InstallModuleLoader() {
  UseProgramFolderModules();
}

inline u16 FreeTcpPort() {
  return ClaimedPort(true);
}

inline u16 FreeUdpPort() {
  return ClaimedPort(false);
}

// Calls f until it returns true or the time is up; true when it did.
template <class F>
bool PollUntil(F f, int ms = 3000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!f()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Sends one message (id and fields) on a link through its send pool.
inline u32 SendMessage(NetLink* link, u16 id, const std::vector<u8>& fields = {}) {
  MsgBuffers* pool = link->QuerySendBuffers();
  u32 i = pool->RequestIndex();
  u8 idBytes[2] = {static_cast<u8>(id), static_cast<u8>(id >> 8)};
  pool->AddElement(i, idBytes, 2);
  if (!fields.empty()) pool->AddElement(i, fields.data(), static_cast<u32>(fields.size()));
  u32 r = link->SendBuffer(i);
  pool->ReleaseIndex(i);
  return r;
}

struct Received {
  u32 result = 0;           // ReceiveBuffer's result of the last poll
  std::vector<u8> message;  // id and fields
};

// Polls a link once; a message is copied out and its buffer released.
inline Received PollOnce(NetLink* link, u8* scratch) {
  Received got;
  u32 index = 0, size = 0;
  got.result = link->ReceiveBuffer(scratch, &index, &size);
  if (got.result == 0 && size > 0) {
    const u8* p = link->receive->QueryPointer(index);
    got.message.assign(p, p + size);
    link->receive->ReleaseIndex(index);
  }
  return got;
}

// Waits for the next message or the link's failure.
inline Received NextMessage(NetLink* link, u8* scratch, int ms = 3000) {
  Received got;
  PollUntil(
      [&] {
        got = PollOnce(link, scratch);
        return got.result != 0 || !got.message.empty();
      },
      ms);
  return got;
}

// A loopback address of a network of its own, 127.x.y.1.
inline u32 LoopbackOf(u8 x, u8 y) {
  return 0x7F000001u | u32{x} << 16 | u32{y} << 8;
}

// A peer speaking raw bytes to a module's listener, from its own loopback
// address when one is given.
struct RawPeer {
  platform::SocketHandle s = platform::kNoSocket;
  explicit RawPeer(u16 port, u32 from = 0) {
    const platform::SocketAddress local{from, 0};
    s = platform::TcpConnect({kLoopback, port}, 2000, from ? &local : nullptr);
  }
  ~RawPeer() { Close(); }
  void Close() {
    platform::CloseSocket(s);
    s = platform::kNoSocket;
  }
  bool Write(const std::vector<u8>& bytes) {
    std::size_t done = 0;
    return PollUntil([&] {
             std::size_t sent = 0;
             platform::IoResult r =
                 platform::SocketSend(s, bytes.data() + done, bytes.size() - done, &sent);
             if (r == platform::IoResult::kFailed) return true;
             done += sent;
             return done == bytes.size();
           }) &&
           done == bytes.size();
  }
};

// Whatever the peer received until its stream ended (true) or the time was
// up (false).
inline bool ReadToEnd(RawPeer& peer, std::string* heard, int ms = 3000) {
  return PollUntil(
      [&] {
        char bytes[4096];
        std::size_t got = 0;
        platform::IoResult r = platform::SocketReceive(peer.s, bytes, sizeof bytes, &got);
        if (r == platform::IoResult::kDone) heard->append(bytes, got);
        return r == platform::IoResult::kClosed || r == platform::IoResult::kFailed;
      },
      ms);
}

inline std::vector<u8> Frame(u16 id, const std::vector<u8>& fields = {}) {
  ByteWriter w;
  w.U16(static_cast<u16>(4 + fields.size()));
  w.U16(id);
  w.Bytes(fields.data(), fields.size());
  return w.Take();
}

inline void SetPortSetting(const char* name, u16 port) {
  platform::SetNetSetting(name, std::to_string(port).c_str());
}

}  // namespace nettest
