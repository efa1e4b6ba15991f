// The TCP transport module, loaded by name and run on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tcp_support.h"
#include "testing/core_reset.h"

namespace {

using namespace nettest;

// The fixture starts each test with a loaded TCP module listening on a free port of this machine.
// Links passed to Keep belong to the fixture and share its pools, one pair for accepted ends and
// one for joined ends, so a buffer left claimed by one link stays visible to later checks.
class TcpTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    InstallModuleLoader();
    port = FreeTcpPort();
    ASSERT_NE(port, 0);
    SetPortSetting("VENDARIA_TCP_PORT", port);
    platform::SetNetSetting("VENDARIA_TCP_LISTEN", "127.0.0.1");
    // The LAN module, when loaded, announces only to this machine.
    platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
    platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
    ASSERT_EQ(InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kHost), kOk);
    ASSERT_NE(NetLinkModules(), nullptr) << "NETTCPW.so must lie beside the test binary";
    // With no peer waiting, NetLinkListen still answers kOk and leaves the pointer null. Success
    // alone therefore does not mean that a link arrived.
    NetLink* none = nullptr;
    EXPECT_EQ(NetLinkListen(&none), kOk);  // accepting begins: the listener opens
    ASSERT_EQ(none, nullptr);
  }
  void TearDown() override {
    links.clear();  // the links' code lives in the module
    EXPECT_EQ(UninitNetLink(), kOk);
    SetTransportModuleLoader({});
  }

  // Takes ownership even before the link is connected, so a later failure in the caller leaks
  // nothing. Null passes straight through for the test to assert on.
  NetLink* Keep(NetLink* link, MsgBuffers* sendPool, MsgBuffers* receivePool) {
    if (!link) return nullptr;
    link->AssociateMsgBuffers(sendPool, receivePool);
    links.emplace_back(link);
    return link;
  }
  // The host's end of the next peer.
  NetLink* Accept() {
    // Each poll hands over at most one link, so the loop asks until one turns up. If none does,
    // got stays null and Keep returns null.
    NetLink* got = nullptr;
    PollUntil([&] {
      EXPECT_EQ(NetLinkListen(&got), kOk);
      return got != nullptr;
    });
    return Keep(got, &hostSend, &hostReceive);
  }
  // The port argument does not decide where the link goes: the VENDARIA_TCP_PORT setting is read
  // when Connect runs. Tests aim a link elsewhere by changing that setting first.
  NetLink* Join() {
    NetLink* link =
        Keep(GetNetLinkInstance(NetLinkFlag::kTcp | NetLinkFlag::kClient), &joinSend, &joinReceive);
    if (!link) return nullptr;
    char address[] = "127.0.0.1";
    if (link->Connect(address, kCorePort) != 0) return nullptr;
    return link;
  }
  bool NoBufferClaimed(const MsgBuffers& pool) {
    for (u32 i = 0; i < kMsgBufferCount; ++i)
      if (pool.QueryClaimed(i)) return false;
    return true;
  }

  u16 port = 0;
  MsgBuffers hostSend, hostReceive, joinSend, joinReceive;
  // Declared after the pools, so links still held when the fixture is destroyed go before the
  // buffers they refer to.
  std::vector<std::unique_ptr<NetLink>> links;
  u8 scratch[kMsgBufferSize];
};

TEST(ModuleLoading, OnlyPlainNamesFromTheProgramFolder) {
  void* tcp = platform::LoadModule("NETTCPW");
  EXPECT_NE(tcp, nullptr);
  EXPECT_NE(platform::ModuleSymbol(tcp, "AcceptConnections"), nullptr);
  EXPECT_EQ(platform::ModuleSymbol(tcp, "NoSuchEntry"), nullptr);
  platform::UnloadModule(tcp);
  // The bare name loads above, but the same name with its extension, with a path in front, or no
  // name at all gives null.
  for (const char* name : {"", "MISSING", "NETTCPW.so", "../core/NETTCPW", "/tmp/NETTCPW"})
    EXPECT_EQ(platform::LoadModule(name), nullptr) << name;
}

