/*
 * Runs the lobby's network side on a single polled loop, with a step taking its time from now_
 * throughout. Step reads bytes into a connection's input buffer, cuts them into length-prefixed
 * frames for Handle, admits newcomers, queues pings and writes what is queued. Drop only marks a
 * connection dead; Reap, called at two fixed points of the step, says its goodbyes and frees it,
 * so references stay good in between. Buckets kept per address prefix limit new connections and
 * log lines, and lines held back are counted and reported later. Start loads the high scores
 * before it listens, and SaveScores writes them back.
 */
#include "lobby_server.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/file.h"
#include "server_records.h"
#include "server_text.h"

namespace lobby {

std::string FormatAddress(u32 address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255,
                (address >> 8) & 255, address & 255);
  return text;
}

LobbyServer::LobbyServer(ServerSettings settings) : settings_(std::move(settings)) {
  ResetHighScores(&scores_);
  Channel lobby;
  lobby.id = kLobbyChannelId;
  lobby.name = kLobbyChannelName;
  lobby.permanent = true;
  channels_.push_back(std::move(lobby));
  // The local channel has been moved from by now, so its bucket is filled through the element in
  // the vector. No clock has been set yet, hence time 0.
  channels_.back().lines.Fill(settings_.channelChat, 0);
  logAll_.Fill(settings_.logAll, 0);
  listChanges_.Fill(settings_.listChanges, 0);
}

LobbyServer::~LobbyServer() {
  for (auto& c : connections_) platform::CloseSocket(c->socket);
  platform::CloseSocket(listener_);
}

// The last stage of logging, with no bound of its own. Log also calls it directly for its remarks
// about silence, so these do not count against the byte limit.
void LobbyServer::Emit(std::string_view text) const {
  if (settings_.log) {
    settings_.log(text);
    return;
  }
  // A string_view need not end in a null, so the length is passed as the precision.
  std::fprintf(stderr, "vendaria-lobby: %.*s\n", static_cast<int>(text.size()), text.data());
}

// Bounds the log by bytes per period. With logBytes 1000 and 950 written, a line costing 60 is
// refused, and after it even a line costing 10, because logSilenced_ stays above 0 until the
// period ends. No timer ends a period: the next call after logBytesMs does, and that call also
// reports how many lines were left out.
void LobbyServer::Log(std::string_view text) const {
  if (now_ - logPeriodStartMs_ >= settings_.logBytesMs) {
    const u64 silenced = logSilenced_;
    logPeriodStartMs_ = now_;
    logPeriodBytes_ = 0;
    logSilenced_ = 0;
    if (silenced > 0)
      Emit("left out " + std::to_string(silenced) + " lines while the log was full");
  }
  // Its size is bounded too: past the bound one line says so, and the rest
  // of the period is only counted.
  const u64 size = text.size() + kLogLineOverhead;
  if (logSilenced_ > 0 || logPeriodBytes_ + size > settings_.logBytes) {
    // The refused line that triggers the remark is counted too, so the later total includes it.
    if (logSilenced_++ == 0) {
      Emit("the log has written " + std::to_string(logPeriodBytes_) + " bytes in " +
           std::to_string((now_ - logPeriodStartMs_) / 1000) +
           " s, its bound; it says no more for " +
           std::to_string((settings_.logBytesMs - (now_ - logPeriodStartMs_)) / 1000) + " s");
    }
    return;
  }
  logPeriodBytes_ += size;
  Emit(text);
}

u32 LobbyServer::PrefixOf(u32 address) const {
  if (settings_.prefixBits >= 32) return address;
  return address & ~(0xFFFFFFFFu >> settings_.prefixBits);
}

std::string LobbyServer::FormatPrefix(u32 address) const {
  if (settings_.prefixBits >= 32) return FormatAddress(address);
  return FormatAddress(PrefixOf(address)) + "/" + std::to_string(settings_.prefixBits);
}

