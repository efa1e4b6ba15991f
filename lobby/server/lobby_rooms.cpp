// What the server does with each message: logins, channels, chat and its
// commands, games and high scores.
#include <algorithm>

#include "lobby_server.h"
#include "server_records.h"

namespace lobby {
namespace {

constexpr const char* kHelpText =
    "Commands: /who (who is in this channel), /me <action>, /msg <name> <text>, "
    "/nick <name>, /help";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string CutTo(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, n));
}

}  // namespace

void LobbyServer::Handle(Connection& c, std::span<const u8> block, u32 nowMs) {
  ClientMessage m;
  // A malformed or unknown message changes nothing; the stream stays usable.
  if (DecodeClientMessage(block, &m) != DecodeResult::kOk) return;
  if (!c.loggedIn) {
    switch (m.id) {
      case MSG_LOBBY_LOGIN:
        OnLogin(c, m);
        break;
      case MSG_LOBBY_LOGOFF:
        Drop(c, "it logged off");
        break;
      case MSG_LOBBY_EXTERNAL_GAME_STARTED:
      case MSG_LOBBY_EXTERNAL_GAME_ENDED:
        Log("game " + std::to_string(m.number) +
            (m.id == MSG_LOBBY_EXTERNAL_GAME_STARTED ? " started" : " ended") + " at " +
            FormatAddress(c.address));
        break;
      default:  // PING only keeps it alive; the rest needs a login
        break;
    }
    return;
  }
  switch (m.id) {
    case MSG_LOBBY_CHAT:
      OnChat(c, m.text, nowMs);
      break;
    case MSG_LOBBY_COMMAND:
      OnCommand(c, m.text, nowMs);
      break;
    case MSG_LOBBY_ENTER_CHANNEL:
      OnEnterChannel(c, m.text);
      break;
    case MSG_LOBBY_JOIN_CHANNEL:
      OnJoinChannel(c, m.number);
      break;
    case MSG_LOBBY_CREATE_GAME:
      OnCreateGame(c);
      break;
    case MSG_LOBBY_JOIN_GAME:
      SetInGame(c, true);
      break;
    case MSG_LOBBY_GAME_STARTED:
      OnGameStarted(c);
      break;
    case MSG_LOBBY_GAME_CLOSED:
      OnGameClosed(c);
      break;
    case MSG_LOBBY_RETURN:
      OnReturn(c);
      break;
    case MSG_LOBBY_LOGOFF:
      Drop(c, "it logged off");
      break;
    case MSG_LOBBY_REQUEST_HIGH_SCORES:
      Queue(c, EncodeHighScores(scores_));
      break;
    case MSG_LOBBY_SUBMIT_HIGH_SCORE:
      OnSubmitHighScore(c, m.score);
      break;
    default:  // PING, a second login, outside announcements
      break;
  }
}

void LobbyServer::OnLogin(Connection& c, const ClientMessage& m) {
  std::string wanted = std::string(Trim(m.text));
  if (wanted.empty()) wanted = "Guest";
  c.userId = NewUserId();
  c.name = UniqueName(wanted, &c);
  c.clientName = m.text;
  c.loggedIn = true;
  c.channelId = kLobbyChannelId;
  Log(c.name + " logged in from " + FormatAddress(c.address));
  Queue(c,
        EncodeWelcome(settings_.userCapacity, settings_.channelCapacity, settings_.gameCapacity));
  SendLists(c);
  if (c.name != wanted) Notice(c, "The name " + wanted + " is taken here; you are " + c.name + ".");
  Notice(c, "Type /help for the commands.");
  ToChannel(c.channelId, EncodeUserJoined(c.Record()), &c);
}

void LobbyServer::SendLists(Connection& c) {
  std::vector<LobbyChannelRecord> channels;
  for (const Channel& ch : channels_) channels.push_back({ch.id, ch.name});
  Queue(c, EncodeChannelList(channels));
  SendChannelEntered(c);
  std::vector<LobbyGameRecord> games;
  for (const Game& g : games_) games.push_back(g.Record());
  Queue(c, EncodeGameList(games));
}