TEST_F(TcpTransport, BothModulesLoadAndGiveLinksOfTheirKind) {
  // SetUp has already started TCP alone; that has to be undone before both transports can be asked
  // for together.
  EXPECT_EQ(UninitNetLink(), kOk);
  ASSERT_EQ(InitNetLink(0x411), kOk);
  TransportModuleNode* head = NetLinkModules();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->type, 1u | NetLinkFlag::kIpx);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->type, 1u | NetLinkFlag::kTcp);

  // Held locally and not by Keep: both links are destroyed when the test body ends, which is
  // before TearDown unloads their modules.
  std::unique_ptr<NetLink> tcp(GetNetLinkInstance(0x402));
  ASSERT_NE(tcp, nullptr);
  EXPECT_EQ(tcp->flags, 0x402u);
  EXPECT_EQ(tcp->QueryConnected(), 0u);
  std::unique_ptr<NetLink> ipx(GetNetLinkInstance(0x12));
  ASSERT_NE(ipx, nullptr);
  EXPECT_EQ(ipx->flags, 0x12u);
}

TEST_F(TcpTransport, MessagesCrossBothWaysWithTheirBoundaries) {
  // Joining before anyone accepts works because the system completes the handshake in the
  // listener's queue; Accept then picks up the finished connection.
  NetLink* join = Join();
  ASSERT_NE(join, nullptr);
  EXPECT_NE(join->QueryConnected(), 0u);
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->flags, NetLinkFlag::kTcp | NetLinkFlag::kHost | NetLinkFlag::kConnected);

  // A frame spends two bytes on its length and two on the message id, so these fields make the
  // largest frame that fits a buffer. The factor 7 gives 256 different bytes before the pattern
  // repeats, so a lost or shifted byte shows.
  std::vector<u8> largest(kMsgBufferSize - 4);
  for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<u8>(i * 7);
  ASSERT_EQ(SendMessage(join, 23, {1, 0}), 0u);
  ASSERT_EQ(SendMessage(join, 61), 0u);
  ASSERT_EQ(SendMessage(join, 54, largest), 0u);

  Received a = NextMessage(host, scratch);
  // The length word is stripped on receipt; what remains is the id, low byte first, and then the
  // fields: 23 becomes 23, 0.
  EXPECT_EQ(a.message, (std::vector<u8>{23, 0, 1, 0}));
  Received b = NextMessage(host, scratch);
  EXPECT_EQ(b.message, (std::vector<u8>{61, 0}));
  Received c = NextMessage(host, scratch);
  ASSERT_EQ(c.message.size(), largest.size() + 2);
  EXPECT_TRUE(std::equal(largest.begin(), largest.end(), c.message.begin() + 2));
  // All three messages have been copied out, so a buffer still claimed here would be one the link
  // failed to return.
  EXPECT_TRUE(NoBufferClaimed(hostReceive));

  ASSERT_EQ(SendMessage(host, 26, {5, 0}), 0u);
  EXPECT_EQ(NextMessage(join, scratch).message, (std::vector<u8>{26, 0, 5, 0}));
  EXPECT_EQ(PollOnce(join, scratch).result, 0u);  // nothing more waiting
}