// Finds or creates the record of the address's prefix. ages_ lists the prefixes from least to most
// recently used, and a record keeps its own place in that list. A later call for a new prefix may
// erase old records, so do not hold the returned reference across one.
AddressState& LobbyServer::StateOf(u32 address) {
  const u32 prefix = PrefixOf(address);
  auto it = addresses_.find(prefix);
  if (it != addresses_.end()) {
    // Splicing relinks the node at the end without copying it, so the iterator stored in the
    // record stays valid.
    ages_.splice(ages_.end(), ages_, it->second.age);
    return it->second;
  }
  // A crowd of fresh addresses pushes out the oldest record, never shares one.
  while (!ages_.empty() && addresses_.size() >= settings_.addressesKept) {
    auto oldest = addresses_.find(ages_.front());
    // The lines this record still owed a report for move to the total, which FlushLeftOut tells of
    // later.
    leftOutTotal_ += oldest->second.leftOut;
    addresses_.erase(oldest);
    ages_.pop_front();
  }
  AddressState& a = addresses_[prefix];
  a.connects.Fill(settings_.connects, now_);
  a.logLines.Fill(settings_.logLines, now_);
  a.age = ages_.insert(ages_.end(), prefix);
  return a;
}

// standsFor is the number of lines the text speaks for. When a summary of 7 lines is refused here,
// 7 goes into leftOutTotal_, so the caller can set its own count to 0 without losing them.
void LobbyServer::LogBounded(std::string_view text, u32 standsFor) {
  if (!logAll_.Take(settings_.logAll, now_)) {
    leftOutTotal_ += standsFor;
    return;
  }
  Log(text);
}

// A line passes the prefix's bucket first, then the one for the whole log, then the byte limit in
// Log. The first line let through after a silence is preceded by a summary, which costs the prefix
// no extra token.
void LobbyServer::LogAbout(u32 address, std::string_view text) {
  AddressState& a = StateOf(address);
  if (!a.logLines.Take(settings_.logLines, now_)) {
    ++a.leftOut;
    return;
  }
  if (a.leftOut > 0) {
    LogBounded("left out " + std::to_string(a.leftOut) + " lines about " + FormatPrefix(address),
               a.leftOut);
    a.leftOut = 0;
  }
  LogBounded(text);
}

// Reports what was held back even when no further line about a prefix arrives, and forgets
// prefixes that need no record. Step calls it at most once a second.
void LobbyServer::FlushLeftOut() {
  std::vector<u32> connected;
  for (const auto& c : connections_) connected.push_back(c->prefix);
  std::sort(connected.begin(), connected.end());
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    AddressState& a = it->second;
    // The count is tested first so that a prefix with nothing to report spends no token.
    if (a.leftOut > 0 && (a.logLines.Take(settings_.logLines, now_))) {
      LogBounded(
          "left out " + std::to_string(a.leftOut) + " lines about " + FormatPrefix(it->first),
          a.leftOut);
      a.leftOut = 0;
    }
    // An address at rest is forgotten: its record would start the same.
    if (!std::binary_search(connected.begin(), connected.end(), it->first) && a.leftOut == 0 &&
        a.connects.Full(settings_.connects, now_) && a.logLines.Full(settings_.logLines, now_)) {
      // ages_ and addresses_ must hold the same prefixes. The list node goes first, since the
      // iterator to it lives in the record about to be erased.
      ages_.erase(a.age);
      it = addresses_.erase(it);
    } else {
      ++it;
    }
  }
  // One line a period stands for all the whole log left out.
  if (leftOutTotal_ > 0) {
    // This goes straight to Log: through LogBounded the total could be refused by the very bucket
    // whose losses it reports.
    Log("left out " + std::to_string(leftOutTotal_) + " lines in total");
    leftOutTotal_ = 0;
  }
}

// Scores come first, so an unreadable file fails the start before a port is opened. On false,
// error holds the text to show.
bool LobbyServer::Start(std::string* error) {
  if (!LoadScores(error)) return false;
  bool inUse = false;
  listener_ = platform::TcpListen(settings_.listen, &inUse, 128);
  if (listener_ == platform::kNoSocket) {
    std::string where =
        FormatAddress(settings_.listen.ip) + ":" + std::to_string(settings_.listen.port);
    *error = inUse ? "the address " + where +
                         " is in use: stop the program holding it or choose another "
                         "VENDARIA_LOBBY_PORT"
                   : "cannot listen on " + where + ": check VENDARIA_LOBBY_LISTEN";
    return false;
  }
  // Asks the socket rather than the settings, which matters when port 0 lets the system choose.
  platform::SocketAddress at = Address();
  Log("listening on " + FormatAddress(at.ip) + ":" + std::to_string(at.port));
  return true;
}

