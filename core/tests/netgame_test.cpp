// A hosted game with a client joined over TCP on loopback, in one process:
// the joined client's setup, the game start, weeks, chat and the requests
// the host ignores; raw peers with malformed frames on either side.
#include <gtest/gtest.h>

#include "netgame_support.h"
#include "requests_fixture.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "testing/core_reset.h"

namespace {

using namespace nettest;

constexpr u16 kJoinSlot = 5;  // slots 1..4 are computer players

// Whether the host's own client got a user message with that text.
bool HostHeard(const std::string& text) {
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kUserMessage, 0))
    if (UserMessageText(m.fields).find(text) != std::string::npos) return true;
  return false;
}

class NetGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    port = FreeTcpPort();
    host = std::make_unique<NetGameHost>(port);
    ASSERT_TRUE(host->loaded()) << "NETTCPW.so must lie beside the test binary";
    SentMessages().clear();
    HostStep(55);  // accepting begins
  }
  void TearDown() override {
    SetCoreRequestHandler(nullptr);
    joiner.reset();
    host.reset();
  }
  // Steps host and joiner until the condition holds (bounded).
  template <class F>
  bool Run(F done, u32 ms = 55, int steps = 400) {
    for (int i = 0; i < steps; ++i) {
      if (done()) return true;
      HostStep(ms);
      if (joiner) joiner->Pump();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
  // Joins as the client's setup window does, reporting its version.
  void Join(bool report = true) {
    joiner = std::make_unique<Joiner>();
    ASSERT_TRUE(joiner->Connect());
    ASSERT_TRUE(Run([&] { return CoreLinks[kJoinSlot] && joiner->mirror.index == kJoinSlot; }));
    if (report) joiner->mirror.SendVersionReport();
  }
  // Joins, names the company, readies both sides and starts the game.
  void StartGame() {
    Join();
    PlayerSlot table[kCompanySlots];
    table[kJoinSlot] = PlayerSlots[kJoinSlot];
    CopyName(table[kJoinSlot].companyName, kNameSize, "Fernkauf AG");
    joiner->mirror.SendSlot(table);
    joiner->mirror.SendStartGameReady();
    ASSERT_TRUE(Run([] { return (PlayerSlots[kJoinSlot].flags & 0x02) != 0; }));
    host->game->Send(ClientMsgId::kStartGameReady, {0, 0});
    ASSERT_TRUE(Run([&] {
      auto states = joiner->WithId(CoreMsgId::kState);
      return !states.empty() && states.back().fields.at(0) == 1;
    }));
  }

  // One more peer connects: it gets the one notice, then its link ends; the
  // joined player keeps its slot and nobody takes another.
  void ExpectRefused(const char* heard) {
    Joiner late;
    ASSERT_TRUE(late.Connect());
    ASSERT_TRUE(Run([&] {
      late.Pump();
      return late.failures > 0;
    }));
    ASSERT_EQ(late.received.size(), 1u);
    EXPECT_EQ(late.received[0].id, CoreMsgId::kUserMessage);
    EXPECT_EQ(UserMessageText(late.received[0].fields), heard);
    EXPECT_NE(CoreLinks[kJoinSlot], nullptr);
    for (u32 slot = kJoinSlot + 1; slot < kCompanySlots; ++slot)
      EXPECT_EQ(CoreLinks[slot], nullptr) << slot;
  }

  u16 port = 0;
  std::unique_ptr<NetGameHost> host;
  std::unique_ptr<Joiner> joiner;
};

TEST_F(NetGame, AJoinedClientGetsItsSlotAndTheSetup) {
  Join();
  EXPECT_EQ(joiner->mirror.mask, 1u << kJoinSlot);
  EXPECT_EQ(PlayerSlots[kJoinSlot].flags & PlayerSlotFlag::kActive, PlayerSlotFlag::kActive);
  std::vector<u16> ids;
  for (const SentMessage& m : joiner->received) ids.push_back(m.id);
  std::vector<u16> setup = {CoreMsgId::kYourIndex, CoreMsgId::kSlots,     CoreMsgId::kDifficulty,
                            CoreMsgId::kStartCash, CoreMsgId::kWorldName, CoreMsgId::kMarketName};
  ASSERT_GE(ids.size(), setup.size());
  EXPECT_EQ(std::vector<u16>(ids.begin(), ids.begin() + 6), setup);
  auto slots = joiner->WithId(CoreMsgId::kSlots);
  ASSERT_EQ(slots[0].fields.size(), kCompanySlots * kPlayerSlotSize);
  auto cash = joiner->WithId(CoreMsgId::kStartCash);
  ByteReader r(cash[0].fields.data(), cash[0].fields.size());
  EXPECT_EQ(r.U32(), Funding);
}

TEST_F(NetGame, AJoinedClientPlaysWeeksChatsAndIsNotObeyedForOthers) {
  StartGame();
  EXPECT_EQ(CoreState, kCoreStateRunning);
  EXPECT_EQ(std::string(PlayerSlots[kJoinSlot].companyName), "Fernkauf AG");
  ASSERT_TRUE(Run([&] { return joiner->mirror.siteCount == 1; }));
  EXPECT_EQ(joiner->mirror.money, Funding / 100);

  // Weeks advance on both sides.
  u16 hostDays = GameCalendar.dayCounter;
  ASSERT_TRUE(Run([&] { return joiner->WithId(CoreMsgId::kDate).size() >= 3; }, 4000, 20));
  EXPECT_GT(GameCalendar.dayCounter, hostDays);
  auto dates = joiner->WithId(CoreMsgId::kDate);
  ByteReader last(dates.back().fields.data(), dates.back().fields.size());
  last.Skip(8);
  u16 joinerDays = last.U16();
  EXPECT_GE(joinerDays, hostDays + 14);

  // Chat both ways.
  joiner->mirror.SendChat("Guten Tag", 1);
  ASSERT_TRUE(Run([] { return HostHeard("Guten Tag"); }));
  host->game->Send(ClientMsgId::kUserMessage,
                   {static_cast<u8>(1 << kJoinSlot), 0, 6, 0, 0, 0, 'H', 'a', 'l', 'l', 'o', 0});
  std::string expected = std::string(PlayerSlots[0].companyName) + ": Hallo";
  ASSERT_TRUE(Run([&] {
    for (const SentMessage& m : joiner->WithId(CoreMsgId::kUserMessage))
      if (UserMessageText(m.fields) == expected) return true;
    return false;
  }));

  // Another player's price and an exit request from a peer change nothing.
  u32 hostPrice = Companies[0]->product.price;
  u32 ownPrice = Companies[kJoinSlot]->product.price;
  joiner->Send(ClientMsgId::kSetPrice, {0, 0, 0, 0, 0x40, 0x42, 0x0F, 0});
  joiner->Send(ClientMsgId::kExit, {});
  joiner->Send(ClientMsgId::kSetPrice, {kJoinSlot, 0, 0, 0, 77, 0, 0, 0});
  ASSERT_TRUE(
      Run([&] { return Companies[kJoinSlot] && Companies[kJoinSlot]->product.price == 77; }));
  EXPECT_NE(ownPrice, 77u);
  EXPECT_EQ(Companies[0]->product.price, hostPrice);
  EXPECT_EQ(ServerActive, 1u);
  EXPECT_EQ(joiner->failures, 0u);
}

TEST_F(NetGame, AJoinerThatQuitsHasLeftTheGame) {
  StartGame();
  joiner->mirror.link = nullptr;
  joiner->Send(ClientMsgId::kQuit, {kJoinSlot, 0});
  joiner->link->Disconnect();
  ASSERT_TRUE(Run([&] { return HostHeard("has left the game"); }));
  EXPECT_FALSE(HostHeard("connection has failed"));
  EXPECT_EQ(CoreLinks[kJoinSlot], nullptr);
  EXPECT_EQ(ServerActive, 1u);  // the host plays on
}

TEST_F(NetGame, AJoinerWhoseStreamEndsWithoutQuittingHasFailed) {
  StartGame();
  joiner->mirror.link = nullptr;
  joiner->link.reset();  // gone without a word, as a killed program
  ASSERT_TRUE(Run([&] { return HostHeard("connection has failed"); }));
  EXPECT_FALSE(HostHeard("has left the game"));
  EXPECT_EQ(CoreLinks[kJoinSlot], nullptr);
  EXPECT_EQ(ServerActive, 1u);
}

TEST_F(NetGame, AJoinerThatNeverReportsItsVersionLosesItsSlotAfterTheSetupTimeout) {
  Join(false);
  NetLink* silent = CoreLinks[kJoinSlot];
  // Well within the 30 seconds the slot stays; past them it is freed.
  for (int i = 0; i < 25; ++i) HostStep(1000);
  EXPECT_EQ(CoreLinks[kJoinSlot], silent);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] == nullptr; }, 1000, 10));
  // The notice says whose connection it was, though it never had a name.
  EXPECT_TRUE(HostHeard(kNeverJoinedText));
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kUserMessage, 0))
    EXPECT_NE(UserMessageText(m.fields).rfind(" 's", 0), 0u) << UserMessageText(m.fields);
  EXPECT_EQ(PlayerSlots[kJoinSlot].flags, 0u);

  // The next joiner takes the slot and, having reported, keeps it.
  Join();
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot] == 200; }));
  for (int i = 0; i < 60; ++i) HostStep(1000);
  EXPECT_NE(CoreLinks[kJoinSlot], nullptr);
}

