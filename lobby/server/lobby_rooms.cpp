// What the server does with each message: logins, channels, chat and its
// commands, games and high scores.
#include <algorithm>
#include <cmath>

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

// The longest company name the game keeps.
constexpr std::size_t kMaxCompanyName = 99;

// Lines a speaker of a busy channel may have ahead of the one heard least.
constexpr u64 kSpeakerLead = 1;

// The most gross income (the game's cash units) a company of our own long
// games had by the end of each year, rounded up: 150 headless games of
// seven computer companies (seeds 1-30 at each difficulty 0-4) played to
// their end. Past the table it grew by less than 1,810,000 a year.
constexpr u32 kMostGrossIncome[] = {78000,    345000,   1060000, 1840000,  2840000,
                                    4120000,  5810000,  7970000, 10280000, 12640000,
                                    14960000, 17160000, 18900000};
constexpr u64 kMostGrossIncomeAYear = 1810000;

// The highest score a result of that year can have. The game scores a
// result as gross income / (year + 1)^1.5 x the rivals' strengths (at most
// seven of 5) x 6, and five times that for the winner; a person is given
// four times the income of the best of our computer companies.
u64 MostScoreOfYear(u16 year) {
  constexpr std::size_t kYears = std::size(kMostGrossIncome);
  u64 gross = year < kYears
                  ? kMostGrossIncome[year]
                  : kMostGrossIncome[kYears - 1] + kMostGrossIncomeAYear * (year - kYears + 1);
  gross *= 4;
  const u64 divisor = std::max<u64>(1, static_cast<u64>(std::pow(year + 1.0, 1.5)));
  return gross / divisor * 7 * 5 * 6 * 5;
}

}  // namespace

std::string LobbyServer::Who(const Connection& c) const {
  if (!c.loggedIn) return FormatAddress(c.address);
  return ForLog(c.name) + " (" + FormatAddress(c.address) + ")";
}

bool LobbyServer::Allow(Connection& c, Throttle& t, const RateLimit& limit,
                        std::string_view warning) {
  if (t.bucket.Take(limit, now_)) {
    t.warned = false;
    t.refusedSinceWarning = 0;
    return true;
  }
  if (!t.warned) {
    t.warned = true;
    Notice(c, warning);
  } else if (++t.refusedSinceWarning > limit.burst) {
    Drop(c, "it went on sending faster than the lobby allows");
  }
  return false;
}

void LobbyServer::Handle(Connection& c, std::span<const u8> block) {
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
        LogAbout(c.address, "game " + std::to_string(m.number) +
                                (m.id == MSG_LOBBY_EXTERNAL_GAME_STARTED ? " started" : " ended") +
                                " at " + FormatAddress(c.address));
        break;
      default:  // the rest needs a login
        break;
    }
    return;
  }
  constexpr std::string_view kTooFast = "You are sending requests too fast; wait a moment.";
  switch (m.id) {
    case MSG_LOBBY_CHAT:
    case MSG_LOBBY_COMMAND:
      if (!Allow(c, c.chat, settings_.chat, "You are typing too fast; wait a moment.")) break;
      if (m.id == MSG_LOBBY_CHAT)
        OnChat(c, CleanChat(m.text));
      else
        OnCommand(c, CleanChat(m.text));
      break;
    case MSG_LOBBY_ENTER_CHANNEL:
    case MSG_LOBBY_JOIN_CHANNEL:
    case MSG_LOBBY_CREATE_GAME:
    case MSG_LOBBY_JOIN_GAME:
    case MSG_LOBBY_GAME_STARTED:
    case MSG_LOBBY_GAME_CLOSED:
    case MSG_LOBBY_RETURN:
      if (!Allow(c, c.requests, settings_.requests, kTooFast)) break;
      // What every user hears of (lists, who comes and goes) has a share of
      // its own, so a crowd within its own limits cannot flood the readers.
      if ((m.id == MSG_LOBBY_ENTER_CHANNEL || m.id == MSG_LOBBY_JOIN_CHANNEL ||
           m.id == MSG_LOBBY_CREATE_GAME) &&
          !listChanges_.Take(settings_.listChanges, now_)) {
        Notice(c, "The lobby is busy; please try again in a moment.");
        break;
      }
      if (m.id == MSG_LOBBY_ENTER_CHANNEL) OnEnterChannel(c, m.text);
      if (m.id == MSG_LOBBY_JOIN_CHANNEL) OnJoinChannel(c, m.number);
      if (m.id == MSG_LOBBY_CREATE_GAME) OnCreateGame(c);
      if (m.id == MSG_LOBBY_JOIN_GAME) OnJoinGame(c, m);
      if (m.id == MSG_LOBBY_GAME_STARTED) OnGameStarted(c);
      if (m.id == MSG_LOBBY_GAME_CLOSED) OnGameClosed(c);
      if (m.id == MSG_LOBBY_RETURN) OnReturn(c);
      break;
    case MSG_LOBBY_REQUEST_HIGH_SCORES:
      if (Allow(c, c.scoreRequests, settings_.scoreRequests, kTooFast))
        Queue(c, EncodeHighScores(scores_));
      break;
    case MSG_LOBBY_SUBMIT_HIGH_SCORE:
      if (Allow(c, c.scoreRequests, settings_.scoreRequests, kTooFast))
        OnSubmitHighScore(c, m.score);
      break;
    case MSG_LOBBY_LOGOFF:
      Drop(c, "it logged off");
      break;
    default:  // PING, a second login, outside announcements
      break;
  }
}