platform::SocketAddress LobbyServer::Address() const {
  return platform::LocalAddress(listener_);
}

std::size_t LobbyServer::ConnectionCount() const {
  return connections_.size();
}

std::size_t LobbyServer::UserCount() const {
  std::size_t n = 0;
  for (const auto& c : connections_) n += c->loggedIn ? 1 : 0;
  return n;
}

// Counts capacity, not size, so it shows memory held even by empty buffers. Read, Write and Step
// keep it low by sharing scratch space and shrinking drained buffers.
std::size_t LobbyServer::BufferedBytes() const {
  std::size_t n = 0;
  for (const auto& c : connections_) n += c->in.capacity() + c->out.capacity();
  return n;
}

namespace {

// Whether the connection holds a whole frame (or a length no frame has) to
// handle: only then is there work before new traffic. The start of a frame
// alone waits for the rest.
bool FrameWaiting(const LobbyServer::Connection& c) {
  if (c.Pending() < 2) return false;
  const u8* at = c.in.data() + c.inHead;
  // Low byte first, and the length includes these two bytes: 10 00 in hex means 16 bytes counted
  // from here. Step decodes it the same way, and the two must agree.
  std::size_t length = at[0] | at[1] << 8;
  return length < kMinBlock || length > kMaxBlock || c.Pending() >= length;
}

}  // namespace

void LobbyServer::SetClock(u32 nowMs) {
  now_ = nowMs;
  // The log's first period begins with the server, wherever its clock is.
  if (!logPeriodBegun_) {
    logPeriodBegun_ = true;
    logPeriodStartMs_ = nowMs;
  }
}

