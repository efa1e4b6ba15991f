#include "lobby_server.h"

#include <algorithm>
#include <cstdio>

#include "platform/file.h"
#include "server_records.h"

namespace lobby {

std::string FormatAddress(u32 address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255,
                (address >> 8) & 255, address & 255);
  return text;
}

LobbyServer::LobbyServer(ServerSettings settings) : settings_(std::move(settings)) {
  ResetHighScores(&scores_);
  channels_.push_back(Channel{kLobbyChannelId, kLobbyChannelName, true});
}

LobbyServer::~LobbyServer() {
  for (auto& c : connections_) platform::CloseSocket(c->socket);
  platform::CloseSocket(listener_);
}

void LobbyServer::Log(std::string_view text) const {
  if (settings_.log) {
    settings_.log(text);
    return;
  }
  std::fprintf(stderr, "vendaria-lobby: %.*s\n", static_cast<int>(text.size()), text.data());
}

AddressState& LobbyServer::StateOf(u32 address) {
  auto it = addresses_.find(address);
  if (it != addresses_.end()) return it->second;
  // Past the bound every new address shares the record of address 0.
  if (addresses_.size() >= kAddressesKept) address = 0;
  auto [at, added] = addresses_.try_emplace(address);
  if (added) {
    at->second.connects.Fill(settings_.connects, now_);
    at->second.logLines.Fill(settings_.logLines, now_);
  }
  return at->second;
}

void LobbyServer::LogAbout(u32 address, std::string_view text) {
  AddressState& a = StateOf(address);
  if (!a.logLines.Take(settings_.logLines, now_)) {
    ++a.leftOut;
    return;
  }
  if (a.leftOut > 0) {
    Log("left out " + std::to_string(a.leftOut) + " lines about " + FormatAddress(address));
    a.leftOut = 0;
  }
  Log(text);
}

void LobbyServer::FlushLeftOut() {
  std::vector<u32> connected;
  for (const auto& c : connections_) connected.push_back(c->address);
  std::sort(connected.begin(), connected.end());
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    AddressState& a = it->second;
    if (a.leftOut > 0 && (a.logLines.Take(settings_.logLines, now_))) {
      Log("left out " + std::to_string(a.leftOut) + " lines about " + FormatAddress(it->first));
      a.leftOut = 0;
    }
    // An address at rest is forgotten: its record would start the same.
    if (!std::binary_search(connected.begin(), connected.end(), it->first) && a.leftOut == 0 &&
        a.connects.Full(settings_.connects, now_) && a.logLines.Full(settings_.logLines, now_)) {
      it = addresses_.erase(it);
    } else {
      ++it;
    }
  }
}

bool LobbyServer::Start(std::string* error) {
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
  LoadScores();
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

std::size_t LobbyServer::BufferedBytes() const {
  std::size_t n = 0;
  for (const auto& c : connections_) n += c->in.capacity() + c->out.capacity();
  return n;
}

std::size_t LobbyServer::WaitingCount() const {
  return ConnectionCount() - UserCount();
}

void LobbyServer::Step(u32 nowMs, u32 waitMs) {
  now_ = nowMs;
  poll_.clear();
  poll_.push_back({listener_, true, false});
  bool framesWaiting = false;
  for (const auto& c : connections_) {
    poll_.push_back({c->socket, !c->peerClosed && c->Pending() < 2 * kMaxBlock, c->Queued() > 0});
    framesWaiting = framesWaiting || c->Pending() >= kMinBlock;
  }
  platform::PollSockets(poll_.data(), poll_.size(), framesWaiting ? 0 : waitMs);

  const std::size_t polled = poll_.size() - 1;
  for (std::size_t i = 0; i < polled; ++i) {
    Connection& c = *connections_[i];
    const platform::PollEntry& p = poll_[i + 1];
    if (p.failed) Drop(c, "its connection failed");
    if (!c.dead && p.readable) Read(c);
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
      c.inHead += length;
      Handle(c, {at, length});
    }
    // A peer that closed goes once every whole frame it sent is handled.
    if (c.peerClosed && frames < kFramesPerStep) Drop(c, "it closed the connection");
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
    if (nowMs - c.lastHeardMs >= kSilenceLimitMs) {
      Drop(c, "it was silent for 60 seconds");
      continue;
    }
    if (nowMs - c.lastPingMs >= kPingIntervalMs) {
      c.lastPingMs = nowMs;
      Queue(c, EncodeEmpty(MSG_LOBBY_PING));
    }
  }
  Reap();
  for (auto& c : connections_) Write(*c);
  Reap();
  if (nowMs - lastPruneMs_ >= 1000) {
    lastPruneMs_ = nowMs;
    FlushLeftOut();
    std::erase_if(closedGames_,
                  [&](const Game& g) { return nowMs - g.closedMs >= settings_.resultGraceMs; });
  }
  std::size_t buffered = BufferedBytes();
  if (buffered > peakBuffered_) peakBuffered_ = buffered;
}

void LobbyServer::Refuse(platform::SocketHandle s, u32 address, std::string_view notice,
                         std::string_view reason) {
  Block line = EncodeChat(notice);
  std::size_t sent = 0;
  platform::SocketSend(s, line.data(), line.size(), &sent);
  platform::CloseSocket(s);
  LogAbout(address, "refused " + FormatAddress(address) + ": " + std::string(reason));
}