void LobbyServer::OnLogin(Connection& c, const ClientMessage& m) {
  std::vector<Holding> users;
  std::vector<Connection*> byIndex;
  for (const auto& other : connections_) {
    if (!other->loggedIn || other->dead) continue;
    users.push_back({other->address, other->serial});
    byIndex.push_back(other.get());
  }
  if (!MayAdd(users.size(), settings_.userCapacity, HeldWide(c.address, users))) {
    const std::ptrdiff_t place = PlaceFor(c.address, users);
    if (place < 0) {
      Notice(c, "The lobby is full; please try again later.");
      Drop(c, "the lobby is full");
      return;
    }
    Connection& victim = *byIndex[static_cast<std::size_t>(place)];
    Notice(victim, "The lobby is full; your place went to a newcomer.");
    Drop(victim, "its place went to a newcomer while the lobby was full");
  }
  // The number of a taken name is the server's to give, never a client's.
  const std::string cleaned = CleanName(m.text);
  std::string wanted(NameBase(cleaned));
  std::string refusal;
  if (!wanted.empty() && ReadsLikeNotice(wanted)) {
    refusal = "The name " + wanted + " reads like a notice of the lobby; ";
    wanted.clear();
  }
  if (wanted.empty()) wanted = "Guest";
  c.userId = NewUserId();
  c.serial = nextUserSerial_++;
  c.name = UniqueName(wanted, &c);
  c.clientName = CleanChat(m.text);
  c.loggedIn = true;
  c.channelId = kLobbyChannelId;
  LogAbout(c.address, ForLog(c.name) + " logged in from " + FormatAddress(c.address));
  Queue(c,
        EncodeWelcome(settings_.userCapacity, settings_.channelCapacity, settings_.gameCapacity));
  // Next, before any record reaches it, its own id and the name it has
  // here: a client that plays online under that name has its results
  // matched to this login, whoever logged in first with the name it sent.
  // A client that keeps no record of the id yet changes nothing.
  Queue(c, EncodeUserNameChanged(c.userId, c.name));
  SendLists(c);
  if (!refusal.empty()) {
    Notice(c, refusal + "you are " + c.name + ".");
  } else if (c.name != wanted) {
    Notice(c, "The name " + wanted + " is taken here; you are " + c.name + ".");
  }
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

void LobbyServer::OnChat(Connection& c, std::string_view text) {
  // The client puts its company name first; the line goes out under the name
  // this server knows, so nobody speaks as another. A company name longer
  // than the login's 31 characters goes up to its colon.
  const std::string own = c.name + ": ";
  if (text.starts_with(own)) {
    text.remove_prefix(own.size());
  } else if (text.starts_with(c.clientName)) {
    std::size_t colon = text.find(": ", c.clientName.size());
    if (colon != std::string_view::npos && colon <= kMaxCompanyName) text.remove_prefix(colon + 2);
  }
  if (Trim(text).empty() || !ChannelCarries(c)) return;
  ToChannel(c.channelId, EncodeChat(c.name + ": " + CutTo(text, settings_.maxChatChars)));
}

bool LobbyServer::ChannelCarries(Connection& c) {
  Channel* ch = FindChannel(c.channelId);
  if (!ch) return false;
  const RateLimit& limit = settings_.channelChat;
  // A channel that spent half its share is busy until it has been above
  // that for twice the time its share takes to fill. While busy, lines go
  // round by round: a speaker has a line carried only while it is at most
  // kSpeakerLead lines ahead of whoever spoke lately and had fewest, so
  // whoever is handled first in a step takes no more than the others and
  // one who comes late is heard at once.
  const u64 fill = static_cast<u64>(limit.burst) * limit.refillMs;
  ch->lines.Refill(limit, now_);
  if (ch->lines.tokens <= limit.burst / 2) {
    ch->congested = true;
    ch->congestedMs = now_;
  }
  const bool busy = ch->congested && now_ - ch->congestedMs < 2 * fill;
  u64 fewest = ~u64{0};
  for (const auto& [serial, s] : ch->speakers) {
    if (now_ - s.lastTriedMs < 2 * fill) fewest = std::min(fewest, s.carried);
  }
  auto [it, fresh] = ch->speakers.try_emplace(c.serial);
  Speaker& me = it->second;
  // A newcomer starts level with the others, with no lines owed.
  if (fresh || now_ - me.lastTriedMs >= 2 * fill)
    me.carried = std::max(me.carried, fewest == ~u64{0} ? 0 : fewest);
  me.lastTriedMs = now_;
  const bool ahead = fewest != ~u64{0} && me.carried > fewest + kSpeakerLead;
  if ((busy && ahead) || !ch->lines.Take(limit, now_)) {
    Notice(c, "This channel is busy; say it again in a moment.");
    return false;
  }
  ++me.carried;
  return true;
}

void LobbyServer::OnCommand(Connection& c, std::string_view text) {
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
    if (ChannelCarries(c))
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
    // What one user reads of whispers is bounded, whoever sends them.
    if (to != &c && !to->whispers.Take(settings_.whispers, now_)) {
      Notice(c, to->name + " hears too many whispers now; try again in a moment.");
      return;
    }
    Notice(*to, c.name + " whispers: " + std::string(said));
    if (to != &c) Notice(c, "You whisper to " + to->name + ": " + std::string(said));
  } else if (SameName(word, "/nick")) {
    OnNick(c, rest);
  } else {
    Notice(c, "Unknown command " + std::string(word) + "; /help lists the commands.");
  }
}

