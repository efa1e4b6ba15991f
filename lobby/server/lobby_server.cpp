#include "lobby_server.h"

#include <cstdio>

#include "platform/file.h"
#include "server_records.h"

namespace lobby {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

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

void LobbyServer::Step(u32 nowMs, u32 waitMs) {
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
    if (!c.dead && p.readable) Read(c, nowMs);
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
      Handle(c, {at, length}, nowMs);
    }
    // A peer that closed goes once every whole frame it sent is handled.
    if (c.peerClosed && frames < kFramesPerStep) Drop(c, "it closed the connection");
    if (c.inHead == c.in.size()) {
      c.in.clear();
      c.inHead = 0;
      if (c.in.capacity() > 8192) c.in.shrink_to_fit();
    }
  }
  if (poll_[0].readable) Accept(nowMs);

  for (auto& cp : connections_) {
    Connection& c = *cp;
    if (c.dead) continue;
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
  std::size_t buffered = BufferedBytes();
  if (buffered > peakBuffered_) peakBuffered_ = buffered;
}

void LobbyServer::Accept(u32 nowMs) {
  for (int i = 0; i < 64; ++i) {
    platform::SocketAddress peer;
    platform::SocketHandle s = platform::TcpAccept(listener_, &peer);
    if (s == platform::kNoSocket) return;
    if (connections_.size() >= settings_.userCapacity) {
      Block full = EncodeChat("The lobby is full; please try again later.");
      std::size_t sent = 0;
      platform::SocketSend(s, full.data(), full.size(), &sent);
      platform::CloseSocket(s);
      Log("refused " + FormatAddress(peer.ip) + ": the lobby is full");
      continue;
    }
    platform::SetSocketBuffers(s, kSocketBufferBytes, kSocketBufferBytes);
    auto c = std::make_unique<Connection>();
    c->socket = s;
    c->address = peer.ip;
    c->lastHeardMs = nowMs;
    c->lastPingMs = nowMs;
    c->chatTokens = settings_.chatBurst;
    c->chatClockMs = nowMs;
    connections_.push_back(std::move(c));
  }
}

void LobbyServer::Read(Connection& c, u32 nowMs) {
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
    c.lastHeardMs = nowMs;
  }
}

void LobbyServer::Write(Connection& c) {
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
      std::string who =
          c.loggedIn ? c.name + " (" + FormatAddress(c.address) + ")" : FormatAddress(c.address);
      Log("dropped " + who + ": " + c.dropReason);
      if (c.loggedIn) {
        std::size_t index = 0;
        if (HostedGame(c, &index)) RemoveGame(index);
        LeaveChannel(c);
        c.loggedIn = false;
      }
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