// One turn of the loop. The order matters: input is handled before new connections are accepted,
// deadlines are checked next, and output is written after the first Reap so that farewells leave
// in the same step.
void LobbyServer::Step(u32 nowMs, u32 waitMs) {
  SetClock(nowMs);
  poll_.clear();
  // The listener takes entry 0, so connection i is found at poll_[i + 1].
  poll_.push_back({listener_, true, false});
  bool framesWaiting = false;
  for (const auto& c : connections_) {
    // A connection with two full blocks pending is not read until some are handled, which leaves
    // the rest with the sender. Writability is asked for only with output queued, as an idle
    // socket is nearly always writable and would end the wait at once.
    poll_.push_back({c->socket, !c->peerClosed && c->Pending() < 2 * kMaxBlock, c->Queued() > 0});
    framesWaiting = framesWaiting || FrameWaiting(*c);
  }
  platform::PollSockets(poll_.data(), poll_.size(), framesWaiting ? 0 : waitMs);

  // Accept and Reap run after this loop, so index i still names the connection that was polled.
  // Either one inside it would break the pairing.
  const std::size_t polled = poll_.size() - 1;
  for (std::size_t i = 0; i < polled; ++i) {
    Connection& c = *connections_[i];
    const platform::PollEntry& p = poll_[i + 1];
    if (p.failed) Drop(c, "its connection failed");
    if (!c.dead && p.readable) Read(c);
    // Ending below kFramesPerStep means no whole frame is left. Ending at the limit means more may
    // wait, so a closed peer is then kept for another step, and other connections get their turn
    // meanwhile.
    int frames = 0;
    for (; frames < kFramesPerStep && !c.dead; ++frames) {
      std::size_t pending = c.Pending();
      if (pending < 2) break;
      const u8* at = c.in.data() + c.inHead;
      std::size_t length = at[0] | at[1] << 8;
      if (length < kMinBlock || length > kMaxBlock) {
        Drop(c, "it sent a frame of " + std::to_string(length) + " bytes");
        break;
      }
      if (pending < length) break;
      // Only the head moves; the bytes stay where they are, so the span given to Handle still
      // points at the frame.
      c.inHead += length;
      Handle(c, {at, length});
    }
    // A peer that closed goes once every whole frame it sent is handled.
    if (c.peerClosed && frames < kFramesPerStep) Drop(c, "it closed the connection");
    // A frame once begun arrives whole in time, or its sender goes: a
    // trickle of bytes does not hold a connection open.
    if (c.Pending() == 0) {
      c.partial = false;
    } else if (!c.partial || frames > 0) {
      // The time restarts when a frame was handled, because what remains then belongs to a later
      // frame. Bytes that merely lengthen the same frame do not restart it.
      c.partial = true;
      c.partialSinceMs = nowMs;
    } else if (nowMs - c.partialSinceMs >= settings_.frameMs) {
      Drop(c,
           "it did not send its frame whole within " + std::to_string(settings_.frameMs) + " ms");
    }
    if (c.inHead == c.in.size()) {
      c.in.clear();
      c.inHead = 0;
      if (c.in.capacity() > 8192) c.in.shrink_to_fit();
    }
  }
  if (poll_[0].readable) Accept();

  for (auto& cp : connections_) {
    Connection& c = *cp;
    if (c.dead) continue;
    if (!c.loggedIn) {
      // Traffic does not keep a connection that never logs in.
      if (nowMs - c.acceptedMs >= settings_.loginMs) Drop(c, "it did not log in in time");
      continue;
    }
    // Any received bytes renew lastHeardMs, not just complete frames.
    if (nowMs - c.lastHeardMs >= kSilenceLimitMs) {
      Drop(c, "it was silent for 60 seconds");
      continue;
    }
    if (nowMs - c.lastPingMs >= kPingIntervalMs) {
      c.lastPingMs = nowMs;
      Queue(c, EncodeEmpty(MSG_LOBBY_PING));
    }
  }
  // Leaving queues messages for others, so this comes before the writes. The second Reap takes
  // those whose connection failed while being written to.
  Reap();
  for (auto& c : connections_) Write(*c);
  Reap();
  if (nowMs - lastPruneMs_ >= 1000) {
    lastPruneMs_ = nowMs;
    FlushLeftOut();
    std::erase_if(closedGames_,
                  [&](const Game& g) { return nowMs - g.closedMs >= settings_.resultGraceMs; });
    ForgetRestingPairs();
    for (Channel& ch : channels_) {
      std::erase_if(ch.speakers, [&](const auto& s) {
        return nowMs - s.second.lastTriedMs >= kSpeakerMemoryMs;
      });
    }
  }
  std::size_t buffered = BufferedBytes();
  if (buffered > peakBuffered_) peakBuffered_ = buffered;
}

// No Connection exists yet, so the notice gets one direct send, and whatever the socket does not
// take at once is lost.
void LobbyServer::TurnAwayConnection(platform::SocketHandle s, u32 address, std::string_view notice,
                                     std::string_view reason) {
  Block line = EncodeChat(notice);
  std::size_t sent = 0;
  platform::SocketSend(s, line.data(), line.size(), &sent);
  platform::CloseSocket(s);
  LogAbout(address, "refused " + FormatAddress(address) + ": " + std::string(reason));
}

// The smaller of the two settings is used, so a wide network is never narrower than a prefix: 24
// wide bits with prefixBits 16 work as 16.
u32 LobbyServer::WidePrefixOf(u32 address) const {
  const u32 bits = std::min(settings_.widePrefixBits, settings_.prefixBits);
  if (bits >= 32) return address;
  return address & ~(0xFFFFFFFFu >> bits);
}

std::size_t LobbyServer::HeldWide(u32 address, const std::vector<Holding>& list) const {
  const u32 wide = WidePrefixOf(address);
  return std::count_if(list.begin(), list.end(),
                       [&](const Holding& h) { return WidePrefixOf(h.address) == wide; });
}