void LobbyServer::SendChannelEntered(Connection& c) {
  const Channel* ch = FindChannel(c.channelId);
  if (!ch) return;
  std::vector<LobbyUserRecord> users;
  for (const auto& other : connections_) {
    if (other->loggedIn && !other->dead && other->channelId == c.channelId)
      users.push_back(other->Record());
  }
  Queue(c, EncodeChannelEntered(ch->name, ch->id, users));
}

bool LobbyServer::TakeChatToken(Connection& c, u32 nowMs) {
  if (settings_.chatRefillMs > 0) {
    u32 earned = (nowMs - c.chatClockMs) / settings_.chatRefillMs;
    if (earned > 0) {
      c.chatTokens = std::min(settings_.chatBurst, c.chatTokens + earned);
      c.chatClockMs += earned * settings_.chatRefillMs;
      if (c.chatTokens == settings_.chatBurst) c.chatClockMs = nowMs;
    }
  }
  if (c.chatTokens == 0) {
    if (!c.warnedTooFast) Notice(c, "You are typing too fast; wait a moment.");
    c.warnedTooFast = true;
    return false;
  }
  --c.chatTokens;
  c.warnedTooFast = false;
  return true;
}

void LobbyServer::OnChat(Connection& c, std::string_view text, u32 nowMs) {
  // The client puts its own name first; the line goes out under the name
  // this server knows, so nobody speaks as another.
  std::string prefix = c.clientName + ": ";
  if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
  if (Trim(text).empty() || !TakeChatToken(c, nowMs)) return;
  ToChannel(c.channelId, EncodeChat(c.name + ": " + CutTo(text, settings_.maxChatChars)));
}

void LobbyServer::OnCommand(Connection& c, std::string_view text, u32 nowMs) {
  if (!TakeChatToken(c, nowMs)) return;
  text = text.substr(0, settings_.maxChatChars);
  std::size_t end = text.find(' ');
  std::string_view word = text.substr(0, end);
  std::string_view rest = end == std::string_view::npos ? "" : Trim(text.substr(end));
  if (SameName(word, "/help")) {
    Notice(c, kHelpText);
  } else if (SameName(word, "/who")) {
    const Channel* ch = FindChannel(c.channelId);
    std::string line = "In " + (ch ? ch->name : std::string()) + ":";
    bool first = true;
    for (const auto& other : connections_) {
      if (!other->loggedIn || other->dead || other->channelId != c.channelId) continue;
      std::string item = (first ? " " : ", ") + other->name;
      if (line.size() + item.size() > settings_.maxChatChars) {
        Notice(c, line + ",");
        line.clear();
        item = other->name;
      }
      line += item;
      first = false;
    }
    Notice(c, line);
  } else if (SameName(word, "/me")) {
    if (rest.empty()) {
      Notice(c, "Usage: /me <action>");
      return;
    }
    ToChannel(c.channelId, EncodeChat("* " + c.name + " " + std::string(rest)));
  } else if (SameName(word, "/msg")) {
    // Names may hold blanks: the longest user name the text begins with.
    Connection* to = nullptr;
    for (const auto& other : connections_) {
      if (!other->loggedIn || other->dead) continue;
      std::size_t n = other->name.size();
      if (rest.size() > n && rest[n] == ' ' && SameName(rest.substr(0, n), other->name) &&
          (!to || n > to->name.size())) {
        to = other.get();
      }
    }
    if (!to) {
      Notice(c, rest.empty() ? "Usage: /msg <name> <text>" : "Nobody of that name is here.");
      return;
    }
    std::string_view said = Trim(rest.substr(to->name.size()));
    Notice(*to, c.name + " whispers: " + std::string(said));
    if (to != &c) Notice(c, "You whisper to " + to->name + ": " + std::string(said));
  } else if (SameName(word, "/nick")) {
    std::string wanted = CutTo(rest, kNameField - 1);
    if (wanted.empty()) {
      Notice(c, "Usage: /nick <name>");
      return;
    }
    if (wanted == c.name) return;
    if (UserByName(wanted, &c)) {
      Notice(c, "The name " + wanted + " is taken.");
      return;
    }
    // The client renames itself when its own record had its own name.
    if (c.clientName == c.name) c.clientName = wanted;
    Log(c.name + " is now " + wanted);
    c.name = wanted;
    ToChannel(c.channelId, EncodeUserNameChanged(c.userId, c.name));
  } else {
    Notice(c, "Unknown command " + std::string(word) + "; /help lists the commands.");
  }
}