bool LobbyServer::Admit(u32 address, std::string* notice, std::string* reason) {
  std::size_t fromHere = 0;
  for (const auto& c : connections_) fromHere += c->address == address ? 1 : 0;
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
  if (WaitingCount() >= settings_.waitingCapacity) {
    *notice = "The lobby is busy; please try again in a moment.";
    *reason = "too many connections wait to log in";
    return false;
  }
  return true;
}

LobbyServer::Connection& LobbyServer::AddConnection(platform::SocketHandle s, u32 address) {
  auto c = std::make_unique<Connection>();
  c->socket = s;
  c->handle = nextHandle_++;
  c->address = address;
  c->acceptedMs = now_;
  c->lastHeardMs = now_;
  c->lastPingMs = now_;
  c->chat.bucket.Fill(settings_.chat, now_);
  c->requests.bucket.Fill(settings_.requests, now_);
  c->scoreRequests.bucket.Fill(settings_.scoreRequests, now_);
  connections_.push_back(std::move(c));
  return *connections_.back();
}

void LobbyServer::Accept() {
  for (int i = 0; i < 64; ++i) {
    platform::SocketAddress peer;
    platform::SocketHandle s = platform::TcpAccept(listener_, &peer);
    if (s == platform::kNoSocket) return;
    std::string notice, reason;
    if (!Admit(peer.ip, &notice, &reason)) {
      Refuse(s, peer.ip, notice, reason);
      continue;
    }
    platform::SetSocketBuffers(s, kSocketBufferBytes, kSocketBufferBytes);
    AddConnection(s, peer.ip);
  }
}

u32 LobbyServer::AttachUnconnected(u32 address, u32 nowMs) {
  now_ = nowMs;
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

bool LobbyServer::Deliver(u32 handle, std::span<const u8> bytes) {
  Connection* c = ByHandle(handle);
  if (!c || c->peerClosed) return false;
  std::size_t room = 2 * kMaxBlock - c->in.size();
  c->in.insert(c->in.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
  c->lastHeardMs = now_;
  return true;
}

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

void LobbyServer::Queue(Connection& c, const Block& block) {
  if (c.dead || block.empty()) return;
  if (c.Queued() + block.size() > kOutputLimit) {
    Drop(c, "it does not read what the lobby sends");
    return;
  }
  if (c.outHead > 0 && c.outHead >= c.out.size() / 2) {
    c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outHead));
    c.outHead = 0;
  }
  c.out.insert(c.out.end(), block.begin(), block.end());
}

void LobbyServer::Drop(Connection& c, std::string_view reason) {
  if (c.dead) return;
  c.dead = true;
  c.dropReason = reason;
}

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
        LeaveChannel(c);
        c.loggedIn = false;
      }
      // One try at what is queued, so the notice of why reaches it.
      std::size_t sent = 0;
      if (c.Queued() > 0 && c.socket != platform::kNoSocket)
        platform::SocketSend(c.socket, c.out.data() + c.outHead, c.Queued(), &sent);
      platform::CloseSocket(c.socket);
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      again = true;
      break;
    }
  }
}

void LobbyServer::LoadScores() {
  ResetHighScores(&scores_);
  platform::File f;
  if (!f.Open(settings_.scoreFile, platform::FileMode::kRead)) return;
  std::vector<u8> bytes(kHighScoreCount * kHighScoreEntrySize);
  std::size_t got = f.Read(bytes.data(), bytes.size());
  ByteReader r(bytes.data(), got);
  // A short file keeps the reset entries it does not reach.
  for (std::size_t i = 0; i < kHighScoreCount && r.remaining() >= kHighScoreEntrySize; ++i) {
    ReadHighScoreEntry(r, &scores_[i]);
    if (scores_[i].difficulty > kMaxDifficulty) scores_[i].difficulty = 0;
  }
  if (got < bytes.size()) {
    Log("the high-score file " + settings_.scoreFile + " holds only " + std::to_string(got) +
        " of " + std::to_string(bytes.size()) + " bytes; the rest starts empty");
  }
}

bool LobbyServer::SaveScores() {
  ByteWriter w;
  for (const HighScoreEntry& e : scores_) WriteHighScoreEntry(w, e);
  // A new file renamed over the old one: a crash never leaves half a table.
  std::string folder;
  std::size_t slash = settings_.scoreFile.find_last_of("\\/");
  if (slash != std::string::npos) folder = settings_.scoreFile.substr(0, slash);
  platform::File f;
  std::string temp;
  bool ok = platform::CreateTempFile(folder, &f, &temp);
  if (ok) {
    ok = f.Write(w.data(), w.size()) == w.size() && f.Flush();
    ok = f.Close() && ok;
    ok = ok && platform::RenameFile(temp, settings_.scoreFile);
    if (!ok) platform::RemoveFile(temp);
  }
  if (!ok) {
    Log("cannot write the high-score file " + settings_.scoreFile +
        ": check that its folder exists and is writable");
  }
  return ok;
}

}  // namespace lobby