// Picks the index of the holding that should yield to a newcomer, or -1 if none should. Say wide
// network A holds 3 and B holds 1. A newcomer from B would make 2, not above 3, so A's entry loses
// its place. Once both hold 2, another from B would make 3 and is refused.
std::ptrdiff_t LobbyServer::PlaceFor(u32 address, const std::vector<Holding>& list) const {
  std::unordered_map<u32, std::size_t> wide, narrow;
  for (const Holding& h : list) {
    ++wide[WidePrefixOf(h.address)];
    ++narrow[PrefixOf(h.address)];
  }
  // Most first by the wide network, then by the narrow one, then the newest.
  using Key = std::tuple<std::size_t, std::size_t, u32>;
  std::ptrdiff_t victim = -1;
  Key most{0, 0, 0};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Holding& h = list[i];
    Key key{wide[WidePrefixOf(h.address)], narrow[PrefixOf(h.address)], h.order};
    if (victim < 0 || key > most) {
      victim = static_cast<std::ptrdiff_t>(i);
      most = key;
    }
  }
  if (victim < 0) return -1;
  // With the newcomer's entry its networks must still hold no more than the
  // victim's did, or the two would only change places back and forth.
  auto held = [](const std::unordered_map<u32, std::size_t>& m, u32 key) {
    auto it = m.find(key);
    return it == m.end() ? std::size_t{0} : it->second;
  };
  const std::pair<std::size_t, std::size_t> mine{held(wide, WidePrefixOf(address)) + 1,
                                                 held(narrow, PrefixOf(address)) + 1};
  if (mine > std::make_pair(std::get<0>(most), std::get<1>(most))) return -1;
  return victim;
}

// The last newcomerShare percent of places is kept for those who hold none. With capacity 100 and
// share 20, a holder is refused from size 80 on, a newcomer only at 100. The division rounds the
// reserve down: 25 percent of 10 keeps 2.
bool LobbyServer::MayAdd(std::size_t size, std::size_t capacity, std::size_t held) const {
  if (size >= capacity) return false;
  if (held == 0) return true;
  return size < capacity - capacity * settings_.newcomerShare / 100;
}

// Frees a place among connections not yet logged in by dropping one from the prefix that has the
// most. If the most is 3, a newcomer whose prefix has 2 gets in, while one whose prefix already
// has 3 is refused, so a prefix cannot grow by pushing out others. Dead connections are not
// counted, so the place is free as soon as Drop marks the victim.
bool LobbyServer::MakeWaitingPlace(u32 address) {
  // Waiting places per prefix, and of each the connection waiting longest.
  std::unordered_map<u32, std::pair<std::size_t, Connection*>> held;
  for (const auto& c : connections_) {
    if (c->dead || c->loggedIn) continue;
    auto& [count, oldest] = held[c->prefix];
    ++count;
    if (!oldest) oldest = c.get();  // arrival order: the first is the oldest
  }
  // Of the prefixes holding most, the one whose connection came first
  // (handles rise with arrival).
  std::size_t most = 0;
  Connection* victim = nullptr;
  for (const auto& [prefix, entry] : held) {
    if (entry.first > most ||
        (entry.first == most && victim && entry.second->handle < victim->handle)) {
      most = entry.first;
      victim = entry.second;
    }
  }
  auto own = held.find(PrefixOf(address));
  const std::size_t mine = own == held.end() ? 0 : own->second.first;
  if (!victim || mine + 1 > most) return false;
  // The notice has to precede Drop, since Queue ignores a dead connection. Reap makes one attempt
  // to send it.
  Notice(*victim, "The lobby is busy; please try again in a moment.");
  Drop(*victim, "its place went to a newcomer while the lobby was busy");
  return true;
}

// The order of the tests matters. Too many open connections refuses without spending a connect
// token, and a waiting connection loses its place only for a newcomer that passed both other
// tests.
bool LobbyServer::Admit(u32 address, std::string* notice, std::string* reason) {
  const u32 prefix = PrefixOf(address);
  std::size_t fromHere = 0, waiting = 0;
  for (const auto& c : connections_) {
    if (c->dead) continue;
    fromHere += c->prefix == prefix ? 1 : 0;
    waiting += c->loggedIn ? 0 : 1;
  }
  if (fromHere >= settings_.connectionsPerAddress) {
    *notice = "There are too many connections from your address; close one first.";
    *reason = "too many connections from it";
    return false;
  }
  if (!StateOf(address).connects.Take(settings_.connects, now_)) {
    *notice = "You connect too often; wait a moment.";
    *reason = "it connects too often";
    return false;
  }
  if (waiting >= settings_.waitingCapacity && !MakeWaitingPlace(address)) {
    *notice = "The lobby is busy; please try again in a moment.";
    *reason = "too many connections wait to log in";
    return false;
  }
  return true;
}

