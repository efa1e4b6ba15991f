#include "setup/setup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "net/net_link.h"
#include "platform/socket.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "sim/calendar.h"
#include "sim/core_clock.h"
#include "world/player_slot.h"

const char kGameStartedText[] = "The game has already started; nobody can join it now.";
const char kGameFullText[] = "The game is full; nobody can join it now.";
const char kStillJoiningText[] =
    "Other connections from your address are still joining; try again in a moment.";
const char kAddressShutOutText[] =
    "Connections from your address joined nothing; it cannot join this game.";
const char kNeverJoinedText[] = "The connection of a player who never joined has failed ...";

CoreSetupState CoreSetup;
char (&HostWorldNames)[kFileListEntries][kHostWorldNameSize] = CoreSetup.HostWorldNames;
char (&HostMarketNames)[kFileListEntries][kHostMarketNameSize] = CoreSetup.HostMarketNames;

namespace {

const char* const kComputerNames[kCompanySlots] = {"Computer Company", "Pellarix", "Z.Q.V.",
                                                   "Hobbersons",       "Fizzimo",  "Lustrana",
                                                   "Sullox",           "Tarkwell"};

bool startGameEvent = false;

constexpr u8 kColours = 8;
constexpr u32 kDefaultSetupTimeoutMs = 30000;

struct StruckAddress {
  u32 ip = 0;
  u8 strikes = 0;
  u32 lastMs = 0;
};
constexpr u32 kRememberedAddresses = 64;

// What a setup starts with (ResetJoinGuards).
struct JoinGuards {
  // When each joined slot's link started and where from; meaningful while
  // awaiting is set.
  u32 JoinedAtMs[kCompanySlots] = {};
  u32 PeerOf[kCompanySlots] = {};
  bool AwaitingVersion[kCompanySlots] = {};
  StruckAddress struck[kRememberedAddresses] = {};
  bool startWaiting = false;
  u32 startWaitSinceMs = 0;
};
JoinGuards guards;
u32 (&JoinedAtMs)[kCompanySlots] = guards.JoinedAtMs;
u32 (&PeerOf)[kCompanySlots] = guards.PeerOf;
bool (&AwaitingVersion)[kCompanySlots] = guards.AwaitingVersion;
StruckAddress (&struck)[kRememberedAddresses] = guards.struck;
bool& startWaiting = guards.startWaiting;
u32& startWaitSinceMs = guards.startWaitSinceMs;

// What connections that never join may cost. Per address: this many at once
// still joining, and after this many that never joined the address is shut
// out for the rest of the setup. In all: once everyone else is ready the
// start waits at most one setup timeout for those still joining, however
// many come; and a newcomer finding no free slot takes the slot of one
// that has been joining longer than an honest client takes.
constexpr u32 kJoiningPerAddress = 2;
constexpr u8 kStrikesPerAddress = 3;
constexpr u32 kJoiningGraceMs = 5000;

bool Joining(u32 slot) {
  if (!AwaitingVersion[slot]) return false;
  const NetLink* link = CoreLinks[slot];
  return link && !(link->flags & NetLinkFlag::kInProcess) && ClientVersions[slot] == 0;
}

// Milliseconds a joining slot has left: its own setup timeout, and no more
// than the start's wait once only joiners hold the start.
u32 JoiningMsLeft(u32 slot, u32 now, u32 limit) {
  const u32 own = now - JoinedAtMs[slot];
  u32 left = own >= limit ? 0 : limit - own;
  if (startWaiting) {
    const u32 waited = now - startWaitSinceMs;
    left = std::min(left, waited >= limit ? 0 : limit - waited);
  }
  return left;
}

StruckAddress* StrikesOf(u32 ip) {
  for (StruckAddress& a : struck)
    if (a.strikes && a.ip == ip) return &a;
  return nullptr;
}

// A full table forgets the address struck least recently.
void Strike(u32 ip) {
  if (!ip) return;
  StruckAddress* a = StrikesOf(ip);
  if (!a) {
    a = &struck[0];
    for (StruckAddress& b : struck) {
      if (!b.strikes) {
        a = &b;
        break;
      }
      if (CoreQueryTick() - b.lastMs > CoreQueryTick() - a->lastMs) a = &b;
    }
    *a = StruckAddress{ip, 0, 0};
  }
  if (a->strikes < 0xFF) ++a->strikes;
  a->lastMs = CoreQueryTick();
}

bool ShutOut(u32 ip) {
  const StruckAddress* a = ip ? StrikesOf(ip) : nullptr;
  return a && a->strikes >= kStrikesPerAddress;
}

u32 JoiningFrom(u32 ip) {
  u32 n = 0;
  for (u32 slot = 1; slot < kCompanySlots; ++slot)
    if (Joining(slot) && PeerOf[slot] == ip) ++n;
  return n;
}

// The start waits only for players still joining: everyone else active is
// ready or a computer player.
bool StartWaitsOnlyForJoiners() {
  bool joining = false;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    const u8 f = PlayerSlots[slot].flags;
    if (!(f & PlayerSlotFlag::kActive) ||
        (f & (PlayerSlotFlag::kReady | PlayerSlotFlag::kComputer)))
      continue;
    if (!Joining(slot)) return false;
    joining = true;
  }
  return joining;
}

