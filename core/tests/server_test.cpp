#include <gtest/gtest.h>

#include "game_fixture.h"
#include "seams/computer_players.h"
#include "server/core_links.h"
#include "server/link_poll.h"
#include "setup/setup.h"
#include "testing/seam_stand_ins.h"

namespace {

TEST(ServerTest, StartServerPreparesTheSinglePlayerSetup) {
  CoreGame game(GraphMap::Chain(10), 1);
  EXPECT_EQ(ServerActive, 1u);
  EXPECT_EQ(CoreState, kCoreStateSetup);
  EXPECT_STREQ(PlayerSlots[0].companyName, "Vazuzizu Dav.");
  EXPECT_EQ(PlayerSlots[0].flags, PlayerSlotFlag::kActive);
  EXPECT_EQ(PlayerSlots[0].colour, 0);
  const char* names[] = {"Pellarix", "Z.Q.V.", "Hobbersons", "Fizzimo"};
  for (u32 s = 1; s <= 4; ++s) {
    EXPECT_STREQ(PlayerSlots[s].companyName, names[s - 1]);
    EXPECT_EQ(PlayerSlots[s].flags, 0x21);
  }
  for (u32 s = 5; s < 8; ++s) EXPECT_EQ(PlayerSlots[s].flags, 0x40);
  EXPECT_EQ(Funding, 5000000u);
  EXPECT_EQ(Difficulty, 0);
  ASSERT_GE(SentMessages().size(), 4u);
  EXPECT_EQ(SentMessages()[0].id, 26);
  EXPECT_EQ(SentMessages()[0].fields, (std::vector<u8>{0, 0}));
  EXPECT_EQ(SentMessages()[1].id, 19);
  EXPECT_EQ(SentMessages()[2].id, 18);
  EXPECT_EQ(SentMessages()[3].id, 17);
  EXPECT_EQ(SentMessages()[3].fields, (std::vector<u8>{0x40, 0x4B, 0x4C, 0x00}));
}

TEST(ServerTest, StartSequenceBuildsTheGameForEveryActiveSlot) {
  CoreGame game(GraphMap::Grid(6, 5), 3);
  game.Step(0);
  EXPECT_EQ(CoreState, kCoreStateSetup);  // not ready yet
  game.Start();
  ASSERT_EQ(CoreState, kCoreStateRunning);
  for (u32 s = 0; s <= 4; ++s) {
    const Company* c = Companies[s];
    ASSERT_NE(c, nullptr) << s;
    EXPECT_EQ(c->cash, 50000);
    ASSERT_NE(c->offices, nullptr);
    EXPECT_STREQ(c->offices->name, "Home Office");
    ASSERT_NE(c->units, nullptr);
    EXPECT_TRUE(c->units->flags & UnitFlag::kSalesExec);
    EXPECT_EQ(c->salesExecsGranted, 1);
    EXPECT_STREQ(c->product.name, "Erster Kessel");
    EXPECT_EQ(c->product.flags & kDesignCompanyFlags, kDesignCompanyFlags);
    EXPECT_EQ(c->product.quality, 0u);
    // Every company starts with the best design: its quality heads for the
    // maximum from the first week on.
    EXPECT_EQ(c->quality, 0u);
    EXPECT_EQ(c->qualityTarget, Market->maximumQuality);
    EXPECT_NE(c->qualityTarget, 0u);
    ASSERT_NE(c->research, nullptr);
    EXPECT_EQ(c->product.installed, c->research);  // the company's own copy
    EXPECT_EQ(PlayerSlots[s].colour, s);
    if (s > 0) {
      EXPECT_NE(CoreLinks[s], nullptr);
    }
  }
  EXPECT_EQ(Companies[5], nullptr);
  // The client's view of the start: the game begins, the map library, the
  // regions, its offices and last the running state.
  std::vector<u16> order;
  for (const SentMessage& m : SentMessages())
    if (m.slot == 0 && (m.id == 4 || m.id == 24 || m.id == 5 || m.id == 8 || m.id == 25))
      order.push_back(m.id);
  EXPECT_EQ(order, (std::vector<u16>{4, 24, 5, 8, 25}));
  auto regions = MessagesWithId(5, 0);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].fields.size(), 4u + 31 * 127);
  auto offices = MessagesWithId(8, 0);
  EXPECT_EQ(offices[0].fields[0], 1);  // one office
}

TEST(ServerTest, ShutdownClosesEveryLinkAndFreesTheWorld) {
  CoreGame game(GraphMap::Grid(6, 5), 3);
  game.Start();
  ASSERT_EQ(CoreState, kCoreStateRunning);
  ShutdownServer(0);
  EXPECT_EQ(ServerActive, 0u);
  for (u32 s = 0; s < kCompanySlots; ++s) {
    EXPECT_EQ(CoreLinks[s], nullptr);
    EXPECT_EQ(ComputerLinks[s], nullptr);
  }
  // Each computer end's closing notice reached the Core once.
  for (u32 s = 1; s <= 4; ++s) EXPECT_EQ(FailedLinks[s], 1u) << s;
  EXPECT_EQ(game.clientLink()->QueryConnected(), 0u);
  UninitializeCore();
  EXPECT_TRUE(Regions.empty());
  for (Company* c : Companies) EXPECT_EQ(c, nullptr);
  EXPECT_EQ(CoreWorldMap, nullptr);
}