// Connections are held by pointer, so the returned reference survives growth of the vector. New
// ones go at the end with a higher handle, and MakeWaitingPlace relies on that order to find the
// oldest.
LobbyServer::Connection& LobbyServer::AddConnection(platform::SocketHandle s, u32 address) {
  auto c = std::make_unique<Connection>();
  c->socket = s;
  c->handle = nextHandle_++;
  c->address = address;
  c->prefix = PrefixOf(address);
  c->acceptedMs = now_;
  c->lastHeardMs = now_;
  c->lastPingMs = now_;
  c->chat.bucket.Fill(settings_.chat, now_);
  c->requests.bucket.Fill(settings_.requests, now_);
  c->scoreRequests.bucket.Fill(settings_.scoreRequests, now_);
  c->whispers.Fill(settings_.whispers, now_);
  connections_.push_back(std::move(c));
  return *connections_.back();
}

void LobbyServer::Accept() {
  // At most 64 per step, so a rush of newcomers cannot hold up those already connected; the rest
  // wait for a later step.
  for (int i = 0; i < 64; ++i) {
    platform::SocketAddress peer;
    platform::SocketHandle s = platform::TcpAccept(listener_, &peer);
    if (s == platform::kNoSocket) return;
    std::string notice, reason;
    if (!Admit(peer.ip, &notice, &reason)) {
      TurnAwayConnection(s, peer.ip, notice, reason);
      continue;
    }
    platform::SetSocketBuffers(s, kSocketBufferBytes, kSocketBufferBytes);
    AddConnection(s, peer.ip);
  }
}

// Adds a connection without a socket, under the same admission rules. Its bytes come in through
// Deliver and go out through TakeSent, while Step handles its frames and deadlines as usual.
// Returns 0 when refused.
u32 LobbyServer::AttachUnconnected(u32 address, u32 nowMs) {
  SetClock(nowMs);
  std::string notice, reason;
  if (!Admit(address, &notice, &reason)) {
    LogAbout(address, "refused " + FormatAddress(address) + ": " + reason);
    return 0;
  }
  return AddConnection(platform::kNoSocket, address).handle;
}

LobbyServer::Connection* LobbyServer::ByHandle(u32 handle) {
  for (auto& c : connections_) {
    if (c->handle == handle && !c->dead) return c.get();
  }
  return nullptr;
}

// Keeps the input within two blocks, as Read does. True means the connection was there to receive,
// not that all the bytes fitted.
bool LobbyServer::Deliver(u32 handle, std::span<const u8> bytes) {
  Connection* c = ByHandle(handle);
  if (!c || c->peerClosed) return false;
  std::size_t room = 2 * kMaxBlock - c->in.size();
  c->in.insert(c->in.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
  c->lastHeardMs = now_;
  return true;
}

// Only marks the end of input, as Read does for a socket. Step drops the connection after handling
// the whole frames it still holds.
void LobbyServer::CloseUnconnected(u32 handle) {
  if (Connection* c = ByHandle(handle)) c->peerClosed = true;
}

std::vector<u8> LobbyServer::TakeSent(u32 handle) {
  std::vector<u8> out;
  if (Connection* c = ByHandle(handle)) {
    out.assign(c->out.begin() + static_cast<std::ptrdiff_t>(c->outHead), c->out.end());
    c->out.clear();
    c->outHead = 0;
  }
  return out;
}

void LobbyServer::Read(Connection& c) {
  // Handled bytes are removed first, so the room below is measured against unhandled input alone.
  if (c.inHead > 0) {
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(c.inHead));
    c.inHead = 0;
  }
  std::size_t room = 2 * kMaxBlock - c.in.size();
  if (room == 0) return;
  // Read into the shared scratch so an idle connection holds no large buffer.
  scratch_.resize(2 * kMaxBlock);
  std::size_t got = 0;
  platform::IoResult r = platform::SocketReceive(c.socket, scratch_.data(), room, &got);
  // Bytes are kept before the result is looked at, so those arriving together with the close are
  // still handled.
  c.in.insert(c.in.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(got));
  if (r == platform::IoResult::kClosed) {
    c.peerClosed = true;
  } else if (r == platform::IoResult::kFailed) {
    Drop(c, "its connection failed");
  } else if (got > 0) {
    c.lastHeardMs = now_;
  }
}

