// Loopback ports for the code under test, claimed so that tests running at
// once never get the same number.
#pragma once

#include <random>
#include <vector>

#include "platform/socket.h"

// Ports handed to the code under test lie below the system's ephemeral
// range, so no socket bound to port 0 and no outgoing connection takes one.
// Each number is claimed for the test process's life by a TCP listener on a
// partner port in the range above it (listeners never share a port), so two
// tests running at once never get the same number, for TCP or UDP.
constexpr u16 kFirstTestPort = 20000;
constexpr u16 kTestPorts = 6000;

// Closing the probe leaves the number free for the code under test.
inline bool LoopbackPortFree(u16 port, bool tcp) {
  constexpr u32 kLoopback = 0x7F000001;
  platform::SocketHandle probe = tcp ? platform::TcpListen({kLoopback, port}, nullptr)
                                     : platform::UdpOpen({kLoopback, port}, false);
  if (probe == platform::kNoSocket) return false;
  platform::CloseSocket(probe);
  return true;
}

// A free loopback port no other test process holds; 0 when none is left.
inline u16 ClaimedPort(bool tcp) {
  constexpr u32 kLoopback = 0x7F000001;
  static std::vector<platform::SocketHandle> claims;
  static u32 next = std::random_device{}() % kTestPorts;
  for (u32 tries = 0; tries < kTestPorts; ++tries) {
    const u16 port = static_cast<u16>(kFirstTestPort + next++ % kTestPorts);
    platform::SocketHandle claim =
        platform::TcpListen({kLoopback, static_cast<u16>(port + kTestPorts)}, nullptr);
    if (claim == platform::kNoSocket) continue;
    if (!LoopbackPortFree(port, tcp)) {
      platform::CloseSocket(claim);
      continue;
    }
    claims.push_back(claim);
    return port;
  }
  return 0;
}