// A peer that takes no slot, in a started or in a full game, hears why at
// once and is closed; the game goes on as it was.
TEST_F(NetGame, AJoinerOfAStartedGameHearsWhyAndIsClosed) {
  StartGame();
  ExpectRefused(kGameStartedText);
  EXPECT_EQ(CoreState, kCoreStateRunning);
}

TEST_F(NetGame, AJoinerOfAFullGameHearsWhyAndIsClosed) {
  Join();
  for (u32 slot = kJoinSlot + 1; slot < kCompanySlots; ++slot)
    PlayerSlots[slot].flags = PlayerSlotFlag::kClosed;
  ExpectRefused(kGameFullText);
  EXPECT_EQ(CoreState, kCoreStateSetup);
}

TEST_F(NetGame, APeerWhoseFrameStaysIncompleteIsDisconnected) {
  // The limit is read when the host accepts the link.
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", "300");
  RawPeer raw(port);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", nullptr);
  ASSERT_TRUE(raw.Write(Frame(ClientMsgId::kVersionReport, {kJoinSlot, 0, 200, 0})));
  ASSERT_TRUE(raw.Write({10, 0, ClientMsgId::kSetPrice}));  // 3 of 10 bytes
  // The host's clock stands still: only the stalled frame can end the link.
  EXPECT_TRUE(PollUntil(
      [] {
        HostStep(0);
        return CoreLinks[kJoinSlot] == nullptr;
      },
      10000));
  EXPECT_EQ(ClientVersions[kJoinSlot], 200u);
  EXPECT_TRUE(HostHeard(kNeverJoinedText));
}