void LobbyServer::OnEnterChannel(Connection& c, std::string_view name) {
  std::string wanted = CutTo(Trim(name), kNameField - 1);
  if (wanted.empty()) return;
  for (const Channel& ch : channels_) {
    if (SameName(ch.name, wanted)) {
      MoveTo(c, ch.id);
      return;
    }
  }
  if (channels_.size() >= settings_.channelCapacity) {
    Notice(c, "There is no room for another channel; join one of the list.");
    return;
  }
  Channel ch{NewChannelId(), wanted, false};
  channels_.push_back(ch);
  ToAllUsers(EncodeChannelAdded({ch.id, ch.name}));
  MoveTo(c, ch.id);
}

void LobbyServer::OnJoinChannel(Connection& c, u16 id) {
  if (!FindChannel(id)) {
    Notice(c, "That channel is gone.");
    return;
  }
  MoveTo(c, id);
}

void LobbyServer::MoveTo(Connection& c, u16 channelId) {
  if (c.channelId != channelId) {
    LeaveChannel(c);
    c.channelId = channelId;
    ToChannel(channelId, EncodeUserJoined(c.Record()), &c);
  }
  SendChannelEntered(c);
}

void LobbyServer::LeaveChannel(Connection& c) {
  u16 old = c.channelId;
  c.channelId = kNoId;
  ToChannel(old, EncodeId(MSG_LOBBY_USER_LEFT, c.userId));
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const Channel& ch) { return ch.id == old; });
  if (it == channels_.end() || it->permanent) return;
  for (const auto& other : connections_) {
    if (other->loggedIn && other->channelId == old) return;
  }
  channels_.erase(it);
  ToAllUsers(EncodeId(MSG_LOBBY_CHANNEL_REMOVED, old));
}

void LobbyServer::OnCreateGame(Connection& c) {
  const Channel* ch = FindChannel(c.channelId);
  if (!ch || !(ch->id & kChannelGamesAllowed)) {
    Notice(c, "Games are created in the channel Lobby.");
    return;
  }
  std::size_t index = 0;
  if (HostedGame(c, &index)) {
    RemoveGame(index);
  } else if (games_.size() >= settings_.gameCapacity) {
    Notice(c, "There is no room for another game; please try again later.");
    return;
  }
  Game g;
  g.id = NewGameId();
  g.address = c.address;
  g.name = c.name;
  g.hostUserId = c.userId;
  games_.push_back(g);
  Log(c.name + " hosts game " + std::to_string(g.id) + " at " + FormatAddress(g.address));
  ToAllUsers(EncodeGameAdded(g.Record()));
  SetInGame(c, true);
}

void LobbyServer::OnGameStarted(Connection& c) {
  Game* g = HostedGame(c);
  if (!g || g->started) return;
  g->started = true;
  g->flags |= kGameInProgress;
  ToAllUsers(EncodeId(MSG_LOBBY_GAME_IN_PROGRESS, g->id));
}

void LobbyServer::OnGameClosed(Connection& c) {
  std::size_t index = 0;
  if (HostedGame(c, &index)) RemoveGame(index);
}

void LobbyServer::RemoveGame(std::size_t index) {
  u16 id = games_[index].id;
  games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(index));
  ToAllUsers(EncodeId(MSG_LOBBY_GAME_REMOVED, id));
}

