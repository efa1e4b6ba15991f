// The setup phase of a hosted game: players joining through a transport,
// the worlds and markets every player has, readiness, colours and polling.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "accepting_transport.h"
#include "net/transport_modules.h"
#include "platform/time.h"
#include "requests_fixture.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "server/link_poll.h"
#include "setup/setup.h"
#include "test_bytes.h"

namespace {

// A joined peer's link: frames to the Core wait in a queue, frames from it
// are kept.
class PeerLink : public NetLink {
 public:
  // The flag lives outside the link, so a test can learn that the Core freed the peer without
  // touching the freed object.
  explicit PeerLink(bool* deleted = nullptr)
      : NetLink(NetLinkFlag::kTcp | NetLinkFlag::kHost), deleted_(deleted) {}
  ~PeerLink() override {
    if (deleted_) *deleted_ = true;
  }
  // Copies the bytes, so a frame stays readable in the test whatever becomes of the caller's
  // buffer.
  u32 Send(u8* data, u32 length, u32*) override {
    sent.emplace_back(data, data + length);
    return 0;
  }
  // Hands out one frame per call. An empty queue is no error: the result is 0 with zero bytes
  // received, which tells the poller that nothing is waiting.
  u32 Receive(u8* buffer, u32 capacity, u32* received) override {
    *received = 0;
    // Checked before the queue, so a failing link reports the error even while frames wait.
    if (fail) return 1;
    if (waiting.empty()) return 0;
    std::vector<u8> f = waiting.front();
    waiting.pop_front();
    u32 n = static_cast<u32>(f.size() < capacity ? f.size() : capacity);
    std::memcpy(buffer, f.data(), n);
    *received = n;
    return 0;
  }
  // Queues a message (id and fields) with its length in front.
  void Queue(const std::vector<u8>& message) {
    // The length counts its own two bytes and goes low byte first: a four-byte message gets the
    // prefix 6, 0.
    std::vector<u8> frame = {static_cast<u8>(message.size() + 2),
                             static_cast<u8>((message.size() + 2) >> 8)};
    frame.insert(frame.end(), message.begin(), message.end());
    waiting.push_back(frame);
  }
  std::vector<u16> SentIds() const {
    std::vector<u16> ids;
    // Bytes 0 and 1 hold the length, so the id sits in bytes 2 and 3 and the fields start at byte
    // 4. Each kept frame must therefore have at least four bytes.
    for (const auto& f : sent) ids.push_back(static_cast<u16>(f[2] | f[3] << 8));
    return ids;
  }

  std::deque<std::vector<u8>> waiting;
  std::vector<std::vector<u8>> sent;
  bool fail = false;

 private:
  bool* deleted_;
};

class RecordingClientSide : public ClientServices {
 public:
  LinkCallback MessageCallback() override { return RecordMessage; }
};

// Every test starts as the host of a running server in its setup phase, with one in-process client
// link. Further players come in through Join, and their queued messages reach the Core only when
// Poll runs.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    UseAcceptingTransport();
    EXPECT_EQ(InitNetLink(0x411), kOk);
    GameMode = GameModeKind::kHost;
    RegisterClientServices(&client_);
    clientLink_ = GetNetLinkInstance(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
    clientLink_->AssociateMsgBuffers(&ClientSendBuffers, &ClientReceiveBuffers);
    StartServer(clientLink_);
    // The order matters to the tests, because positions count from 1: Alpha is 1, Beta 2 and Gamma
    // 3; Kessel is 1 and Lampen 2.
    const char* worlds[] = {"Alpha", "Beta", "Gamma"};
    const char* markets[] = {"Kessel", "Lampen"};
    for (u32 i = 0; i < 3; ++i) CopyName(HostWorldNames[i], 10, worlds[i]);
    for (u32 i = 0; i < 2; ++i) CopyName(HostMarketNames[i], 20, markets[i]);
    CopyName(ChosenWorldName, sizeof ChosenWorldName, "Alpha");
    CopyName(ChosenMarketName, sizeof ChosenMarketName, "Lampen");
    // With no availability recorded, each test decides by its own reports which slot has which
    // entry.
    std::memset(WorldAvailability, 0, sizeof WorldAvailability);
    std::memset(MarketAvailability, 0, sizeof MarketAvailability);
    // Drops what StartServer sent, so a test sees only the messages it causes itself.
    SentMessages().clear();
  }

  void TearDown() override {
    // The server was started on the client link, so it has to be down before that link is deleted.
    if (ServerActive) ShutdownServer(0);
    delete clientLink_;
    RegisterClientServices(nullptr);
    EXPECT_EQ(UninitNetLink(), kOk);
    SetTransportModuleLoader({});
    GameMode = GameModeKind::kSinglePlayer;
    ResetCoreForTests();
    SentMessages().clear();
  }

  // The Core takes the peer over. When no slot is free it is destroyed before this returns and the
  // result dangles; pass a flag to detect that instead of using the pointer.
  PeerLink* Join(bool* deleted = nullptr) {
    PeerLink* peer = new PeerLink(deleted);
    AcceptingPeer = peer;
    AcceptNetworkPlayer();
    return peer;
  }