void LobbyServer::Write(Connection& c) {
  if (c.socket == platform::kNoSocket) return;  // TakeSent reads its queue
  while (!c.dead && c.Queued() > 0) {
    std::size_t sent = 0;
    platform::IoResult r =
        platform::SocketSend(c.socket, c.out.data() + c.outHead, c.Queued(), &sent);
    if (r == platform::IoResult::kFailed) {
      Drop(c, "its connection failed");
      return;
    }
    // The socket takes no more for now; the remainder stays queued, and the next poll asks for
    // writability.
    if (r != platform::IoResult::kDone || sent == 0) break;
    c.outHead += sent;
  }
  if (c.outHead == c.out.size()) {
    c.out.clear();
    c.outHead = 0;
    // A burst (the high scores, a long list) leaves no large buffer behind.
    if (c.out.capacity() > 8192) c.out.shrink_to_fit();
  }
}

// Appends a block unless the unsent output would pass kOutputLimit even after a try at writing.
// That try can itself drop the connection, hence the second test of dead.
void LobbyServer::Queue(Connection& c, const Block& block) {
  if (c.dead || block.empty()) return;
  // A reader is judged by what it has not taken yet, not by what others
  // said this step: the queue goes out first.
  if (c.Queued() + block.size() > kOutputLimit) Write(c);
  if (c.dead) return;
  if (c.Queued() + block.size() > kOutputLimit) {
    Drop(c, "it does not read what the lobby sends");
    return;
  }
  // Sent bytes are cut away only once they make up half the buffer. With 6000 of 10000 sent, 4000
  // are moved; cutting after each small send would move nearly the whole queue every time.
  if (c.outHead > 0 && c.outHead >= c.out.size() / 2) {
    c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outHead));
    c.outHead = 0;
  }
  c.out.insert(c.out.end(), block.begin(), block.end());
}

// Callers may be looping over the connections or holding this one, so nothing is freed here. The
// first reason given is the one logged.
void LobbyServer::Drop(Connection& c, std::string_view reason) {
  if (c.dead) return;
  c.dead = true;
  c.dropReason = reason;
}

// Frees dead connections one at a time and starts again from the front after each, because the
// farewells may have marked an earlier one dead and the erase shifts the indexes.
void LobbyServer::Reap() {
  // Leaving broadcasts to others, which can drop them in turn.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      Connection& c = *connections_[i];
      if (!c.dead) continue;
      LogAbout(c.address, "dropped " + Who(c) + ": " + c.dropReason);
      if (c.loggedIn) {
        std::size_t index = 0;
        if (HostedGame(c, &index)) RemoveGame(index);
        LeaveOpenGames(c.serial);
        LeaveChannel(c);
        c.loggedIn = false;
      }
      // One try at what is queued, so the notice of why reaches it.
      std::size_t sent = 0;
      if (c.Queued() > 0 && c.socket != platform::kNoSocket)
        platform::SocketSend(c.socket, c.out.data() + c.outHead, c.Queued(), &sent);
      platform::CloseSocket(c.socket);
      // This destroys c, so nothing after it may use the reference.
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      again = true;
      break;
    }
  }
}

namespace {

// Why a stored entry cannot be served, or empty when it can: an unused
// place, or a result as the server takes results in.
std::string RefusalOf(const HighScoreEntry& e) {
  const std::string_view name = e.Name();
  // An unused place must have all its fields at 0. The reserved name with a score falls through to
  // the next test and is refused there.
  if (name == kUnusedName && e.score == 0 && e.difficulty == 0 && e.year == 0) return {};
  if (name.empty() || name == kUnusedName || CleanName(name) != name)
    return "its name \"" + ForLog(name) + "\" is not a company name";
  if (e.score == 0) return "its score is 0";
  if (e.difficulty > kMaxDifficulty)
    return "difficulty " + std::to_string(e.difficulty) + " does not exist";
  if (e.year > kMaxScoreYear) return "year " + std::to_string(e.year) + " is past the last year";
  return {};
}

}  // namespace