TEST_F(NetGame, MalformedFramesFromAPeerChangeNothingUntilTheLinkFails) {
  RawPeer raw(port);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(raw.Write(Frame(ClientMsgId::kVersionReport, {kJoinSlot, 0, 200, 0})));
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot] == 200; }));
  // The setup state moves the step time along with the clock.
  auto digest = [] {
    u32 stepTime = GameCalendar.nextStepTime;
    GameCalendar.nextStepTime = 0;
    std::vector<u8> d = WorldDigest();
    GameCalendar.nextStepTime = stepTime;
    return d;
  };
  std::vector<u8> before = digest();
  std::vector<u8> junk;
  auto add = [&](const std::vector<u8>& f) { junk.insert(junk.end(), f.begin(), f.end()); };
  add(Frame(0xFFFF, {1, 2, 3}));  // unknown ids
  add(Frame(9999));
  add(Frame(0));
  add(Frame(ClientMsgId::kSetPrice, {kJoinSlot}));                // cut short
  add(Frame(ClientMsgId::kSetDifficulty, {kJoinSlot, 0, 3, 0}));  // host only
  add(Frame(ClientMsgId::kSetStartCash, {0, 0, 1, 0, 0, 0}));     // for slot 0
  add(Frame(ClientMsgId::kExit));
  ASSERT_TRUE(raw.Write(junk));
  for (int i = 0; i < 10; ++i) HostStep(55);
  EXPECT_EQ(digest(), before);
  EXPECT_NE(CoreLinks[kJoinSlot], nullptr);

  ASSERT_TRUE(raw.Write({3, 0, 1}));  // a length below 4
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] == nullptr; }));
  EXPECT_TRUE(HostHeard(kNeverJoinedText));
  EXPECT_EQ(ServerActive, 1u);
}