bool Active(const PlayerSlot& s) {
  return (s.flags & PlayerSlotFlag::kActive) != 0;
}

bool ColourHeld(u8 colour, u32 except) {
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (slot != except && Active(PlayerSlots[slot]) && PlayerSlots[slot].colour == colour)
      return true;
  return false;
}

u8 LowestFreeColour(u32 except, u8 fallback) {
  for (u8 colour = 0; colour < kColours; ++colour)
    if (!ColourHeld(colour, except)) return colour;
  return fallback;
}

template <std::size_t Field>
u32 FirstCommon(const char (*names)[Field], const u8* common) {
  for (u32 e = 0; e < kFileListEntries; ++e)
    if (names[e][0] && common[e]) return e + 1;
  return 0;
}

template <std::size_t Field>
std::string EntryName(const char (&name)[Field]) {
  return std::string(name, strnlen(name, Field));
}

// The list as the setup window shows it: common entries first, then the
// others, each group in byte order; an equal name goes before the one
// already placed. The chosen name stays when it is a common entry or when
// no entry is common (there is nothing to choose instead); else the first
// common entry of the table is chosen.
template <std::size_t Field>
SetupListView ChooseCommon(char* chosen, std::size_t chosenSize, const char (*names)[Field],
                           const u8* common) {
  std::vector<u32> groups[2];
  for (u32 e = 0; e < kFileListEntries; ++e) {
    if (!names[e][0]) continue;
    std::vector<u32>& g = groups[common[e] ? 0 : 1];
    auto at = std::lower_bound(g.begin(), g.end(), e, [&](u32 placed, u32 entry) {
      return strncmp(names[placed], names[entry], Field) < 0;
    });
    g.insert(at, e);
  }
  SetupListView view;
  for (const std::vector<u32>& g : groups)
    for (u32 e : g) view.rows.push_back({EntryName(names[e]), e + 1, common[e] != 0});
  for (const SetupListRow& row : view.rows)
    if (strncmp(names[row.position - 1], chosen, Field) == 0) {
      view.chosen = row.position;
      break;
    }
  if (view.chosen == 0 || !common[view.chosen - 1])
    if (const u32 first = FirstCommon(names, common)) view.chosen = first;
  if (view.chosen == 0) return view;
  std::memset(chosen, 0, chosenSize);
  std::memcpy(chosen, names[view.chosen - 1], Field < chosenSize ? Field : chosenSize - 1);
  chosen[chosenSize - 1] = '\0';
  return view;
}

// A peer that takes no slot hears why in the host's notice form, then its
// link closes (the queued notice leaves first).
void TurnAwayJoiner(NetLink* link, const char* why) {
  DebugMessage(FormatDebugText("Refused a joiner: %s", why));
  link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
  SendUserMessageOn(*link, why);
  link->Disconnect();
  NetLink::Release(link);
}

}  // namespace