  void Poll() {
    std::vector<u8> scratch(kReceiveScratchSize);
    CorePollLinks(scratch.data());
  }

  // Builds a player's report of the worlds and markets it has. The widths 10 and 20 match those
  // SetUp uses for the host's name tables.
  static std::vector<u8> Files(u16 player, std::vector<const char*> worlds,
                               std::vector<const char*> markets) {
    Msg m(ClientMsgId::kAvailableFiles);
    m.U16(player).U32(static_cast<u32>(worlds.size()));
    for (const char* w : worlds) m.Text(w, 10);
    m.U32(static_cast<u32>(markets.size()));
    for (const char* k : markets) m.Text(k, 20);
    return m.bytes();
  }

  RecordingClientSide client_;
  // Owned by the fixture and not freed by ShutdownServer, so a test can start a second server on
  // it.
  NetLink* clientLink_ = nullptr;
};

TEST_F(SetupTest, AJoiningPlayerTakesTheFirstFreeHumanSlot) {
  PeerLink* peer = Join();
  ASSERT_EQ(CoreLinks[5], peer);  // slots 1 to 4 are computer players
  EXPECT_EQ(PlayerSlots[5].flags, PlayerSlotFlag::kActive);
  EXPECT_EQ(PlayerSlots[5].colour, 1u);  // 0 is the host's
  EXPECT_STREQ(PlayerSlots[5].companyName, " ");
  EXPECT_EQ(peer->SentIds(), (std::vector<u16>{CoreMsgId::kYourIndex, CoreMsgId::kSlots,
                                               CoreMsgId::kDifficulty, CoreMsgId::kStartCash,
                                               CoreMsgId::kWorldName, CoreMsgId::kMarketName}));
  EXPECT_EQ(LeAt(peer->sent[0], 4, 2), 5u);
  // These two take slots 6 and 7, the last ones open to humans.
  Join();
  Join();
  bool deleted = false;
  Join(&deleted);  // no free slot is left
  EXPECT_TRUE(deleted);
  EXPECT_EQ(PlayerSlots[7].colour, 3u);
}

// The first common entry follows the host's table, not the joiner's report: slot 5 names Gamma
// before Beta, yet Beta at position 2 wins.
TEST_F(SetupTest, TheChoiceMovesToWhatEveryPlayerHas) {
  PeerLink* peer = Join();
  RequestWorld::Deliver(0, Files(0, {"Alpha", "Beta", "Gamma"}, {"Kessel", "Lampen"}));
  EXPECT_STREQ(ChosenWorldName, "Alpha");  // slot 5 has told nothing yet
  peer->Queue(Files(5, {"Gamma", "Beta"}, {"Lampen"}));
  // Forgets the greeting sent on joining, so the ids checked below stem from the report alone.
  peer->sent.clear();
  Poll();
  EXPECT_STREQ(ChosenWorldName, "Beta");
  EXPECT_STREQ(ChosenMarketName, "Lampen");
  EXPECT_EQ(FirstCommonWorld(), 2u);
  EXPECT_EQ(FirstCommonMarket(), 2u);
  // The market name is sent too, although Lampen was already the choice.
  ASSERT_EQ(peer->SentIds(), (std::vector<u16>{CoreMsgId::kWorldName, CoreMsgId::kMarketName}));
  EXPECT_EQ(TextAt(peer->sent[0], 4, 12), "Beta");
}

// The setup window's two lists as the front end is handed them.
class SetupWindow : public FrontEndServices {
 public:
  // Registered just as long as the object lives, so the services never point at a window that has
  // gone out of scope.
  SetupWindow() { RegisterFrontEndServices(this); }
  ~SetupWindow() override { RegisterFrontEndServices(nullptr); }
  void ShowSetupLists(const SetupListView& w, const SetupListView& m) override {
    worlds = w;
    markets = m;
    ++shown;
  }

  using Entry = std::tuple<std::string, u32, bool>;  // name, position, common
  // Flattens the rows into tuples, so one comparison checks names, positions, marks and order
  // together.
  static std::vector<Entry> Entries(const SetupListView& list) {
    std::vector<Entry> out;
    for (const SetupListRow& r : list.rows) out.emplace_back(r.name, r.position, r.common);
    return out;
  }

  SetupListView worlds, markets;
  u32 shown = 0;
};

