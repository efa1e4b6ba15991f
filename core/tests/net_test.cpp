/*
 * Exercises the message buffers, the links that carry them and the loading of transport modules. A
 * sender claims an index from a MsgBuffers pool, appends fields, sends through a NetLink and
 * releases the index. An in-process link hands the message to its callback inside that same call,
 * while a transport link sends it as a frame with its length in front. Callbacks and module entry
 * points are plain functions, so the test state they need lives in globals and statics.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/msg_buffers.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "testing/core_reset.h"

namespace {

u32 AppendU16(MsgBuffers& pool, u32 index, u16 v) {
  u8 bytes[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
  return pool.AddElement(index, bytes, 2) ? 1 : 0;
}

TEST(NetBuffers, ClaimAppendPatchRelease) {
  MsgBuffers pool;
  u32 a = pool.RequestIndex();
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(pool.QuerySize(a), 0u);
  AppendU16(pool, a, 0x1234);
  EXPECT_EQ(pool.QuerySize(a), 2u);
  u16 zero = 0;
  // AddElement returns the place of the stored copy, which stays valid across the next append, so
  // a count can go in as zero and be raised to 2 afterwards.
  u8* count = pool.AddElement(a, &zero, 2);
  ASSERT_NE(count, nullptr);
  AppendU16(pool, a, 7);
  ++count[0];  // a count patched after the elements it counts
  ++count[0];
  const u8* frame = pool.QueryPointer(a);
  // The pointer starts at the two bytes kept for the length, so the first element is at 2 and the
  // count at 4; QuerySize leaves those bytes out.
  EXPECT_EQ(frame[2], 0x34);
  EXPECT_EQ(frame[4], 2);
  EXPECT_EQ(pool.QuerySize(a), 6u);

  u32 b = pool.RequestIndex();
  u32 c = pool.RequestIndex();
  EXPECT_EQ(b, 1u);
  EXPECT_EQ(c, 2u);
  pool.ReleaseIndex(a);
  EXPECT_EQ(pool.RequestIndex(), 0u);  // the lowest free index again
  EXPECT_EQ(pool.QuerySize(0), 0u);
}

TEST(NetBuffers, AMessagePastTheBufferIsRefusedWhole) {
  MsgBuffers pool;
  u32 i = pool.RequestIndex();
  // With the two length bytes this leaves two free: 2 + 16380 = 16382, so three more bytes would
  // reach 16385 and two land exactly on 16384.
  std::vector<u8> big(kMsgBufferSize - 4, 0xAB);
  ASSERT_NE(pool.AddElement(i, big.data(), static_cast<u32>(big.size())), nullptr);
  EXPECT_EQ(pool.AddElement(i, big.data(), 3), nullptr);  // would pass 16,384
  EXPECT_TRUE(pool.QueryOverflowed(i));
  EXPECT_EQ(pool.QuerySize(i), kMsgBufferSize - 4);
  // A later append that fits does not lift the overflow mark; it stays until ReadyBuffer clears
  // it.
  ASSERT_NE(pool.AddElement(i, big.data(), 2), nullptr);  // exactly full is fine

  NetLink link(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  static u32 calls = 0;
  link.callback = [](u32, u8*, u32, u32) {
    ++calls;
    return LinkAnswer::kTaken;
  };
  link.AssociateMsgBuffers(&pool, &pool);
  EXPECT_EQ(link.SendBuffer(i), 1u);  // an overflowed message is not sent
  EXPECT_EQ(calls, 0u);
  pool.ReadyBuffer(i);
  EXPECT_FALSE(pool.QueryOverflowed(i));
}

// Three claims succeed, as the first test shows, so the fourth is the one that exits. EXPECT_EXIT
// runs the block in a child process, which keeps the test run alive.
TEST(NetBuffersDeath, OutOfBuffersEndsTheProgram) {
  EXPECT_EXIT(
      {
        MsgBuffers pool;
        for (int i = 0; i < 4; ++i) pool.RequestIndex();
      },
      ::testing::ExitedWithCode(1), "");
}

// Records what an in-process link delivers, and can act on its link from
// inside the delivery.
struct Receiver {
  std::vector<std::string> seen;
  NetLink* closeFromInside = nullptr;
  NetLink* releaseFromInside = nullptr;
  NetLink* replyOn = nullptr;

  static LinkAnswer Callback(u32 context, u8* message, u32 status, u32 size);
};

Receiver* receivers[4];

LinkAnswer Receiver::Callback(u32 context, u8* message, u32 status, u32 size) {
  Receiver& r = *receivers[context];
  // A close may come without a message, so this branch has to return before message[0] is read.
  // Returning also keeps a close notice from setting off the reply, close or release below a
  // second time.
  if (status == 1) {
    r.seen.push_back(message ? "closed with message" : "closed " + std::to_string(size));
    return LinkAnswer::kNothing;
  }
  u16 id = static_cast<u16>(message[0] | (message[1] << 8));
  r.seen.push_back("id " + std::to_string(id) + " size " + std::to_string(size));
  if (r.replyOn) {
    NetLink* link = r.replyOn;
    // Disarmed before sending, because the reply is delivered inside SendBuffer; each arming gives
    // one answer. The sender's buffer is still claimed here, so the reply takes a second one.
    r.replyOn = nullptr;
    MsgBuffers* pool = link->QuerySendBuffers();
    u32 i = pool->RequestIndex();
    AppendU16(*pool, i, static_cast<u16>(id + 1));
    link->SendBuffer(i);
    pool->ReleaseIndex(i);
  }
  if (r.closeFromInside) {
    r.closeFromInside->Disconnect();
    r.seen.push_back("after close");
  }
  // Kept as the last action on a link, because nothing may use that link once the delivery has
  // ended.
  if (r.releaseFromInside) NetLink::Release(r.releaseFromInside);
  return LinkAnswer::kTaken;
}

// An in-process pair as the Core makes one: the host end delivers to the
// player's side (receiver 0), the player's end to the Core (receiver 1).
class NetPair : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    receivers[0] = &player;
    receivers[1] = &core;
    host = GetNetLinkInstance(0x201);
    client = GetNetLinkInstance(0x202);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    host->Connect(client, kCorePort);
    for (NetLink* l : {host, client}) l->AssociateMsgBuffers(&pool, &pool);
    // A send calls the callback of the link it is made on, not the peer's: sending on client
    // arrives with context 1, the Core.
    host->callback = Receiver::Callback;
    host->context = 0;
    client->callback = Receiver::Callback;
    client->context = 1;
  }
  void TearDown() override {
    // Tests that release client themselves set it to nullptr, so that it is not released twice
    // here.
    NetLink::Release(host);
    NetLink::Release(client);
  }
  u32 Send(NetLink* link, u16 id) {
    MsgBuffers* p = link->QuerySendBuffers();
    u32 i = p->RequestIndex();
    AppendU16(*p, i, id);
    AppendU16(*p, i, 0);
    u32 result = link->SendBuffer(i);
    p->ReleaseIndex(i);
    return result;
  }

  MsgBuffers pool;
  Receiver player, core;
  NetLink* host = nullptr;
  NetLink* client = nullptr;
};

TEST_F(NetPair, DeliversInsideTheSendersCall) {
  EXPECT_EQ(host->QueryConnected(), NetLinkFlag::kConnected);
  EXPECT_EQ(client->peer, host);
  core.replyOn = host;  // the Core answers from inside its handler
  EXPECT_EQ(Send(client, 40), 0u);
  EXPECT_EQ(core.seen, (std::vector<std::string>{"id 40 size 4"}));
  EXPECT_EQ(player.seen, (std::vector<std::string>{"id 41 size 2"}));
  for (u32 i = 0; i < kMsgBufferCount; ++i) EXPECT_FALSE(pool.QueryClaimed(i));

  u32 index = 99, size = 99;
  u8 scratch[8];
  // An in-process link has nothing to poll: size becomes 0, index keeps its 99 and no buffer stays
  // claimed.
  EXPECT_EQ(client->ReceiveBuffer(scratch, &index, &size), 0u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(index, 99u);
  EXPECT_FALSE(pool.QueryClaimed(0));
}

TEST_F(NetPair, CloseCallsTheCallbackOnce) {
  host->Disconnect();
  EXPECT_EQ(player.seen, (std::vector<std::string>{"closed 0"}));
  EXPECT_EQ(host->QueryConnected(), 0u);
  EXPECT_EQ(client->QueryConnected(), 0u);
  EXPECT_EQ(client->peer, nullptr);
  // Both ends are already closed, so these calls must not report again. The peer's callback does
  // not hear of the close at all.
  host->Disconnect();
  client->Disconnect();
  EXPECT_EQ(player.seen.size(), 1u);
  EXPECT_TRUE(core.seen.empty());
}

TEST_F(NetPair, DeletingAConnectedEndClosesItFirst) {
  NetLink::Release(client);
  client = nullptr;
  EXPECT_EQ(core.seen, (std::vector<std::string>{"closed 0"}));
  EXPECT_EQ(host->QueryConnected(), 0u);
  EXPECT_EQ(host->peer, nullptr);
}

TEST_F(NetPair, CloseAndDeleteFromInsideADeliveryWaitForItsEnd) {
  core.closeFromInside = client;
  Send(client, 7);
  // The close ran after the handler returned, not in the middle of it.
  EXPECT_EQ(core.seen, (std::vector<std::string>{"id 7 size 4", "after close", "closed 0"}));
  EXPECT_EQ(host->QueryConnected(), 0u);

  host->Connect(client, kCorePort);
  core.closeFromInside = nullptr;
  core.releaseFromInside = client;  // the sanitizer build proves nothing is touched after
  Send(client, 8);
  // The release took effect during Send, so the pointer is dead and must not reach TearDown.
  client = nullptr;
  EXPECT_EQ(core.seen.back(), "closed 0");
  EXPECT_EQ(host->QueryConnected(), 0u);
}

// A transport link whose frames come from a queue and go to a list.
class QueueLink : public NetLink {
 public:
  QueueLink() : NetLink(NetLinkFlag::kTcp | NetLinkFlag::kClient) {}
  u32 Send(u8* data, u32 length, u32*) override {
    sent.emplace_back(data, data + length);
    return failSend;
  }
  u32 Receive(u8* buffer, u32 capacity, u32* received) override {
    *received = 0;
    if (waiting.empty()) return failReceive;
    std::vector<u8> f = waiting.front();
    waiting.pop_front();
    u32 n = static_cast<u32>(f.size() < capacity ? f.size() : capacity);
    std::memcpy(buffer, f.data(), n);
    *received = n;
    return 0;
  }
  std::deque<std::vector<u8>> waiting;
  std::vector<std::vector<u8>> sent;
  u32 failSend = 0;
  u32 failReceive = 0;
};

TEST(NetTransport, FramesAreLengthedAndChecked) {
  MsgBuffers sendPool, receivePool;
  QueueLink link;
  link.AssociateMsgBuffers(&sendPool, &receivePool);
  u32 i = sendPool.RequestIndex();
  AppendU16(sendPool, i, 3);
  AppendU16(sendPool, i, 0x0506);
  EXPECT_EQ(link.SendBuffer(i), 0u);
  ASSERT_EQ(link.sent.size(), 1u);
  // The length is 6, low byte first, and counts its own two bytes along with the id and the field.
  EXPECT_EQ(link.sent[0], (std::vector<u8>{6, 0, 3, 0, 6, 5}));
  link.failSend = 4;
  // The transport's own error 4 becomes a plain 1 here, whereas ReceiveBuffer below passes its 5
  // through.
  EXPECT_EQ(link.SendBuffer(i), 1u);

  std::vector<u8> scratch(kMsgBufferSize);
  u32 index = 0, size = 0;
  EXPECT_EQ(link.ReceiveBuffer(scratch.data(), &index, &size), 0u);  // nothing waiting
  EXPECT_EQ(size, 0u);
  link.waiting.push_back({6, 0, 9, 0, 1, 2});
  ASSERT_EQ(link.ReceiveBuffer(scratch.data(), &index, &size), 0u);
  EXPECT_EQ(size, 4u);  // the id and one u16 field
  // On the receiving side the length is stripped, so the id starts at 0 and not at 2.
  EXPECT_EQ(receivePool.QueryPointer(index)[0], 9);
  EXPECT_EQ(receivePool.QueryPointer(index)[3], 2);
  receivePool.ReleaseIndex(index);

  const std::vector<std::vector<u8>> bad = {
      {3, 0, 9},              // length below the id
      {9, 0, 9, 0, 1, 2},     // longer than what arrived
      {4, 0, 9, 0, 1, 2},     // shorter than what arrived
      {0xFF, 0xFF, 1, 2, 3},  // past any buffer
      {1},
  };
  for (const auto& frame : bad) {
    link.waiting.push_back(frame);
    EXPECT_NE(link.ReceiveBuffer(scratch.data(), &index, &size), 0u) << frame.size();
    EXPECT_EQ(size, 0u);
  }
  // A refused frame has to give its buffer back. The five bad frames would otherwise use up the
  // pool, and running out ends the program.
  for (u32 k = 0; k < kMsgBufferCount; ++k) EXPECT_FALSE(receivePool.QueryClaimed(k));
  link.failReceive = 5;
  EXPECT_EQ(link.ReceiveBuffer(scratch.data(), &index, &size), 5u);
}

// Two fake transport modules, found by name through the module loader.
struct FakeModule {
  const char* name;
  u32 answerFlags;
  bool complete;
  u32 inits = 0, uninits = 0;
  NetLink* pending = nullptr;
};
FakeModule fakeTcp{"NETTCPW", 0x1, true};
FakeModule fakeIpx{"NETIPXW", 0x2, true};
std::vector<FakeModule*> loadable;

// Entry points carry no context, so each fake module gets its own set of functions through the
// template argument, and Symbol looks them up by name. A module marked incomplete answers null for
// AcceptConnections.
template <FakeModule* M>
struct Entry {
  static u32 Init(u32* flags, char*, char* list) {
    ++M->inits;
    *flags = M->answerFlags;
    std::strcpy(list, "Game One");
    return 0;
  }
  static u32 Uninit() {
    ++M->uninits;
    return 0;
  }
  static u32 Instance(NetLink** out, u32 flags) {
    *out = new NetLink(flags);
    return 0;
  }
  static u32 Accept(NetLink** out) {
    *out = M->pending;
    M->pending = nullptr;
    return 0;
  }
  static void* Symbol(const char* entry) {
    if (!std::strcmp(entry, "InitNetLinkDLL")) return reinterpret_cast<void*>(&Init);
    if (!std::strcmp(entry, "UninitNetLinkDLL")) return reinterpret_cast<void*>(&Uninit);
    if (!std::strcmp(entry, "GetInstanceDLL")) return reinterpret_cast<void*>(&Instance);
    if (!std::strcmp(entry, "AcceptConnections") && M->complete)
      return reinterpret_cast<void*>(&Accept);
    return nullptr;
  }
};

class NetModules : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    TransportModuleLoader l;
    l.load = [](const char* name) -> void* {
      for (FakeModule* m : loadable)
        if (!std::strcmp(m->name, name)) return m;
      return nullptr;
    };
    l.symbol = [](void* handle, const char* entry) -> void* {
      return handle == &fakeTcp ? Entry<&fakeTcp>::Symbol(entry) : Entry<&fakeIpx>::Symbol(entry);
    };
    SetTransportModuleLoader(l);
    // The fakes are globals, so a flag cleared by one test would carry over to the next.
    fakeTcp.complete = fakeIpx.complete = true;
  }
  void TearDown() override {
    // Must also succeed when the test has already uninitialised, and runs while the fake loader is
    // still in place.
    EXPECT_EQ(UninitNetLink(), kOk);
    loadable.clear();
    SetTransportModuleLoader({});
  }
};

TEST_F(NetModules, NoModulesGiveNoLinks) {
  EXPECT_EQ(InitNetLink(0x411), kOk);
  EXPECT_EQ(NetLinkModules(), nullptr);
  EXPECT_EQ(GetNetLinkInstance(0x402), nullptr);
  NetLink* out = reinterpret_cast<NetLink*>(&loadable);
  EXPECT_EQ(NetLinkListen(&out), kOk);
  EXPECT_EQ(out, nullptr);
}

TEST_F(NetModules, BothModulesLoadedNewestFirst) {
  loadable = {&fakeTcp, &fakeIpx};
  ASSERT_EQ(InitNetLink(0x411), kOk);
  TransportModuleNode* head = NetLinkModules();
  ASSERT_NE(head, nullptr);
  // Modules are put in front as they load, so IPX, loaded second, is the head. The type joins the
  // flags that Init answered with the transport's own flag.
  EXPECT_EQ(head->type, 2u | NetLinkFlag::kIpx);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->type, 1u | NetLinkFlag::kTcp);
  char* list = nullptr;
  NetGetGameList(&list);
  EXPECT_STREQ(list, "Game One");

  NetLink* tcp = GetNetLinkInstance(0x402);
  ASSERT_NE(tcp, nullptr);
  EXPECT_EQ(tcp->flags, 0x402u);
  delete tcp;

  NetLink peer(0x401);
  fakeTcp.pending = &peer;
  NetLink* accepted = nullptr;
  // The IPX module at the head has nothing pending, and its null must not hide the link that TCP
  // has waiting.
  EXPECT_EQ(NetLinkListen(&accepted), kOk);
  EXPECT_EQ(accepted, &peer);

  // The counters run on across tests, so only the change is compared: one call per module.
  u32 uninitsBefore = fakeTcp.uninits + fakeIpx.uninits;
  EXPECT_EQ(UninitNetLink(), kOk);
  EXPECT_EQ(fakeTcp.uninits + fakeIpx.uninits, uninitsBefore + 2);
  EXPECT_EQ(NetLinkModules(), nullptr);
}

TEST_F(NetModules, AModuleMissingAnEntryPointIsNotAdded) {
  loadable = {&fakeTcp, &fakeIpx};
  fakeIpx.complete = false;
  ASSERT_EQ(InitNetLink(0x411), kOk);
  ASSERT_NE(NetLinkModules(), nullptr);
  EXPECT_EQ(NetLinkModules()->type & NetLinkFlag::kTcp, NetLinkFlag::kTcp);
  EXPECT_EQ(NetLinkModules()->next, nullptr);
  EXPECT_EQ(GetNetLinkInstance(NetLinkFlag::kIpx | 2), nullptr);

  EXPECT_EQ(NetSetGameName(std::string(60, 'g').c_str()), 0);
}

}  // namespace
