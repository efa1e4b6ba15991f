/*
 * Wraps IPv4 TCP and UDP sockets, host lookup and the network settings in the environment.
 * SocketAddress holds host byte order; the swap to network order happens where addresses meet the
 * system calls. Sockets created here do not block, so transfers can answer kWouldBlock, and
 * waiting is done with poll in WaitReadable, WaitWritable, PollSockets or TcpConnect.
 * TcpConnectStart only begins a connection, and TcpConnectResult tells how it went. The caller
 * owns each handle returned and releases it with CloseSocket.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

sockaddr_in ToSockaddr(const SocketAddress& a) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(a.ip);
  sa.sin_port = htons(a.port);
  return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& sa) {
  SocketAddress a;
  a.ip = ntohl(sa.sin_addr.s_addr);
  a.port = ntohs(sa.sin_port);
  return a;
}

bool MakeNonBlocking(int s) {
  // The present flags are read first so that adding O_NONBLOCK does not clear the others.
  int fl = fcntl(s, F_GETFL, 0);
  return fl >= 0 && fcntl(s, F_SETFL, fl | O_NONBLOCK) == 0;
}

void SetNoDelay(int s) {
  int one = 1;
  // This turns off Nagle's algorithm, so small messages are not held back to be merged. The result
  // is ignored because the connection works without it.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int NewSocket(int type) {
  // SOCK_CLOEXEC keeps the socket from leaking into programs started by exec.
  int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (s < 0) return kNoSocket;
  if (!MakeNonBlocking(s)) {
    close(s);
    return kNoSocket;
  }
  return s;
}

}  // namespace

bool ResolveAddress(const char* host, std::uint16_t port, SocketAddress* out) {
  if (!host || !*host || !out) return false;
  in_addr dotted;
  // A dotted address is taken directly, with no wait for the resolver.
  if (inet_pton(AF_INET, host, &dotted) == 1) {
    out->ip = ntohl(dotted.s_addr);
    out->port = port;
    return true;
  }
  // The resolver would read "0", "1.2.3" or "2130706433" (and octal or hex
  // parts) as addresses: a number that is no dotted address is no name either.
  if (inet_aton(host, &dotted) != 0) return false;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    sockaddr_in sa;
    // Copied out instead of read through a cast pointer, which avoids questions of alignment and
    // aliasing.
    std::memcpy(&sa, a->ai_addr, sizeof sa);
    out->ip = ntohl(sa.sin_addr.s_addr);
    out->port = port;
    ok = true;
    break;
  }
  freeaddrinfo(found);
  return ok;
}

SocketHandle TcpListen(const SocketAddress& address, bool* inUse, int backlog) {
  if (inUse) *inUse = false;
  int s = NewSocket(SOCK_STREAM);
  if (s == kNoSocket) return kNoSocket;
  int one = 1;
  // Lets a restarted program bind again while old connections still sit in TIME_WAIT. On Linux a
  // port with an active listener is still refused.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = ToSockaddr(address);
  if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(s, backlog > 0 ? backlog : 1) != 0) {
    // errno has to be read before close, which may change it.
    if (inUse) *inUse = errno == EADDRINUSE;
    close(s);
    return kNoSocket;
  }
  return s;
}

SocketHandle TcpAccept(SocketHandle listener, SocketAddress* peer) {
  if (listener < 0) return kNoSocket;
  sockaddr_in sa;
  socklen_t len = sizeof sa;
  // On Linux an accepted socket does not inherit O_NONBLOCK from its listener, so both flags are
  // asked for here.
  int s = accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
  // Having no connection waiting also ends here, so kNoSocket need not mean that the listener is
  // broken.
  if (s < 0) return kNoSocket;
  SetNoDelay(s);
  if (peer) *peer = FromSockaddr(sa);
  return s;
}

SocketHandle TcpConnectStart(const SocketAddress& address, const SocketAddress* from) {
  int s = NewSocket(SOCK_STREAM);
  if (s == kNoSocket) return kNoSocket;
  SetNoDelay(s);
  // Binding first fixes the local address the connection leaves from; port 0 in it lets the system
  // choose one.
  if (from) {
    sockaddr_in local = ToSockaddr(*from);
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(s);
      return kNoSocket;
    }
  }
  sockaddr_in sa = ToSockaddr(address);
  // EINPROGRESS is the usual answer from a socket that does not block; the outcome comes later
  // through TcpConnectResult.
  if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 || errno == EINPROGRESS)
    return s;
  close(s);
  return kNoSocket;
}

IoResult TcpConnectResult(SocketHandle s) {
  if (s < 0) return IoResult::kFailed;
  // The socket turns writable when the attempt ends, well or badly, and SO_ERROR below tells
  // which. The zero timeout means this only looks and does not wait.
  pollfd p{s, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return IoResult::kFailed;
  if (r == 0) return IoResult::kWouldBlock;
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return IoResult::kFailed;
  return IoResult::kDone;
}

SocketHandle TcpConnect(const SocketAddress& address, std::uint32_t timeoutMs,
                        const SocketAddress* from) {
  int s = TcpConnectStart(address, from);
  if (s == kNoSocket) return kNoSocket;
  // The steady clock keeps the deadline right when the system time is changed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The state is checked before the time, so even a timeout of 0 gets one look.
    IoResult r = TcpConnectResult(s);
    if (r == IoResult::kDone) return s;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (r == IoResult::kFailed || left <= 0) {
      close(s);
      return kNoSocket;
    }
    pollfd p{s, POLLOUT, 0};
    // The result can be ignored: after a change, a signal or a timeout the loop asks
    // TcpConnectResult again and works out the time left.
    poll(&p, 1, static_cast<int>(left));
  }
}

IoResult SocketSend(SocketHandle s, const void* data, std::size_t n, std::size_t* sent) {
  *sent = 0;
  if (s < 0) return IoResult::kFailed;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the program. kDone may cover only part of the data, so the caller has to go on
    // from `sent`.
    ssize_t r = send(s, data, n, MSG_NOSIGNAL);
    if (r >= 0) {
      *sent = static_cast<std::size_t>(r);
      return IoResult::kDone;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::kWouldBlock;
    return IoResult::kFailed;
  }
}

IoResult SocketReceive(SocketHandle s, void* out, std::size_t capacity, std::size_t* received) {
  *received = 0;
  if (s < 0) return IoResult::kFailed;
  for (;;) {
    ssize_t r = recv(s, out, capacity, 0);
    if (r > 0) {
      *received = static_cast<std::size_t>(r);
      return IoResult::kDone;
    }
    // Zero bytes mean that the peer has finished sending, unless zero bytes were asked for.
    if (r == 0) return capacity ? IoResult::kClosed : IoResult::kDone;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::kWouldBlock;
    return IoResult::kFailed;
  }
}

bool WaitWritable(SocketHandle s, std::uint32_t timeoutMs) {
  if (s < 0) return false;
  pollfd p{s, POLLOUT, 0};
  // 0xFFFFFFFF becomes -1 here, which poll takes as no time limit.
  int r = poll(&p, 1, static_cast<int>(timeoutMs));
  // A failed connection can be reported as writable too, so the error bits have to be ruled out.
  return r == 1 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

bool WaitReadable(SocketHandle s, std::uint32_t timeoutMs) {
  if (s < 0) return false;
  pollfd p{s, POLLIN, 0};
  int r = poll(&p, 1, static_cast<int>(timeoutMs));
  // A hang-up counts as readable, so that the caller goes on to read and learns of the close
  // there.
  return r == 1 && (p.revents & (POLLIN | POLLHUP));
}

bool SetSocketBuffers(SocketHandle s, std::uint32_t sendBytes, std::uint32_t receiveBytes) {
  if (s < 0) return false;
  bool ok = true;
  // Zero leaves the system's size alone. Both sizes are tried even if the first is refused.
  if (sendBytes) {
    int v = static_cast<int>(sendBytes);
    ok = setsockopt(s, SOL_SOCKET, SO_SNDBUF, &v, sizeof v) == 0 && ok;
  }
  if (receiveBytes) {
    int v = static_cast<int>(receiveBytes);
    ok = setsockopt(s, SOL_SOCKET, SO_RCVBUF, &v, sizeof v) == 0 && ok;
  }
  return ok;
}

int PollSockets(PollEntry* entries, std::size_t count, std::uint32_t timeoutMs) {
  std::vector<pollfd> fds(count);
  for (std::size_t i = 0; i < count; ++i) {
    short events = 0;
    if (entries[i].wantRead) events |= POLLIN;
    if (entries[i].wantWrite) events |= POLLOUT;
    // poll skips negative descriptors and reports nothing for them, so an entry without a socket
    // may stay in the list.
    fds[i] = pollfd{entries[i].socket, events, 0};
  }
  int r;
  do {
    // A signal restarts the wait with the full timeout, so the total can exceed timeoutMs.
    r = poll(fds.data(), static_cast<nfds_t>(count), static_cast<int>(timeoutMs));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    short got = fds[i].revents;
    entries[i].readable = (got & (POLLIN | POLLHUP)) != 0;
    entries[i].writable = (got & POLLOUT) != 0;
    // poll reports these conditions unasked, so an entry that wants neither reading nor writing
    // can still be marked failed.
    entries[i].failed = (got & (POLLERR | POLLNVAL)) != 0;
  }
  return r;
}

void SocketShutdownSend(SocketHandle s) {
  // Ends only the sending side: the peer sees the end of the data, while this side can still
  // receive.
  if (s >= 0) shutdown(s, SHUT_WR);
}

void CloseSocket(SocketHandle s) {
  if (s >= 0) close(s);
}

SocketAddress LocalAddress(SocketHandle s) {
  sockaddr_in sa;
  socklen_t len = sizeof sa;
  // After binding to port 0, this is how to learn which port the system chose.
  if (s < 0 || getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
  return FromSockaddr(sa);
}

SocketHandle UdpOpen(const SocketAddress& address, bool broadcast) {
  int s = NewSocket(SOCK_DGRAM);
  if (s == kNoSocket) return kNoSocket;
  int one = 1;
  // Several joining programs on one machine may listen for announcements.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Without this option the system refuses to send to a broadcast address.
  if (broadcast) setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  sockaddr_in sa = ToSockaddr(address);
  if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(s);
    return kNoSocket;
  }
  return s;
}

bool UdpSendTo(SocketHandle s, const SocketAddress& to, const void* data, std::size_t n) {
  if (s < 0) return false;
  sockaddr_in sa = ToSockaddr(to);
  // A datagram is sent whole or not at all, and a socket that would block also gives false.
  return sendto(s, data, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
         static_cast<ssize_t>(n);
}

IoResult UdpReceiveFrom(SocketHandle s, void* out, std::size_t capacity, std::size_t* received,
                        SocketAddress* from) {
  *received = 0;
  if (s < 0) return IoResult::kFailed;
  for (;;) {
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    // With MSG_TRUNC the result is the datagram's full length: for 1500 bytes arriving in a buffer
    // of 512, r is 1500 and `received` must be cut to 512. The rest is lost.
    ssize_t r = recvfrom(s, out, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    // Zero is an empty datagram here, not a close as it is for TCP.
    if (r >= 0) {
      std::size_t got = static_cast<std::size_t>(r);
      *received = got < capacity ? got : capacity;
      if (from) *from = FromSockaddr(sa);
      return IoResult::kDone;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::kWouldBlock;
    return IoResult::kFailed;
  }
}

const char* NetSetting(const char* name) {
  if (!name) return nullptr;
  const char* v = std::getenv(name);
  // The pointer leads into the environment, so it should not be kept across SetNetSetting.
  return v && *v ? v : nullptr;
}

std::string NetSettingsProblem() {
  struct Number {
    const char* name;
    unsigned long long low, high;
    const char* what;
  };
  const Number numbers[] = {
      {"VENDARIA_TCP_PORT", 1, 65535, "a port (a whole number 1 to 65535)"},
      {"VENDARIA_LAN_PORT", 1, 65535, "a port (a whole number 1 to 65535)"},
      {"VENDARIA_LAN_GAME_PORT", 0, 65535, "a port (a whole number 0 to 65535, 0 any free one)"},
      {"VENDARIA_LAN_WAIT_MS", 0, 10000, "a time in milliseconds (0 to 10000)"},
      {"VENDARIA_SETUP_TIMEOUT_MS", 0, 0x7FFFFFFF,
       "a time in milliseconds (a whole number 0 to 2147483647)"},
  };
  // Unset numbers are skipped, and the first bad one is reported without looking further.
  for (const Number& n : numbers) {
    const char* text = NetSetting(n.name);
    if (!text) continue;
    unsigned long long value = 0;
    bool ok = true;
    for (const char* c = text; *c && ok; ++c) {
      // Testing the value before each digit keeps it from overflowing: with a high of 65535,
      // "99999999" stops at its sixth digit. "70000" passes the loop and fails the range check
      // after it.
      ok = *c >= '0' && *c <= '9' && value <= n.high;
      value = value * 10 + static_cast<unsigned>(*c - '0');
    }
    if (ok && value >= n.low && value <= n.high) continue;
    return std::string(n.name) + "=" + text + " is not " + n.what + ": correct or unset it";
  }
  for (const char* name :
       {"VENDARIA_TCP_LISTEN", "VENDARIA_LAN_LISTEN", "VENDARIA_LAN_BROADCAST"}) {
    const char* text = NetSetting(name);
    SocketAddress a;
    // Only whether the address resolves matters, so port 0 will do. A host name is really looked
    // up, which may take time.
    if (!text || ResolveAddress(text, 0, &a)) continue;
    return std::string(name) + "=" + text +
           " is not an address (a dotted address such as 127.0.0.1, or a host name this "
           "machine resolves): correct or unset it";
  }
  return {};
}

void SetNetSetting(const char* name, const char* value) {
  if (!name) return;
  // A null value removes the setting, after which NetSetting returns null for it.
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

}  // namespace platform