std::size_t pausesHandled = 0;

TEST_F(NetGame, AFloodingPeerIsServedAFewFramesPerStep) {
  RawPeer raw(port);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(raw.Write(Frame(ClientMsgId::kVersionReport, {kJoinSlot, 0, 200, 0})));
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot] == 200; }));
  // The requests are counted as the dispatcher receives them: the Core
  // itself would answer only a few of a peer's pause requests.
  pausesHandled = 0;
  SetCoreRequestHandler([](u32, u16 id, const u8*, u32) {
    if (id == ClientMsgId::kPause) ++pausesHandled;
  });
  constexpr std::size_t kFlood = 5000;
  std::vector<u8> flood;
  for (std::size_t i = 0; i < kFlood; ++i) {
    std::vector<u8> f = Frame(ClientMsgId::kPause);
    flood.insert(flood.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(raw.Write(flood));
  HostStep(55);
  std::size_t firstStep = pausesHandled;
  EXPECT_GT(firstStep, 0u);
  EXPECT_LT(firstStep, kFlood);  // the step went on before the flood was through
  EXPECT_TRUE(Run([&] { return pausesHandled >= kFlood; }, 55, 20000));
  EXPECT_EQ(pausesHandled, kFlood);
  EXPECT_NE(CoreLinks[kJoinSlot], nullptr);
}

// A stranger's frames: its version, a name and its "Fertig".
std::vector<u8> JoinFrames(u16 slot, const std::string& name) {
  PlayerSlot mine;
  CopyName(mine.companyName, kNameSize, name.c_str());
  mine.specialisation = 0;
  ByteWriter w;
  w.U16(slot);
  mine.Write(w);
  std::vector<u8> bytes = Frame(ClientMsgId::kVersionReport, {static_cast<u8>(slot), 0, 200, 0});
  const std::vector<u8> named = Frame(ClientMsgId::kSetSlot, w.Take());
  bytes.insert(bytes.end(), named.begin(), named.end());
  return bytes;
}

std::vector<u8> Ready(u16 slot) {
  return Frame(ClientMsgId::kStartGameReady, {static_cast<u8>(slot), 0});
}

// Connections that never join, one every 20 s, each from a network of its
// own: once everyone else is ready the start waits for them one setup
// timeout in all, not for the newest.
TEST_F(NetGame, StaggeredSilentConnectionsHoldTheStartOneSetupTimeoutAtMost) {
  RawPeer honest(port, LoopbackOf(30, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(honest.Write(JoinFrames(kJoinSlot, "Nordwind AG")));
  host->game->Send(ClientMsgId::kStartGameReady, {0, 0});
  std::vector<std::unique_ptr<RawPeer>> silent;
  u32 second = 0;
  u32 readyAt = 0;
  for (; second < 200 && CoreState == kCoreStateSetup; ++second) {
    if (second % 20 == 0) {
      silent.push_back(std::make_unique<RawPeer>(port, LoopbackOf(40, static_cast<u8>(second))));
      ASSERT_NE(silent.back()->s, platform::kNoSocket);
    }
    if (second == 5) {
      ASSERT_TRUE(honest.Write(Ready(kJoinSlot)));
      readyAt = second;
    }
    HostStep(1000);
    ASSERT_EQ(ServerActive, 1u);
  }
  ASSERT_EQ(CoreState, kCoreStateRunning) << "the start waited for ever";
  EXPECT_LE(second, readyAt + SetupTimeoutMs() / 1000 + 2);
  EXPECT_GE(second, readyAt + 20) << "the start did not wait for the joiners";
  EXPECT_TRUE(Companies[kJoinSlot]);
  for (u32 slot = kJoinSlot + 1; slot < kCompanySlots; ++slot) EXPECT_FALSE(Companies[slot]);
}

// Per address: two connections still joining at once, and an address whose
// connections never joined three times is shut out for the setup; another
// network still joins.
TEST_F(NetGame, AnAddressHoldsTwoJoiningConnectionsAndIsShutOutAfterThreeThatNeverJoined) {
  const u32 crowd = LoopbackOf(50, 0);
  RawPeer first(port, crowd), second(port, crowd);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] && CoreLinks[kJoinSlot + 1]; }));
  RawPeer third(port, crowd);
  std::string heard;
  ASSERT_TRUE(Run([&] { return ReadToEnd(third, &heard, 0); }));
  EXPECT_NE(heard.find(kStillJoiningText), std::string::npos);
  EXPECT_FALSE(CoreLinks[kJoinSlot + 2]);
  for (int i = 0; i < 31; ++i) HostStep(1000);
  EXPECT_FALSE(CoreLinks[kJoinSlot]);
  EXPECT_FALSE(CoreLinks[kJoinSlot + 1]);
  RawPeer fourth(port, crowd);
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  for (int i = 0; i < 31; ++i) HostStep(1000);
  ASSERT_FALSE(CoreLinks[kJoinSlot]);
  RawPeer fifth(port, crowd);
  heard.clear();
  ASSERT_TRUE(Run([&] { return ReadToEnd(fifth, &heard, 0); }));
  EXPECT_NE(heard.find(kAddressShutOutText), std::string::npos);
  EXPECT_FALSE(CoreLinks[kJoinSlot]);
  RawPeer other(port, LoopbackOf(51, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(other.Write(JoinFrames(kJoinSlot, "Anderswo AG")));
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot] == 200; }));
  EXPECT_STREQ(PlayerSlots[kJoinSlot].companyName, "Anderswo AG");
}