TEST_F(SetupTest, TheListsShowTheCommonEntriesFirstEachInByteOrder) {
  std::memset(HostWorldNames, 0, sizeof HostWorldNames);
  const char* worlds[] = {"delta", "Beta", "", "alpha", "Beta", "Gamma", "Alpha"};
  for (u32 i = 0; i < 7; ++i) CopyName(HostWorldNames[i], 10, worlds[i]);
  SetupWindow window;
  PeerLink* peer = Join();
  // The chosen world is one the joiner lacks; slot 0 has everything.
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "delta");
  RequestWorld::Deliver(0, Files(0, {"delta", "Beta", "alpha", "Gamma", "Alpha"}, {"Lampen"}));
  // Slot 5 has not reported yet, so the choice still stands at delta, position 1.
  EXPECT_EQ(window.worlds.chosen, 1u);
  peer->Queue(Files(5, {"Gamma", "alpha", "Beta"}, {"Lampen"}));
  Poll();
  using E = SetupWindow::Entry;
  // Common: Beta (2 and 5; the later one goes first), Gamma, alpha; then
  // the rest. The empty name is no entry.
  EXPECT_EQ(SetupWindow::Entries(window.worlds), (std::vector<E>{{"Beta", 5, true},
                                                                 {"Beta", 2, true},
                                                                 {"Gamma", 6, true},
                                                                 {"alpha", 4, true},
                                                                 {"Alpha", 7, false},
                                                                 {"delta", 1, false}}));
  // The choice moved from a world the joiner lacks to the first common one
  // in the table.
  EXPECT_EQ(window.worlds.chosen, 2u);
  EXPECT_STREQ(ChosenWorldName, "Beta");
  EXPECT_EQ(SetupWindow::Entries(window.markets),
            (std::vector<E>{{"Lampen", 2, true}, {"Kessel", 1, false}}));
  EXPECT_EQ(window.markets.chosen, 2u);

  // A common choice stays when the lists are sorted again.
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "Gamma");
  // Earlier reports have already shown the lists, so only the difference counts.
  const u32 shown = window.shown;
  RefreshSetupLists();
  EXPECT_EQ(window.shown, shown + 1);
  // Beta at position 2 comes earlier in the table, but Gamma is common as well and is kept.
  EXPECT_EQ(window.worlds.chosen, 6u);
  EXPECT_STREQ(ChosenWorldName, "Gamma");
}

// Computer slots send no ready message and do not hold up the start. The fallback name counts from
// 1, so slot 5 becomes Player6.
TEST_F(SetupTest, TheGameStartsWhenEveryHumanIsReady) {
  PeerLink* peer = Join();
  RequestWorld::Deliver(0, Msg(ClientMsgId::kStartGameReady).U16(0).bytes());
  EXPECT_FALSE(StartGameEventPosted());
  // A peer's exit is ignored and the polling goes on with the next message.
  peer->Queue(Msg(ClientMsgId::kExit).bytes());
  peer->Queue(Msg(ClientMsgId::kStartGameReady).U16(5).bytes());
  Poll();
  EXPECT_EQ(ServerActive, 1u);
  EXPECT_TRUE(PlayerSlots[5].flags & 0x02);
  // Ready without a name, it plays under the fallback.
  EXPECT_STREQ(PlayerSlots[5].companyName, "Player6");
  EXPECT_TRUE(StartGameEventPosted());
  // Keeps the posted event from leaking into a later test.
  ResetStartGameEvent();
}

TEST_F(SetupTest, AFailingPeerIsMarked) {
  PeerLink* peer = Join();
  peer->fail = true;
  Poll();
  EXPECT_EQ(FailedLinks[5], 1u);
}

TEST_F(SetupTest, ASilentJoinerOfAnEarlierGameLeavesTheNextGamesSlotAlone) {
  // Switched on before the join, so that the joiner's waiting time and the later advance use the
  // same clock.
  platform::UseDrivenClock(true);
  Join();  // slot 5, never reports its version
  ShutdownServer(0);
  StartServer(clientLink_);
  // Put by hand into the slot the old joiner had; a wait left over from the first game would hit
  // this link.
  NetLink* computer = new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  CoreLinks[5] = computer;
  // Goes one second past the timeout. The factor turns milliseconds into microseconds, and the
  // widening comes first so the product is computed in 64 bits.
  platform::AdvanceClock(u64{SetupTimeoutMs() + 1000} * 1000);
  CloseSilentJoiners();
  EXPECT_EQ(FailedLinks[5], 0u);
  EXPECT_EQ(CoreLinks[5], computer);
}

TEST_F(SetupTest, ComputerColoursStayInTheTable) {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    PlayerSlots[slot].flags = PlayerSlotFlag::kActive;
    PlayerSlots[slot].colour = static_cast<u8>(slot);
  }
  PlayerSlots[3].flags |= PlayerSlotFlag::kComputer;
  AssignComputerColours();
  // All other colours are taken by active slots, so the computer player keeps its own.
  EXPECT_EQ(PlayerSlots[3].colour, 3u);
  PlayerSlots[3].flags = PlayerSlotFlag::kActive;
  // An inactive slot no longer holds its colour, so 6 becomes free although the field still says
  // 6.
  PlayerSlots[6].flags = 0;
  // A value outside the table must be replaced. Slots 0 to 5 hold their own numbers, which makes 6
  // the lowest free colour.
  PlayerSlots[7].colour = 255;
  PlayerSlots[7].flags |= PlayerSlotFlag::kComputer;
  AssignComputerColours();
  EXPECT_EQ(PlayerSlots[7].colour, 6u);
}

}  // namespace