u32 SetupTimeoutMs() {
  const char* text = platform::NetSetting("VENDARIA_SETUP_TIMEOUT_MS");
  if (!text || !*text) return kDefaultSetupTimeoutMs;
  char* end = nullptr;
  unsigned long ms = std::strtoul(text, &end, 10);
  if (*end != '\0' || text[0] == '-' || ms > 0xFFFFFFFFul) return kDefaultSetupTimeoutMs;
  return static_cast<u32>(ms);
}

void ResetJoinGuards() {
  guards = JoinGuards{};
}

void ResetCoreSetup() {
  CoreSetup = CoreSetupState{};
  ResetJoinGuards();
  ResetStartGameEvent();
}

bool SlotJoining(u32 slot) {
  return slot < kCompanySlots && Joining(slot);
}

u32 JoiningSecondsLeft(u32 slot) {
  if (!SlotJoining(slot)) return 0;
  const u32 left = JoiningMsLeft(slot, CoreQueryTick(), SetupTimeoutMs());
  // One that is due goes at the next step.
  return left == 0 ? 1 : left / 1000 + (left % 1000 ? 1 : 0);
}

void CloseSilentJoiners() {
  u32 now = CoreQueryTick();
  u32 limit = SetupTimeoutMs();
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    // A slot whose joiner is gone may hold an in-process link of a later
    // game by now (a computer player's, which reports nothing).
    if (AwaitingVersion[slot] && !Joining(slot)) AwaitingVersion[slot] = false;
  }
  if (CoreState == kCoreStateSetup && StartWaitsOnlyForJoiners()) {
    if (!startWaiting) startWaitSinceMs = now;
    startWaiting = true;
  } else {
    startWaiting = false;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!Joining(slot)) continue;
    if (JoiningMsLeft(slot, now, limit) > 0) continue;
    // Removed as a failed link: the slot opens for the next player.
    DebugMessage(FormatDebugText("Player %u sent no version report in time", slot));
    AwaitingVersion[slot] = false;
    Strike(PeerOf[slot]);
    FailedLinks[slot] = 1;
  }
}

void AcceptNetworkPlayer() {
  NetLink* link = nullptr;
  // Nobody waiting and a failed listen alike leave link null.
  (void)NetLinkListen(&link);
  if (!link) return;
  // The start is under way: a slot taken now would start without its player.
  if (StartGameEventPosted()) return TurnAwayJoiner(link, kGameStartedText);
  const u32 ip = link->QueryPeerAddress();
  if (ShutOut(ip)) return TurnAwayJoiner(link, kAddressShutOutText);
  if (ip && JoiningFrom(ip) >= kJoiningPerAddress) return TurnAwayJoiner(link, kStillJoiningText);
  u32 slot = 1;
  for (; slot < kCompanySlots; ++slot) {
    const PlayerSlot& s = PlayerSlots[slot];
    if (!CoreLinks[slot] && !(s.flags & (PlayerSlotFlag::kComputer | PlayerSlotFlag::kClosed)))
      break;
  }
  if (slot == kCompanySlots) {
    // The longest joining connection past the grace gives its slot up.
    const u32 now = CoreQueryTick();
    const u32 grace = std::min(kJoiningGraceMs, SetupTimeoutMs());
    u32 oldest = kCompanySlots;
    for (u32 s = 1; s < kCompanySlots; ++s)
      if (Joining(s) && now - JoinedAtMs[s] >= grace &&
          (oldest == kCompanySlots || now - JoinedAtMs[s] > now - JoinedAtMs[oldest]))
        oldest = s;
    if (oldest == kCompanySlots) return TurnAwayJoiner(link, kGameFullText);
    DebugMessage(FormatDebugText("Player %u gave its slot to a newcomer", oldest));
    AwaitingVersion[oldest] = false;
    Strike(PeerOf[oldest]);
    CoreUserMessage(kNeverJoinedText, 255, 40, 0, 0, 0);
    // A joining slot has no company or mirror yet: its slot is all there is.
    ReleaseSlot(static_cast<u16>(oldest));
    if (!ServerActive || StartGameEventPosted() || CoreLinks[oldest])
      return TurnAwayJoiner(link, kGameStartedText);
    slot = oldest;
  }
  link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
  link->context = slot;
  CoreLinks[slot] = link;
  ClientVersions[slot] = 0;
  JoinedAtMs[slot] = CoreQueryTick();
  PeerOf[slot] = ip;
  AwaitingVersion[slot] = true;
  PlayerSlot& s = PlayerSlots[slot];
  CopyName(s.companyName, kNameSize, " ");
  s.specialisation = 0;
  s.flags = PlayerSlotFlag::kActive;
  s.colour = LowestFreeColour(slot, 0);
  SendPlayerIndex(slot);
  SendSlots();
  SendDifficulty(slot, Difficulty);
  SendStartCash(slot);
  SendWorldName();
  SendMarketName();
}