void LobbyServer::OnNick(Connection& c, std::string_view rest) {
  const std::string cleaned = CleanName(CutTo(rest, kNameField - 1));
  std::string wanted(NameBase(cleaned));
  if (wanted.empty()) {
    Notice(c, "Usage: /nick <name>");
    return;
  }
  if (wanted == c.name) return;
  if (ReadsLikeNotice(wanted)) {
    Notice(c, "The name " + wanted + " reads like a notice of the lobby; choose another.");
    return;
  }
  if (UserByName(wanted, &c, true)) {
    Notice(c, "The name " + wanted + " is taken.");
    return;
  }
  // The client renames itself when its own record had its own name.
  if (c.clientName == c.name) c.clientName = wanted;
  LogAbout(c.address, ForLog(c.name) + " is now " + ForLog(wanted));
  c.name = wanted;
  ToChannel(c.channelId, EncodeUserNameChanged(c.userId, c.name));
}

void LobbyServer::OnEnterChannel(Connection& c, std::string_view name) {
  std::string wanted = CleanName(CutTo(name, kNameField - 1));
  if (wanted.empty()) return;
  for (const Channel& ch : channels_) {
    if (LookAlike(ch.name, wanted)) {
      MoveTo(c, ch.id);
      return;
    }
  }
  std::size_t fromHere = 0;
  std::vector<Holding> opened;
  std::vector<u16> ids;
  for (const Channel& ch : channels_) {
    if (ch.permanent) continue;
    fromHere += ch.creatorPrefix == c.prefix ? 1 : 0;
    opened.push_back({ch.creatorAddress, ch.serial});
    ids.push_back(ch.id);
  }
  if (fromHere >= settings_.channelsPerAddress) {
    Notice(c, "Your address has opened as many channels as it may; join one of the list.");
    return;
  }
  if (!MayAdd(channels_.size(), settings_.channelCapacity, HeldWide(c.address, opened))) {
    const std::ptrdiff_t place = PlaceFor(c.address, opened);
    if (place < 0) {
      Notice(c, "There is no room for another channel; join one of the list.");
      return;
    }
    CloseChannel(ids[static_cast<std::size_t>(place)]);
  }
  Channel ch;
  ch.id = NewChannelId();
  ch.name = wanted;
  ch.creatorPrefix = c.prefix;
  ch.creatorAddress = c.address;
  ch.serial = nextChannelSerial_++;
  ch.lines.Fill(settings_.channelChat, now_);
  channels_.push_back(ch);
  ToAllUsers(EncodeChannelAdded({ch.id, ch.name}));
  MoveTo(c, ch.id);
}

