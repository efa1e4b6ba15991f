// The host's TCP transport module for tests and fuzzers of a hosted game:
// found as "NETTCPW", it makes no links of its own and hands the Core's
// accept the peer a caller left waiting.
#pragma once

#include <cstring>

#include "net/net_link.h"
#include "net/transport_modules.h"

// The peer the next accept hands over; the Core owns it from then on.
inline NetLink* AcceptingPeer = nullptr;

namespace accepting_transport {
inline u32 Init(u32* flags, char*, char*) {
  *flags = NetLinkFlag::kHost;
  return 0;
}
inline u32 Uninit() {
  return 0;
}
inline u32 Instance(NetLink** out, u32) {
  *out = nullptr;
  return 0;
}
inline u32 Accept(NetLink** out) {
  *out = AcceptingPeer;
  AcceptingPeer = nullptr;
  return 0;
}
}  // namespace accepting_transport

inline void UseAcceptingTransport() {
  TransportModuleLoader loader;
  loader.load = [](const char* name) -> void* {
    static int handle;
    return std::strcmp(name, "NETTCPW") == 0 ? &handle : nullptr;
  };
  loader.symbol = [](void*, const char* entry) -> void* {
    using namespace accepting_transport;
    if (!std::strcmp(entry, "InitNetLinkDLL")) return reinterpret_cast<void*>(&Init);
    if (!std::strcmp(entry, "UninitNetLinkDLL")) return reinterpret_cast<void*>(&Uninit);
    if (!std::strcmp(entry, "GetInstanceDLL")) return reinterpret_cast<void*>(&Instance);
    if (!std::strcmp(entry, "AcceptConnections")) return reinterpret_cast<void*>(&Accept);
    return nullptr;
  };
  SetTransportModuleLoader(loader);
}