// Silent connections in every free slot do not keep an honest joiner out:
// it takes the slot of the one joining longest, past what an honest
// client takes to report.
TEST_F(NetGame, AJoinerTakesTheSlotOfTheLongestSilentConnection) {
  std::vector<std::unique_ptr<RawPeer>> silent;
  for (u8 i = 0; i < 3; ++i) {
    silent.push_back(std::make_unique<RawPeer>(port, LoopbackOf(60 + i, 0)));
    ASSERT_TRUE(Run([&] { return CoreLinks[kJoinSlot + i] != nullptr; }));
    HostStep(1000);
  }
  // Within the grace the game is full.
  RawPeer early(port, LoopbackOf(70, 0));
  std::string heard;
  ASSERT_TRUE(Run([&] { return ReadToEnd(early, &heard, 0); }));
  EXPECT_NE(heard.find(kGameFullText), std::string::npos);
  for (int i = 0; i < 5; ++i) HostStep(1000);
  RawPeer honest(port, LoopbackOf(71, 0));
  ASSERT_TRUE(Run([&] { return ReadToEnd(*silent[0], &heard, 0); }));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(honest.Write(JoinFrames(kJoinSlot, "Ehrlich KG")));
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot] == 200; }));
  EXPECT_STREQ(PlayerSlots[kJoinSlot].companyName, "Ehrlich KG");
  EXPECT_TRUE(CoreLinks[kJoinSlot + 1] && CoreLinks[kJoinSlot + 2]);
}