void LobbyServer::CloseChannel(u16 id) {
  const Channel* ch = FindChannel(id);
  if (!ch || ch->permanent) return;
  const std::string name = ch->name;
  // The last one to leave removes it.
  for (auto& other : connections_) {
    if (!other->loggedIn || other->channelId != id) continue;
    Notice(*other, "The channel " + name + " closed to make room for a newcomer's.");
    MoveTo(*other, kLobbyChannelId);
  }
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
  if (it == channels_.end()) return;
  it->speakers.erase(c.serial);
  if (it->permanent) return;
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
  if (HostedGame(c, &index)) RemoveGame(index);
  std::size_t fromHere = 0;
  std::vector<Holding> hosted;
  for (const Game& g : games_) {
    fromHere += g.prefix == c.prefix ? 1 : 0;
    hosted.push_back({g.address, g.serial});
  }
  if (fromHere >= settings_.gamesPerAddress) {
    Notice(c, "Your address hosts as many games as it may; close one first.");
    return;
  }
  if (!MayAdd(games_.size(), settings_.gameCapacity, HeldWide(c.address, hosted))) {
    const std::ptrdiff_t place = PlaceFor(c.address, hosted);
    if (place < 0) {
      Notice(c, "There is no room for another game; please try again later.");
      return;
    }
    const std::size_t index = static_cast<std::size_t>(place);
    for (auto& other : connections_) {
      if (other->loggedIn && other->serial == games_[index].hostSerial)
        Notice(*other, "Your game left the list to make room for a newcomer's.");
    }
    RemoveGame(index);
  }
  Game g;
  g.id = NewGameId();
  g.serial = nextGameSerial_++;
  g.address = c.address;
  g.prefix = c.prefix;
  g.name = c.name;
  g.hostUserId = c.userId;
  g.hostSerial = c.serial;
  g.participants.push_back({c.serial, c.prefix, c.name, c.clientName, false});
  games_.push_back(g);
  LogAbout(c.address, Who(c) + " hosts game " + std::to_string(g.id));
  ToAllUsers(EncodeGameAdded(g.Record()));
  SetInGame(c, true);
}

bool LobbyServer::InRunningGame(u32 serial) const {
  for (const Game& g : games_) {
    if (!g.started) continue;
    for (const Participant& p : g.participants)
      if (p.serial == serial) return true;
  }
  return false;
}