// Fills the table from the file, tolerating damage entry by entry: a refused one is blanked and
// the others stay. A missing file is a normal first start and returns true, but one that exists
// and cannot be opened returns false. Equal scores keep the order they had in the file.
bool LobbyServer::LoadScores(std::string* error) {
  ResetHighScores(&scores_);
  const std::string& name = settings_.scoreFile;
  std::vector<platform::FoundFile> found = platform::FindFiles(name);
  const bool folder = found.size() == 1 && found[0].is_folder;
  platform::File f;
  if (folder || !f.Open(name, platform::FileMode::kRead)) {
    if (found.empty()) return true;  // none yet: the table starts empty
    *error = "cannot read the high-score file " + name + (folder ? " (it is a folder)" : "") +
             ": make it a readable file, remove it or choose another VENDARIA_LOBBY_SCORES";
    return false;
  }
  std::vector<u8> bytes(kHighScoreCount * kHighScoreEntrySize);
  std::size_t got = f.Read(bytes.data(), bytes.size());
  const std::int64_t length = f.Length();
  if (length > static_cast<std::int64_t>(bytes.size())) {
    Log("the high-score file " + name + " holds " + std::to_string(length) +
        " bytes, more than a table of " + std::to_string(bytes.size()) +
        "; only the first are read");
  } else if (got < bytes.size()) {
    Log("the high-score file " + name + " holds only " + std::to_string(got) + " of " +
        std::to_string(bytes.size()) + " bytes; the rest starts empty");
  }
  // The reader covers only the bytes actually read. If they make two and a half entries, two are
  // taken and the other places stay as the reset left them.
  ByteReader r(bytes.data(), got);
  std::size_t refused = 0;
  for (std::size_t i = 0; i < kHighScoreCount && r.remaining() >= kHighScoreEntrySize; ++i) {
    // The loop's test leaves a whole entry to read; RefusalOf judges it.
    (void)ReadHighScoreEntry(r, &scores_[i]);
    std::string why = RefusalOf(scores_[i]);
    if (why.empty()) continue;
    Log("the high-score file " + name + ": entry " + std::to_string(i + 1) + " refused: " + why);
    scores_[i].Reset();
    ++refused;
  }
  // Served best first whatever order the file had.
  std::stable_sort(
      scores_.begin(), scores_.end(),
      [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
  if (refused > 0) {
    Log("the high-score file " + name + ": " + std::to_string(refused) +
        " entries refused, the others kept");
  }
  return true;
}

bool LobbyServer::SaveScores() {
  ByteWriter w;
  for (const HighScoreEntry& e : scores_) WriteHighScoreEntry(w, e);
  // A new file renamed over the old one: a crash never leaves half a table.
  std::string folder;
  // The temporary file goes in the table's own folder, since a rename may not work across volumes:
  // "data/scores" gives "data".
  std::size_t slash = settings_.scoreFile.find_last_of("\\/");
  if (slash != std::string::npos) folder = settings_.scoreFile.substr(0, slash);
  platform::File f;
  std::string temp;
  bool ok = platform::CreateTempFile(folder, &f, &temp);
  if (ok) {
    // A short write counts as a failure, so a full disk cannot put a cut-off table in place of the
    // old one.
    ok = f.Write(w.data(), w.size()) == w.size() && f.Flush();
    // Close stands first so that it runs even after a failed write; the file must be closed before
    // it is renamed or removed.
    ok = f.Close() && ok;
    ok = ok && platform::RenameFile(temp, settings_.scoreFile);
    // The line below tells of the failure; a copy that stays is only a
    // stray file beside the table.
    if (!ok) (void)platform::RemoveFile(temp);
  }
  if (!ok) {
    Log("cannot write the high-score file " + settings_.scoreFile +
        ": check that its folder exists and is writable");
  }
  return ok;
}

}  // namespace lobby