// The host closes a slot whose connection is still joining; a player who
// has joined keeps the slot.
TEST_F(NetGame, TheHostClosesASlotStillJoiningButNotAJoinedPlayers) {
  RawPeer silent(port, LoopbackOf(80, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  RawPeer joined(port, LoopbackOf(81, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot + 1] != nullptr; }));
  ASSERT_TRUE(joined.Write(JoinFrames(kJoinSlot + 1, "Bleibt AG")));
  ASSERT_TRUE(Run([] { return ClientVersions[kJoinSlot + 1] == 200; }));
  EXPECT_TRUE(SlotJoining(kJoinSlot));
  EXPECT_FALSE(SlotJoining(kJoinSlot + 1));
  host->game->Send(ClientMsgId::kSetSlotType, {kJoinSlot, PlayerSlotFlag::kClosed, 0, 0, 0});
  host->game->Send(ClientMsgId::kSetSlotType, {kJoinSlot + 1, PlayerSlotFlag::kClosed, 0, 0, 0});
  EXPECT_FALSE(CoreLinks[kJoinSlot]);
  EXPECT_EQ(PlayerSlots[kJoinSlot].flags, PlayerSlotFlag::kClosed);
  std::string heard;
  EXPECT_TRUE(ReadToEnd(silent, &heard));
  EXPECT_TRUE(CoreLinks[kJoinSlot + 1]);
  EXPECT_STREQ(PlayerSlots[kJoinSlot + 1].companyName, "Bleibt AG");
  // With the joined player ready the game starts, the closed slot empty.
  host->game->Send(ClientMsgId::kStartGameReady, {0, 0});
  ASSERT_TRUE(joined.Write(Ready(kJoinSlot + 1)));
  ASSERT_TRUE(Run([] { return CoreState == kCoreStateRunning; }));
  EXPECT_FALSE(Companies[kJoinSlot]);
}

// The frames a raw peer received: (id, fields).
std::vector<std::pair<u16, std::vector<u8>>> Frames(const std::string& bytes) {
  std::vector<std::pair<u16, std::vector<u8>>> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const std::size_t n = static_cast<u8>(bytes[at]) | static_cast<u8>(bytes[at + 1]) << 8;
    if (n < 4 || at + n > bytes.size()) break;
    out.push_back(
        {static_cast<u16>(static_cast<u8>(bytes[at + 2]) | static_cast<u8>(bytes[at + 3]) << 8),
         std::vector<u8>(bytes.begin() + at + 4, bytes.begin() + at + n)});
    at += n;
  }
  return out;
}

// A peer's burst of price requests costs the others one product message a
// step, and a joiner that reads nothing meanwhile is not buried.
TEST_F(NetGame, APriceFloodReachesTheOthersOnceAStep) {
  RawPeer flood(port, LoopbackOf(90, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot] != nullptr; }));
  ASSERT_TRUE(flood.Write(JoinFrames(kJoinSlot, "Flut KG")));
  RawPeer stalled(port, LoopbackOf(91, 0));
  ASSERT_TRUE(Run([] { return CoreLinks[kJoinSlot + 1] != nullptr; }));
  ASSERT_TRUE(stalled.Write(JoinFrames(kJoinSlot + 1, "Still AG")));
  ASSERT_TRUE(flood.Write(Ready(kJoinSlot)));
  ASSERT_TRUE(stalled.Write(Ready(kJoinSlot + 1)));
  host->game->Send(ClientMsgId::kStartGameReady, {0, 0});
  ASSERT_TRUE(Run([] { return CoreState == kCoreStateRunning && Companies[kJoinSlot]; }));
  std::string before;
  ReadToEnd(stalled, &before, 200);  // the start, read; from here it reads nothing
  SentMessages().clear();

  constexpr u32 kRequests = 20000;
  constexpr u32 kBurst = 500;
  // The steps in which the Core took some of the requests; the link hands
  // out a share of them each few milliseconds.
  u32 steps = 0;
  auto step = [&] {
    const u32 price = Companies[kJoinSlot]->product.price;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    HostStep(55);
    if (Companies[kJoinSlot]->product.price != price) ++steps;
  };
  const u8 me = kJoinSlot;
  for (u32 sent = 0; sent < kRequests; sent += kBurst) {
    std::vector<u8> burst;
    for (u32 i = sent; i < sent + kBurst; ++i) {
      const u32 price = 1000 + i;
      const std::vector<u8> f = Frame(
          ClientMsgId::kSetPrice, {me, 0, 0, 0, static_cast<u8>(price), static_cast<u8>(price >> 8),
                                   static_cast<u8>(price >> 16), 0});
      burst.insert(burst.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(flood.Write(burst));
    step();
  }
  const u32 last = 1000 + kRequests - 1;
  for (int i = 0; i < 5000 && Companies[kJoinSlot]->product.price != last; ++i) step();
  ASSERT_EQ(Companies[kJoinSlot]->product.price, last);
  step();

  auto products = [&](const std::vector<std::pair<u16, std::vector<u8>>>& frames) {
    u32 n = 0;
    for (const auto& [id, fields] : frames)
      if (id == CoreMsgId::kProduct && !fields.empty() && fields[0] == 1u << kJoinSlot) ++n;
    return n;
  };
  u32 toHost = 0;
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kProduct, 0))
    if (!m.fields.empty() && m.fields[0] == 1u << kJoinSlot) ++toHost;
  // One a step at most, and the weekly drift's.
  EXPECT_LE(toHost, steps + 10);
  EXPECT_GT(toHost, 0u);
  std::string backlog;
  ReadToEnd(stalled, &backlog, 500);
  EXPECT_TRUE(CoreLinks[kJoinSlot + 1]) << "the stalled joiner was dropped";
  EXPECT_LE(products(Frames(backlog)), steps + 10);
  EXPECT_LT(backlog.size(), 256u * 1024) << "the stalled joiner is buried";
}