void LobbyServer::LeaveOpenGames(u32 serial) {
  for (Game& g : games_) {
    if (g.started || g.hostSerial == serial) continue;
    std::erase_if(g.participants, [&](const Participant& p) { return p.serial == serial; });
  }
}

void LobbyServer::OnJoinGame(Connection& c, const ClientMessage& m) {
  // A joiner that names its game takes part in that one alone. One that does
  // not waits in every open one, and the first to start takes it. Either way
  // a user who plays in a game already joins no other, and each list holds
  // only users logged in and in a game, so no crowd of joiners can fill it.
  if (!InRunningGame(c.serial) && !HostedGame(c)) {
    auto join = [&](Game& g) {
      auto& list = g.participants;
      if (std::none_of(list.begin(), list.end(),
                       [&](const Participant& p) { return p.serial == c.serial; }))
        list.push_back({c.serial, c.prefix, c.name, c.clientName, false});
    };
    if (m.hasNumber) {
      LeaveOpenGames(c.serial);
      for (Game& g : games_)
        if (!g.started && g.id == m.number) join(g);
    } else {
      for (Game& g : games_)
        if (!g.started) join(g);
    }
  }
  SetInGame(c, true);
}

void LobbyServer::OnGameStarted(Connection& c) {
  Game* g = HostedGame(c);
  if (!g || g->started) return;
  // Who came back to the lobby before the start is not in the game, nor who
  // plays in a game that started before.
  std::erase_if(g->participants, [&](const Participant& p) {
    if (p.serial == c.serial) return false;
    if (InRunningGame(p.serial)) return true;
    return std::none_of(connections_.begin(), connections_.end(), [&](const auto& other) {
      return other->loggedIn && !other->dead && other->serial == p.serial &&
             (other->flags & kUserInGame);
    });
  });
  g->started = true;
  g->startedMs = now_;
  // Its players are in one game: the others forget them.
  for (const Participant& p : g->participants) LeaveOpenGames(p.serial);
  g->flags |= kGameInProgress;
  ToAllUsers(EncodeId(MSG_LOBBY_GAME_IN_PROGRESS, g->id));
}

void LobbyServer::OnGameClosed(Connection& c) {
  std::size_t index = 0;
  if (HostedGame(c, &index)) RemoveGame(index);
}

void LobbyServer::RemoveGame(std::size_t index) {
  Game g = std::move(games_[index]);
  games_.erase(games_.begin() + static_cast<std::ptrdiff_t>(index));
  ToAllUsers(EncodeId(MSG_LOBBY_GAME_REMOVED, g.id));
  // Results of a started game may follow its close for a while.
  if (!g.started) return;
  if (closedGames_.size() >= kClosedGamesKept) closedGames_.erase(closedGames_.begin());
  g.closedMs = now_;
  closedGames_.push_back(std::move(g));
}

