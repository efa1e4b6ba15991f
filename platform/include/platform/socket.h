// Non-blocking IPv4 sockets for the transport modules: TCP streams with
// TCP_NODELAY, a TCP listener, UDP datagrams with broadcast, and the network
// settings read from the environment.
//
// Handles are small non-negative integers; kNoSocket marks none. No call
// waits, except TcpConnect (up to its timeout), the two Wait calls and a
// name lookup in ResolveAddress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;

struct SocketAddress {
  std::uint32_t ip = 0;  // host byte order; 0x7F000001 is 127.0.0.1
  std::uint16_t port = 0;
};

enum class IoResult {
  kDone,        // some bytes moved (see the count)
  kWouldBlock,  // nothing can move now
  kClosed,      // the peer closed the stream (receive only)
  kFailed,      // the socket has failed
};

// A dotted address (four numbers 0 to 255) or a host name (IPv4 only).
// False when it does not resolve, and for the resolver's numeric shorthands
// ("0", "1.2.3", "2130706433", octal or hex parts). A name lookup may wait
// on the system's resolver.
bool ResolveAddress(const char* host, std::uint16_t port, SocketAddress* out);

// A listening TCP socket bound to the address, or kNoSocket; *inUse tells
// whether the address was already taken. `backlog` connections may wait to be
// accepted.
SocketHandle TcpListen(const SocketAddress& address, bool* inUse, int backlog = 8);
// A newly connected peer of the listener, or kNoSocket when none waits.
SocketHandle TcpAccept(SocketHandle listener, SocketAddress* peer);
// Connects within timeoutMs; the connected socket, or kNoSocket. A `from`
// address (port 0: any) is bound first, so a test can speak from several
// loopback addresses.
SocketHandle TcpConnect(const SocketAddress& address, std::uint32_t timeoutMs,
                        const SocketAddress* from = nullptr);
// Starts a connection without waiting: the socket, its connection perhaps
// still under way, or kNoSocket when it failed at once.
SocketHandle TcpConnectStart(const SocketAddress& address, const SocketAddress* from = nullptr);
// A started connection: kDone when it stands, kWouldBlock while under way,
// kFailed when it was refused or failed. Never waits.
IoResult TcpConnectResult(SocketHandle s);
IoResult SocketSend(SocketHandle s, const void* data, std::size_t n, std::size_t* sent);
IoResult SocketReceive(SocketHandle s, void* out, std::size_t capacity, std::size_t* received);
// Waits until the socket can take more bytes, or has bytes or a datagram to
// read; false on timeout or failure.
bool WaitWritable(SocketHandle s, std::uint32_t timeoutMs);
bool WaitReadable(SocketHandle s, std::uint32_t timeoutMs);
// Caps the system's send and receive buffers of a socket (0 keeps one as it
// is), so a peer that stops reading fills them soon. False on failure.
bool SetSocketBuffers(SocketHandle s, std::uint32_t sendBytes, std::uint32_t receiveBytes);

// One socket of a PollSockets call: what to wait for, and what was found.
struct PollEntry {
  SocketHandle socket = kNoSocket;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;  // bytes, a waiting peer (listener) or the stream's end
  bool writable = false;
  bool failed = false;  // the socket has failed
};
// Waits up to timeoutMs until one of the sockets is ready (0: just look).
// Returns how many are ready, 0 on timeout, -1 when the wait itself failed.
int PollSockets(PollEntry* entries, std::size_t count, std::uint32_t timeoutMs);

// Sends what is queued in the system, then no more (the peer sees the end).
void SocketShutdownSend(SocketHandle s);
void CloseSocket(SocketHandle s);
// The local address a socket is bound to (port 0 when unknown).
SocketAddress LocalAddress(SocketHandle s);

// A UDP socket bound to the address (port 0: any); broadcast allows sending to
// a broadcast address. kNoSocket on failure.
SocketHandle UdpOpen(const SocketAddress& address, bool broadcast);
bool UdpSendTo(SocketHandle s, const SocketAddress& to, const void* data, std::size_t n);
// One waiting datagram (cut to capacity), or kWouldBlock.
IoResult UdpReceiveFrom(SocketHandle s, void* out, std::size_t capacity, std::size_t* received,
                        SocketAddress* from);

// Network settings (ports and addresses), from the environment; null when
// unset. SetNetSetting overrides one for this process and the modules it
// loads (null removes it).
const char* NetSetting(const char* name);
void SetNetSetting(const char* name, const char* value);
// The transports' settings checked whole at start: the first one that is set
// but is not a whole number in its range (VENDARIA_TCP_PORT, _LAN_PORT,
// _LAN_GAME_PORT, _LAN_WAIT_MS, _SETUP_TIMEOUT_MS) or an address that
// resolves (VENDARIA_TCP_LISTEN, _LAN_LISTEN, _LAN_BROADCAST), named with its
// value and what it must be; empty when every one is good.
std::string NetSettingsProblem();

}  // namespace platform
