// A hosted game with a client joined over TCP on loopback, in one process:
// the joined client's setup, the game start, weeks, chat and the requests
// the host ignores; raw peers with malformed frames on either side.
#include <gtest/gtest.h>

#include "netgame_support.h"
#include "requests_fixture.h"
#include "sim/core_step.h"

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