void LobbyServer::OnReturn(Connection& c) {
  LeaveOpenGames(c.serial);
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
  const std::string company = CleanName(entry.Name());
  auto refuse = [&](const std::string& why) {
    LogAbout(c.address,
             "refused a high score from " + Who(c) + " for " + ForLog(company) + ": " + why);
  };
  if (entry.difficulty > kMaxDifficulty) {
    refuse("difficulty " + std::to_string(entry.difficulty) + " does not exist");
    return;
  }
  // The host's running game first, then its closed ones, newest first.
  std::vector<Game*> games;
  Game* open = HostedGame(c);
  if (open && open->started) games.push_back(open);
  for (auto it = closedGames_.rbegin(); it != closedGames_.rend(); ++it) {
    if (it->hostSerial == c.serial) games.push_back(&*it);
  }
  if (games.empty()) {
    refuse("it hosts no started game");
    return;
  }
  // A result is a login's by the server's own name of it, which no other
  // login online can hold. The name a login sent (which anyone can send
  // too) counts only where no participant has the server's name and a
  // single one of its game sent it.
  Game* game = nullptr;
  Participant* who = nullptr;
  bool scoredAlready = false, ambiguous = false;
  for (bool byServerName : {true, false}) {
    for (Game* g : games) {
      Participant* match = nullptr;
      std::size_t matches = 0;
      for (Participant& p : g->participants) {
        if (!SameName(byServerName ? p.name : CleanName(p.clientName), company)) continue;
        ++matches;
        if (p.scored) {
          scoredAlready = true;
        } else if (!match) {
          match = &p;
        }
      }
      if (!byServerName && matches > 1) {
        ambiguous = ambiguous || match;
        match = nullptr;
      }
      if (match) {
        game = g;
        who = match;
        break;
      }
    }
    if (who || scoredAlready) break;
  }
  if (!who) {
    refuse(scoredAlready ? "that company has its result of the game already"
           : ambiguous   ? "more than one login of that name was in its game"
                         : "that company was not in its game");
    return;
  }
  // A year takes a fixed real time at the fastest speed.
  const u32 played = now_ - game->startedMs;
  if (settings_.yearMs > 0 && entry.year > played / settings_.yearMs) {
    refuse("year " + std::to_string(entry.year) + " cannot be reached " +
           std::to_string(played / 1000) + " seconds after the start of game " +
           std::to_string(game->id));
    return;
  }
  if (entry.score > MostScoreOfYear(entry.year)) {
    refuse("a score of " + std::to_string(entry.score) + " cannot be reached by year " +
           std::to_string(entry.year));
    return;
  }
  // One host's network and one company's enter results at a bounded rate,
  // however often their logins start and close games.
  if (!ResultPair(game->prefix, who->prefix).Take(settings_.pairResults, now_)) {
    refuse("its network and that company's have entered results too often");
    return;
  }
  who->scored = true;
  HighScoreEntry kept = HighScoreEntry::Make(who->name, entry.score, entry.difficulty, entry.year);
  if (InsertHighScore(&scores_, kept) >= 0) SaveScores();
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

LobbyServer::Connection* LobbyServer::UserByName(std::string_view name, const Connection* except,
                                                 bool byBase) {
  for (auto& other : connections_) {
    if (other.get() == except || !other->loggedIn || other->dead) continue;
    // By the base, a numbered name keeps its original's place too.
    if (byBase ? LookAlike(NameBase(other->name), name) : LookAlike(other->name, name))
      return other.get();
  }
  return nullptr;
}

std::string LobbyServer::UniqueName(std::string_view wanted, const Connection* except) {
  std::string base = CutTo(wanted, kNameField - 1);
  if (!UserByName(base, except, true)) return base;
  for (int n = 2;; ++n) {
    std::string tail = " (" + std::to_string(n) + ")";
    std::string name = CutTo(base, kNameField - 1 - tail.size()) + tail;
    if (!UserByName(name, except)) return name;
  }
}

void LobbyServer::ForgetRestingPairs() {
  // A full share would start the same.
  for (auto it = resultPairs_.begin(); it != resultPairs_.end();) {
    if (it->second.Full(settings_.pairResults, now_))
      it = resultPairs_.erase(it);
    else
      ++it;
  }
}

Bucket& LobbyServer::ResultPair(u32 hostPrefix, u32 companyPrefix) {
  const u64 key = static_cast<u64>(hostPrefix) << 32 | companyPrefix;
  auto it = resultPairs_.find(key);
  if (it != resultPairs_.end()) return it->second;
  if (resultPairs_.size() >= settings_.addressesKept) {
    ForgetRestingPairs();
    if (resultPairs_.size() >= settings_.addressesKept) resultPairs_.erase(resultPairs_.begin());
  }
  Bucket& b = resultPairs_[key];
  b.Fill(settings_.pairResults, now_);
  return b;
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
    // Ids of closed games whose results may still come are not handed out.
    auto same = [&](const Game& g) { return g.id == id; };
    if (std::none_of(games_.begin(), games_.end(), same) &&
        std::none_of(closedGames_.begin(), closedGames_.end(), same))
      return id;
  }
}

}  // namespace lobby