// Computer players whose turn ends the game from inside the step: slot 1
// asks to leave through its own link, and the handler removes it and shuts
// the Core down while the step, the delivery and the link are still on the
// stack.
class QuittingComputers : public StandInComputerPlayers {
 public:
  void RunAIPlayers() override {
    NetLink* link = ComputerLinks[1];
    if (!link) return;
    u32 index = CoreSendBuffers.RequestIndex();
    u8 quit[4] = {2, 0, 1, 0};
    CoreSendBuffers.AddElement(index, quit, 4);
    link->SendBuffer(index);
    CoreSendBuffers.ReleaseIndex(index);
    ranAfterQuit = ServerActive;
  }
  u32 ranAfterQuit = 99;
};

void QuitHandler(u32 slot, u16 id, const u8* fields, u32 size) {
  if (id != 2) {
    CoreHandleMessage(slot, u32{id} << 16, fields, size);
    return;
  }
  RemovePlayer(static_cast<u16>(slot));
  ShutdownServer(0);
  UninitializeCore();
}

TEST(ServerTest, EndingTheGameInsideANestedHandlerWaitsForTheStepToReturn) {
  CoreGame game(GraphMap::Grid(6, 5), 3);
  QuittingComputers computers;
  RegisterComputerPlayerServices(&computers);
  SetCoreRequestHandler(QuitHandler);
  game.Start();
  ASSERT_EQ(CoreState, kCoreStateRunning);
  game.Step(5000);  // the first week: the computers run and quit
  RegisterComputerPlayerServices(&TestComputerPlayers());
  EXPECT_EQ(computers.ranAfterQuit, 0u);  // the Core was gone at once for the caller
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_TRUE(Regions.empty());  // and freed when the step returned
  for (Company* c : Companies) EXPECT_EQ(c, nullptr);
  // Slot 1's removal reached the client; the others came after its link closed.
  EXPECT_EQ(MessagesWithId(62, 0).size(), 1u);
}

TEST(ServerTest, AWorldThatCannotHoldThePlayersEndsTheStartCleanly) {
  CoreGame game(GraphMap::Chain(3), 3);  // five companies, three regions
  game.Start();
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_NE(CoreState, kCoreStateRunning);
  for (Company* c : Companies) EXPECT_EQ(c, nullptr);
  auto notes = MessagesWithId(54, 0);
  ASSERT_FALSE(notes.empty());
}

}  // namespace

namespace {

// A transport link that hands out queued frames when polled.
class QueuedLink : public NetLink {
 public:
  explicit QueuedLink(u32* polls, u32 flags = NetLinkFlag::kTcp | NetLinkFlag::kHost)
      : NetLink(flags), polls_(polls) {
    AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
  }
  void Queue(std::vector<u8> message) {
    u16 length = static_cast<u16>(message.size() + 2);
    message.insert(message.begin(), {static_cast<u8>(length), static_cast<u8>(length >> 8)});
    frames_.push_back(std::move(message));
  }
  u32 Send(u8*, u32, u32* sent) override {
    if (sent) *sent = 0;
    return 0;
  }
  u32 Receive(u8* buffer, u32 capacity, u32* received) override {
    ++*polls_;
    *received = 0;
    if (frames_.empty() || frames_.front().size() > capacity) return 0;
    std::memcpy(buffer, frames_.front().data(), frames_.front().size());
    *received = static_cast<u32>(frames_.front().size());
    frames_.erase(frames_.begin());
    return 0;
  }

 private:
  u32* polls_;
  std::vector<std::vector<u8>> frames_;
};

std::vector<u16> handled;
void RecordRequest(u32, u16 id, const u8*, u32) {
  handled.push_back(id);
}

TEST(ServerTest, PollingHandsEveryWaitingRequestOnAndStopsAtTheExitRequest) {
  CoreGame game(GraphMap::Chain(10), 1);
  SetCoreRequestHandler(RecordRequest);
  handled.clear();
  u32 polls0 = 0;
  u32 polls1 = 0;
  auto* first = new QueuedLink(&polls0);
  auto* second = new QueuedLink(&polls1);
  first->Queue({41, 0, 0, 0});
  first->Queue({61, 0});
  second->Queue({60, 0, 2, 6});
  CoreLinks[5] = first;
  CoreLinks[6] = second;
  CorePollLinks(CoreReceiveScratch());
  EXPECT_EQ(handled, (std::vector<u16>{41, 60, 61}));  // slot by slot, pass by pass
  EXPECT_EQ(polls0, 3u);
  EXPECT_EQ(polls1, 3u);

  // The host's exit request ends the polling at once.
  u32 hostPolls = 0;
  NetLink* host = CoreLinks[0];
  auto* exiting = new QueuedLink(&hostPolls, NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  exiting->Queue({1, 0});
  CoreLinks[0] = exiting;
  second->Queue({60, 0, 2, 1});
  {
    CoreCallScope scope;
    CorePollLinks(CoreReceiveScratch());
    EXPECT_EQ(polls1, 3u);  // slot 6 was not polled again
    EXPECT_EQ(ServerActive, 0u);
  }
  host->Disconnect();
  NetLink::Release(host);
  EXPECT_EQ(handled.size(), 3u);
  EXPECT_EQ(CoreLinks[5], nullptr);  // the shutdown closed and freed them
  EXPECT_EQ(CoreLinks[6], nullptr);
  for (u32 i = 0; i < kMsgBufferCount; ++i) EXPECT_FALSE(CoreReceiveBuffers.QueryClaimed(i));
}

}  // namespace