void RefuseLateJoiners() {
  // A few a step: a crowd of connections cannot hold the running game.
  for (int i = 0; i < 4; ++i) {
    NetLink* link = nullptr;
    // Nobody waiting and a failed listen alike leave link null.
    (void)NetLinkListen(&link);
    if (!link) return;
    TurnAwayJoiner(link, kGameStartedText);
  }
}

void AssignComputerColours() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    PlayerSlot& s = PlayerSlots[slot];
    if (!(s.flags & PlayerSlotFlag::kComputer)) continue;
    // The slot's own colour counts as held, as a fresh computer slot has
    // none; when all eight are held it keeps the one it has.
    for (u8 colour = 0; colour < kColours; ++colour) {
      if (!ColourHeld(colour, kCompanySlots)) {
        s.colour = colour;
        break;
      }
    }
  }
}

u32 FirstCommonWorld() {
  return FirstCommon(HostWorldNames, CommonWorld);
}

u32 FirstCommonMarket() {
  return FirstCommon(HostMarketNames, CommonMarket);
}

void RefreshSetupLists() {
  u8 mask = 0;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    const PlayerSlot& s = PlayerSlots[slot];
    if (!Active(s) || (s.flags & PlayerSlotFlag::kComputer))
      mask = static_cast<u8>(mask | (1u << slot));
  }
  for (u32 e = 0; e < kFileListEntries; ++e) {
    CommonWorld[e] = (WorldAvailability[e] | mask) == 0xFF ? 1 : 0;
    CommonMarket[e] = (MarketAvailability[e] | mask) == 0xFF ? 1 : 0;
  }
  const SetupListView worlds =
      ChooseCommon(ChosenWorldName, kWorldNameSize, HostWorldNames, CommonWorld);
  const SetupListView markets =
      ChooseCommon(ChosenMarketName, kMarketNameSize, HostMarketNames, CommonMarket);
  FrontEnd().ShowSetupLists(worlds, markets);
  SendWorldName();
  SendMarketName();
}

void CheckAllReady() {
  for (const PlayerSlot& s : PlayerSlots) {
    if (Active(s) && !(s.flags & (PlayerSlotFlag::kReady | PlayerSlotFlag::kComputer))) {
      DebugMessage("Received Start game message, but someone is not ready.");
      return;
    }
  }
  if (LobbyLink)
    FrontEnd().SendGameStarted();
  else if (LobbyGameNumber)
    FrontEnd().AnnounceExternalStart(LobbyGameNumber);
  PostStartGameEvent();
}

void PostStartGameEvent() {
  startGameEvent = true;
}
bool StartGameEventPosted() {
  return startGameEvent;
}
void ResetStartGameEvent() {
  startGameEvent = false;
}

void ReleaseSlot(u16 slot) {
  CloseLink(slot);
  ClearPlayerSlot(&PlayerSlots[slot]);
  SendSlots();
  if (CoreState == kCoreStateSetup) {
    RefreshSetupLists();
    CheckAllReady();
  }
}

void MakeComputerCompany(u16 slot) {
  if (slot >= kCompanySlots) return;
  PlayerSlot& s = PlayerSlots[slot];
  s.flags = static_cast<u8>((s.flags & ~PlayerSlotFlag::kClosed) | PlayerSlotFlag::kComputer |
                            PlayerSlotFlag::kActive);
  CopyName(s.companyName, kNameSize, kComputerNames[slot]);
  s.specialisation = 0;
}