TEST(NetGameClient, MalformedFramesFromAHostLeaveTheMirrorAsItWas) {
  InstallModuleLoader();
  u16 port = FreeTcpPort();
  SetPortSetting("VENDARIA_TCP_PORT", port);
  ASSERT_EQ(InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kClient), kOk);
  platform::SocketHandle rawHost = platform::TcpListen({kLoopback, port}, nullptr);
  {
    Joiner joiner;
    ASSERT_TRUE(joiner.Connect());
    platform::SocketHandle peer = platform::kNoSocket;
    ASSERT_TRUE(PollUntil([&] { return (peer = platform::TcpAccept(rawHost, nullptr)) >= 0; }));
    std::vector<u8> stream;
    auto add = [&](const std::vector<u8>& f) { stream.insert(stream.end(), f.begin(), f.end()); };
    add(Frame(CoreMsgId::kYourIndex, {3, 0}));
    add(Frame(CoreMsgId::kCash, {1, 2, 3, 0}));
    add(Frame(0xFFFF, {9, 9}));
    add(Frame(CoreMsgId::kCash, {7}));            // cut short
    add(Frame(CoreMsgId::kYourIndex, {200, 0}));  // no such slot
    add(Frame(CoreMsgId::kOffice, std::vector<u8>(5, 0xEE)));
    add(Frame(CoreMsgId::kOffices, {0xFF, 0xFF, 1, 2}));
    add(Frame(CoreMsgId::kProduct, {0xFF}));
    add(Frame(CoreMsgId::kUnitCreated, {250, 0, 0, 0}));
    stream.insert(stream.end(), {0x01, 0x40, 7, 0});  // 16,385 bytes
    std::size_t sent = 0;
    ASSERT_EQ(platform::SocketSend(peer, stream.data(), stream.size(), &sent),
              platform::IoResult::kDone);
    ASSERT_TRUE(PollUntil([&] {
      joiner.Pump();
      return joiner.failures > 0;
    }));
    EXPECT_EQ(joiner.received.size(), 9u);
    EXPECT_EQ(joiner.mirror.index, 3u);
    EXPECT_EQ(joiner.mirror.money, 0x030201u);
    EXPECT_EQ(joiner.mirror.siteCount, 0u);
    platform::CloseSocket(peer);
  }
  platform::CloseSocket(rawHost);
  EXPECT_EQ(UninitNetLink(), kOk);
  SetTransportModuleLoader({});
}

}  // namespace