void LobbyServer::OnReturn(Connection& c) {
  SetInGame(c, false);
  SendLists(c);
  Queue(c, EncodeHighScores(scores_));
}

void LobbyServer::SetInGame(Connection& c, bool inGame) {
  u16 flags = inGame ? c.flags | kUserInGame : c.flags & ~kUserInGame;
  if (flags == c.flags) return;
  c.flags = flags;
  ToChannel(c.channelId,
            EncodeId(inGame ? MSG_LOBBY_USER_FLAG_SET : MSG_LOBBY_USER_FLAG_CLEARED, c.userId));
}

void LobbyServer::OnSubmitHighScore(Connection& c, const HighScoreEntry& entry) {
  Game* g = HostedGame(c);
  if (!g || !g->started) {
    Log("refused a high score from " + c.name + ": it hosts no started game");
    return;
  }
  if (g->scoresTaken >= settings_.scoresPerGame || entry.difficulty > kMaxDifficulty) {
    Log("refused a high score from " + c.name + " for game " + std::to_string(g->id));
    return;
  }
  ++g->scoresTaken;
  if (InsertHighScore(&scores_, entry) >= 0) SaveScores();
}

void LobbyServer::Notice(Connection& c, std::string_view text) {
  Queue(c, EncodeChat(text));
}

void LobbyServer::ToChannel(u16 channelId, const Block& block, const Connection* except) {
  if (channelId == kNoId) return;
  for (auto& other : connections_) {
    if (other.get() != except && other->loggedIn && other->channelId == channelId)
      Queue(*other, block);
  }
}

void LobbyServer::ToAllUsers(const Block& block) {
  for (auto& other : connections_) {
    if (other->loggedIn) Queue(*other, block);
  }
}

LobbyServer::Connection* LobbyServer::UserByName(std::string_view name, const Connection* except) {
  for (auto& other : connections_) {
    if (other.get() != except && other->loggedIn && SameName(other->name, name)) return other.get();
  }
  return nullptr;
}

std::string LobbyServer::UniqueName(std::string_view wanted, const Connection* except) {
  std::string base = CutTo(wanted, kNameField - 1);
  if (!UserByName(base, except)) return base;
  for (int n = 2;; ++n) {
    std::string tail = " (" + std::to_string(n) + ")";
    std::string name = CutTo(base, kNameField - 1 - tail.size()) + tail;
    if (!UserByName(name, except)) return name;
  }
}

LobbyServer::Channel* LobbyServer::FindChannel(u16 id) {
  for (Channel& ch : channels_) {
    if (ch.id == id) return &ch;
  }
  return nullptr;
}

LobbyServer::Game* LobbyServer::HostedGame(const Connection& c, std::size_t* index) {
  for (std::size_t i = 0; i < games_.size(); ++i) {
    if (games_[i].hostUserId == c.userId) {
      if (index) *index = i;
      return &games_[i];
    }
  }
  return nullptr;
}

u16 LobbyServer::NewUserId() {
  for (;;) {
    u16 id = nextUserId_++;
    if (id == 0 || id == kNoId) continue;
    bool used = false;
    for (const auto& c : connections_) used = used || (c->loggedIn && c->userId == id);
    if (!used) return id;
  }
}

u16 LobbyServer::NewChannelId() {
  // Bit 3 marks the channels where games are allowed: only "Lobby".
  for (;;) {
    u16 id = nextChannelId_++;
    if (id == 0 || id == kNoId || (id & kChannelGamesAllowed)) continue;
    if (!FindChannel(id)) return id;
  }
}

u16 LobbyServer::NewGameId() {
  for (;;) {
    u16 id = nextGameId_++;
    if (id == 0 || id == kNoId) continue;
    bool used = false;
    for (const Game& g : games_) used = used || g.id == id;
    if (!used) return id;
  }
}

}  // namespace lobby