TEST_F(TcpTransport, SplitAndMergedSegmentsReassemble) {
  RawPeer raw(port);
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  std::vector<u8> stream;
  // Frames of 14, 15 and 16 bytes, 45 in all: four bytes of length and id, then as many field
  // bytes as the id says, each holding the id.
  for (u16 id : {10, 11, 12}) {
    std::vector<u8> f = Frame(id, std::vector<u8>(id, static_cast<u8>(id)));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // Split: a byte at a time at first, then odd pieces, polling in between.
  std::vector<std::vector<u8>> got;
  std::size_t at = 0;
  while (at < stream.size()) {
    // Three single bytes split even the first length word; six pieces of 7 cover the other 42
    // bytes. The writes end at 10, 17, 24, 31 and so on, so the frame ends at 14 and 29 both fall
    // inside a piece.
    std::size_t piece = at < 3 ? 1 : 7;
    std::size_t n = std::min(piece, stream.size() - at);
    ASSERT_TRUE(raw.Write(std::vector<u8>(stream.begin() + at, stream.begin() + at + n)));
    at += n;
    Received r = PollOnce(host, scratch);
    ASSERT_EQ(r.result, 0u);
    // An empty message with result 0 means that no whole frame has arrived yet, which is normal
    // here and no failure.
    if (!r.message.empty()) got.push_back(r.message);
  }
  // The last bytes may still be on their way after the final write, so the rest is collected with
  // the call that waits.
  while (got.size() < 3) {
    Received r = NextMessage(host, scratch);
    ASSERT_EQ(r.result, 0u);
    ASSERT_FALSE(r.message.empty());
    got.push_back(r.message);
  }
  // Merged: the same three frames in one write.
  ASSERT_TRUE(raw.Write(stream));
  for (int i = 0; i < 3; ++i) got.push_back(NextMessage(host, scratch).message);

  ASSERT_EQ(got.size(), 6u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Both passes delivered ids 10, 11, 12 in order, so entry 4 must be id 11 with 2 + 11 = 13
    // bytes.
    u16 id = static_cast<u16>(10 + i % 3);
    ASSERT_EQ(got[i].size(), 2u + id) << i;
    EXPECT_EQ(got[i][0], id);
    EXPECT_EQ(got[i].back(), static_cast<u8>(id));
  }
}

struct Malformed {
  const char* what;
  std::vector<u8> bytes;
  // When false the connection stays open, so the failure has to come from the bytes themselves and
  // not from the end of the stream.
  bool closeAfter;
  u32 goodFrames;  // whole frames before the bad part
};

// Lengths are low byte first and count their own two bytes and the id, so 4 is the smallest valid
// one and 3 fails. 0x01, 0x40 reads as 0x4001, or 16,385. The frame claiming 12 bytes stops after
// 6.
const std::vector<Malformed>& MalformedCases() {
  static const std::vector<Malformed> cases = {
      {"length 3 after a good frame",
       [] {
         std::vector<u8> b = Frame(7, {1});
         b.insert(b.end(), {3, 0, 9});
         return b;
       }(),
       false, 1},
      {"length 0", {0, 0, 0, 0}, false, 0},
      {"length 16,385", {0x01, 0x40, 54, 0, 1, 2, 3}, false, 0},
      {"length 65,535", {0xFF, 0xFF, 54, 0}, false, 0},
      {"stream ends inside a frame", {12, 0, 20, 0, 1, 2}, true, 0},
      {"stream ends after a good frame", Frame(0xFFFF, {1, 2, 3}), true, 1},
  };
  return cases;
}

// Each case against a host's accepted link and against a joined client.
TEST_F(TcpTransport, MalformedStreamsFailTheLinkAndChangeNothingElse) {
  for (bool toHost : {true, false}) {
    for (const Malformed& c : MalformedCases()) {
      SCOPED_TRACE(std::string(c.what) + (toHost ? " to a host" : " to a joined client"));
      std::unique_ptr<RawPeer> peer;
      platform::SocketHandle rawHost = platform::kNoSocket;
      platform::SocketHandle rawSide = platform::kNoSocket;
      NetLink* link = nullptr;
      MsgBuffers* pool = nullptr;
      if (toHost) {
        peer = std::make_unique<RawPeer>(port);
        link = Accept();
        rawSide = peer->s;
        pool = &hostReceive;
      } else {
        u16 rawPort = FreeTcpPort();
        rawHost = platform::TcpListen({kLoopback, rawPort}, nullptr);
        // Points the client at the raw listener for this one Join; the fixture's own port is put
        // back straight afterwards.
        SetPortSetting("VENDARIA_TCP_PORT", rawPort);
        link = Join();
        SetPortSetting("VENDARIA_TCP_PORT", port);
        PollUntil([&] { return (rawSide = platform::TcpAccept(rawHost, nullptr)) >= 0; });
        pool = &joinReceive;
      }
      ASSERT_NE(link, nullptr);
      ASSERT_GE(rawSide, 0);
      std::size_t sent = 0;
      ASSERT_EQ(platform::SocketSend(rawSide, c.bytes.data(), c.bytes.size(), &sent),
                platform::IoResult::kDone);
      // A partial send would turn the case into a different one, such as a cut frame in place of a
      // bad length.
      ASSERT_EQ(sent, c.bytes.size());
      if (c.closeAfter) {
        if (peer)
          peer->Close();
        else
          platform::CloseSocket(rawSide);
        // Forgets the closed handle, so that the cleanup at the end of the round cannot close a
        // number the system has since given to another socket.
        rawSide = platform::kNoSocket;
      }
      u32 good = 0;
      Received r;
      // No case holds more than one good frame; the limit of 10 only ends the loop should the link
      // never fail.
      for (int i = 0; i < 10; ++i) {
        r = NextMessage(link, scratch);
        if (r.result != 0) break;
        ++good;
      }
      EXPECT_NE(r.result, 0u);
      // Frames ahead of the bad part are still delivered; the error comes after them and does not
      // swallow them.
      EXPECT_EQ(good, c.goodFrames);
      EXPECT_NE(PollOnce(link, scratch).result, 0u);  // failed for good
      EXPECT_EQ(link->QueryConnected(), 0u);
      EXPECT_NE(SendMessage(link, 6), 0u);
      EXPECT_TRUE(NoBufferClaimed(*pool));
      if (!toHost) {
        platform::CloseSocket(rawSide);
        platform::CloseSocket(rawHost);
      }
    }
  }
}

TEST_F(TcpTransport, APeerThatStopsReadingFailsTheLinkOnceItsQueueIsFull) {
  RawPeer raw(port);  // never reads
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  // Full-size frames fill the system's socket buffers and then the link's own queue quickly. The
  // loop's 5,000 is a ceiling for a link that would queue without end.
  std::vector<u8> fields(kMsgBufferSize - 4, 0x5A);
  int sends = 0;
  while (sends < 5000 && SendMessage(host, 52, fields) == 0) ++sends;
  EXPECT_LT(sends, 5000);
  EXPECT_GT(sends, 0);
  // The refused send is final: polling fails too, rather than the link recovering once there is
  // room.
  EXPECT_NE(PollOnce(host, scratch).result, 0u);
}

TEST_F(TcpTransport, AFloodingPeerIsServedInTurnsAndLosesNothing) {
  RawPeer raw(port);
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  constexpr u32 kFrames = 1000;
  std::vector<u8> flood;
  // Each frame is only four bytes, length and id without fields, so the whole flood of 4,000 bytes
  // can be waiting at once.
  for (u32 i = 0; i < kFrames; ++i) {
    std::vector<u8> f = Frame(61);
    flood.insert(flood.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(raw.Write(flood));
  ASSERT_FALSE(NextMessage(host, scratch).message.empty());
  u32 total = 1;
  // Starts at 1 for the message NextMessage has just taken. The loop below ends at the first empty
  // poll, which can come while frames are still waiting.
  u32 firstTurn = 1;
  while (PollOnce(host, scratch).message.size()) ++firstTurn;
  total = firstTurn;
  EXPECT_LT(firstTurn, kFrames);  // the link gave the poller back its turn
  PollUntil([&] {
    while (PollOnce(host, scratch).message.size()) ++total;
    return total >= kFrames;
  });
  // Equality catches both a lost frame and one delivered twice.
  EXPECT_EQ(total, kFrames);
}

TEST_F(TcpTransport, APortInUseIsTriedAgainLater) {
  // Gives up the listener opened in SetUp, so that the occupier can take the port.
  EXPECT_EQ(UninitNetLink(), kOk);
  platform::SocketHandle occupier = platform::TcpListen({kLoopback, port}, nullptr);
  ASSERT_GE(occupier, 0);
  ASSERT_EQ(InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kHost), kOk);
  NetLink* out = nullptr;
  // A port that cannot be opened is not reported as an error: each call answers kOk without a
  // link, and the caller simply keeps polling.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NetLinkListen(&out), kOk);
    EXPECT_EQ(out, nullptr);
  }
  platform::CloseSocket(occupier);
  // The next try comes a second after the last; connecting only once the
  // listener is back keeps a stray client from taking the port itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(NetLinkListen(&out), kOk);
  RawPeer raw(port);
  ASSERT_GE(raw.s, 0);
  EXPECT_TRUE(PollUntil([&] {
    EXPECT_EQ(NetLinkListen(&out), kOk);
    return out != nullptr;
  }));
  Keep(out, &hostSend, &hostReceive);
}

TEST_F(TcpTransport, FailedConnectsLeaveTheLinkUnconnected) {
  std::unique_ptr<NetLink> link(GetNetLinkInstance(0x402));
  ASSERT_NE(link, nullptr);
  char address[] = "127.0.0.1";
  SetPortSetting("VENDARIA_TCP_PORT", FreeTcpPort());  // nobody listens there
  EXPECT_NE(link->Connect(address, kCorePort), 0u);
  EXPECT_EQ(link->QueryConnected(), 0u);
  char empty[] = "";
  EXPECT_NE(link->Connect(empty, kCorePort), 0u);
  EXPECT_NE(link->Connect(nullptr, kCorePort), 0u);
  // With buffers in place, the send below can fail only for want of a connection.
  link->AssociateMsgBuffers(&joinSend, &joinReceive);
  EXPECT_NE(SendMessage(link.get(), 61), 0u);
}

// A link that connects later: Connect returns at once, the connection
// stands once QueryConnected says so and a frame sent before then follows;
// a refused one fails the link, and one that is never answered ends at once
// when the link is closed.
TEST_F(TcpTransport, ALaterConnectionStandsWithoutWaitingOrFailsTheLink) {
  char address[] = "127.0.0.1";
  NetLink* join = Keep(
      GetNetLinkInstance(NetLinkFlag::kTcp | NetLinkFlag::kClient | NetLinkFlag::kConnectLater),
      &joinSend, &joinReceive);
  ASSERT_NE(join, nullptr);
  ASSERT_EQ(join->Connect(address, kCorePort), 0u);
  ASSERT_EQ(SendMessage(join, 2, {3, 0}), 0u);
  // A connection still under way polls as 0, the same as a quiet link; only a failed one gives an
  // error.
  EXPECT_EQ(PollOnce(join, scratch).result, 0u);
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(PollUntil([&] { return join->QueryConnected() != 0; }));
  EXPECT_EQ(NextMessage(host, scratch).message, (std::vector<u8>{2, 0, 3, 0}));

  SetPortSetting("VENDARIA_TCP_PORT", FreeTcpPort());  // nobody listens there
  NetLink* refused =
      Keep(GetNetLinkInstance(0x402 | NetLinkFlag::kConnectLater), &joinSend, &joinReceive);
  ASSERT_NE(refused, nullptr);
  // On loopback the refusal may already be known when Connect returns, or only later. Both are
  // accepted, and the checks inside apply to the later one.
  if (refused->Connect(address, kCorePort) == 0) {
    EXPECT_FALSE(PollUntil([&] { return refused->QueryConnected() != 0; }, 300));
    EXPECT_NE(PollOnce(refused, scratch).result, 0u);
  }

  // A full queue takes no more connections and refuses none either.
  platform::SocketHandle full = platform::TcpListen({0x7F000001, 0}, nullptr, 1);
  ASSERT_NE(full, platform::kNoSocket);
  const platform::SocketAddress at{0x7F000001, platform::LocalAddress(full).port};
  std::vector<platform::SocketHandle> queued;
  // Three attempts against a queue of 1 leave it full even where the system holds one more than
  // asked; the pause lets those handshakes settle.
  for (int i = 0; i < 3; ++i) queued.push_back(platform::TcpConnectStart(at));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SetPortSetting("VENDARIA_TCP_PORT", at.port);
  NetLink* silent =
      Keep(GetNetLinkInstance(0x402 | NetLinkFlag::kConnectLater), &joinSend, &joinReceive);
  ASSERT_EQ(silent->Connect(address, kCorePort), 0u);
  EXPECT_FALSE(PollUntil([&] { return silent->QueryConnected() != 0; }, 300));
  EXPECT_EQ(PollOnce(silent, scratch).result, 0u);  // still under way, not failed
  silent->Disconnect();
  EXPECT_EQ(silent->QueryConnected(), 0u);
  EXPECT_NE(PollOnce(silent, scratch).result, 0u);
  for (platform::SocketHandle s : queued) platform::CloseSocket(s);
  platform::CloseSocket(full);
}

TEST_F(TcpTransport, AClosingPeerDeliversWhatItSentFirst) {
  NetLink* join = Join();
  ASSERT_NE(join, nullptr);
  NetLink* host = Accept();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(SendMessage(join, 2, {3, 0}), 0u);
  // The near end counts as unconnected at once, yet the frame accepted before the close still goes
  // out. The host reads it first and meets the end of the stream on its next read.
  join->Disconnect();
  EXPECT_EQ(join->QueryConnected(), 0u);
  EXPECT_EQ(NextMessage(host, scratch).message, (std::vector<u8>{2, 0, 3, 0}));
  EXPECT_NE(NextMessage(host, scratch).result, 0u);
}

}  // namespace
