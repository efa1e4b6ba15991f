// The LAN transport module (the stand-in for IPX) on loopback: announcements,
// the joiner's game list and connecting by list position.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/bytes.h"
#include "tcp_support.h"
#include "testing/core_reset.h"

namespace {

using namespace nettest;

// Writes 4 bytes of magic, 2 of version, 2 of port and 32 of name, 40 in all, so the default size
// leaves the datagram whole. A size of 39 drops the last byte of the name field and makes it too
// short to count.
std::vector<u8> Announcement(const char* magic, u16 version, u16 port, const char* name,
                             std::size_t size = 40) {
  ByteWriter w;
  w.Bytes(magic, 4);
  w.U16(version);
  w.U16(port);
  w.FixedString(name, 32);
  std::vector<u8> bytes = w.Take();
  bytes.resize(size);
  return bytes;
}

class LanTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    InstallModuleLoader();
    lanPort = FreeUdpPort();
    ASSERT_NE(lanPort, 0);
    SetPortSetting("VENDARIA_LAN_PORT", lanPort);
    platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
    platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
    platform::SetNetSetting("VENDARIA_LAN_GAME_PORT", nullptr);
    platform::SetNetSetting("VENDARIA_LAN_WAIT_MS", "600");
  }
  // The links go first, before UninitNetLink shuts down the layer that handed them out, and the
  // module loader is taken away last.
  void TearDown() override {
    links.clear();
    EXPECT_EQ(UninitNetLink(), kOk);
    SetTransportModuleLoader({});
  }
  // Takes ownership of the link and ties it to the fixture's message pools. Null is accepted, so a
  // polling loop can pass on whatever NetLinkListen gave.
  NetLink* Keep(NetLink* link) {
    if (link) link->AssociateMsgBuffers(&sendPool, &receivePool);
    links.emplace_back(link);
    return link;
  }

  u16 lanPort = 0;
  MsgBuffers sendPool, receivePool;
  std::vector<std::unique_ptr<NetLink>> links;
  u8 scratch[kMsgBufferSize];
};

TEST_F(LanTransport, AJoinerListsTheAnnouncedGamesAndConnectsByPosition) {
  // Twelve games behind raw listeners; only ten fit the list.
  std::vector<platform::SocketHandle> hosts;
  std::vector<u16> ports;
  for (int i = 0; i < 12; ++i) {
    u16 p = FreeTcpPort();
    hosts.push_back(platform::TcpListen({kLoopback, p}, nullptr));
    ports.push_back(p);
  }
  // Set by the test's thread and read by the announcer, hence atomic. If it is never set, the
  // announcer sends 100 rounds 20 ms apart, about two seconds, well beyond the 600 ms wait set in
  // SetUp.
  std::atomic<bool> stop{false};
  std::thread announcer([&] {
    platform::SocketHandle s = platform::UdpOpen({kLoopback, 0}, false);
    std::vector<std::vector<u8>> datagrams = {
        Announcement("VLAN", 1, ports[0], "Erste Runde"),
        Announcement("VLAN", 1, ports[0], "Erste Runde"),  // the same game again
        Announcement("VLAN", 1, ports[1], "cut short", 39),
        Announcement("XLAN", 1, ports[1], "wrong magic"),
        Announcement("VLAN", 2, ports[1], "other version"),
        Announcement("VLAN", 1, 0, "no port"),
    };
    // Starts at 1 because game 0 is the one sent twice above. The name carries the index into
    // ports and hosts, which later leads from a listed name back to its listener.
    for (int i = 1; i < 12; ++i)
      datagrams.push_back(
          Announcement("VLAN", 1, ports[i], ("Spiel " + std::to_string(i)).c_str()));
    for (int round = 0; round < 100 && !stop; ++round) {
      for (const auto& d : datagrams)
        platform::UdpSendTo(s, {kLoopback, lanPort}, d.data(), d.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    platform::CloseSocket(s);
  });
  // A failed ASSERT would return while the thread is still joinable, and destroying such a
  // std::thread ends the process; EXPECT lets the test go on to the join.
  EXPECT_EQ(InitNetLink(NetLinkFlag::kIpx | NetLinkFlag::kClient), kOk);
  stop = true;
  announcer.join();

  char* list = nullptr;
  NetGetGameList(&list);
  std::set<std::string> names;
  // Position n starts at byte 32 * (n - 1). Ten filled slots with fewer than ten distinct names
  // would mean that a repeated announcement took a second slot.
  for (int i = 0; i < 10; ++i) {
    std::string name(list + 32 * i);
    EXPECT_FALSE(name.empty()) << i;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 10u);  // each game once, none of the broken ones
  for (const char* broken : {"cut short", "wrong magic", "other version", "no port"})
    EXPECT_EQ(names.count(broken), 0u) << broken;

  NetLink* link = Keep(GetNetLinkInstance(NetLinkFlag::kIpx | NetLinkFlag::kClient));
  ASSERT_NE(link, nullptr);
  // Positions count from 1 to 10, so 0 and 11 miss on either side; the others are empty, not
  // wholly a number, or far too large.
  for (const char* bad : {"0", "11", "", "1x", "100"}) {
    char text[8];
    std::snprintf(text, sizeof text, "%s", bad);
    EXPECT_NE(link->Connect(text, kCorePort), 0u) << bad;
  }
  // Which ten games arrived first depends on timing; position 3 must reach
  // the host that announced the name listed there.
  std::string third(list + 64);
  // "Spiel " is six characters long, so "Spiel 7" leaves 7, the index of its host.
  std::size_t host = third == "Erste Runde" ? 0 : std::stoul(third.substr(6));
  ASSERT_LT(host, hosts.size());
  char position[] = "3";
  ASSERT_EQ(link->Connect(position, kCorePort), 0u);
  platform::SocketHandle accepted = platform::kNoSocket;
  EXPECT_TRUE(
      PollUntil([&] { return (accepted = platform::TcpAccept(hosts[host], nullptr)) >= 0; }));
  platform::CloseSocket(accepted);
  for (platform::SocketHandle h : hosts) platform::CloseSocket(h);
}

TEST_F(LanTransport, AHostAnnouncesItsGameAndAcceptsOnTheAnnouncedPort) {
  platform::SocketHandle listen = platform::UdpOpen({kLoopback, lanPort}, false);
  ASSERT_GE(listen, 0);
  ASSERT_EQ(InitNetLink(NetLinkFlag::kIpx | NetLinkFlag::kHost), kOk);
  NetSetGameName("Abendspiel");

  u8 datagram[64];
  std::size_t got = 0;
  bool heard = PollUntil([&] {
    NetLink* none = nullptr;
    EXPECT_EQ(NetLinkListen(&none), kOk);
    Keep(none);
    platform::SocketAddress from;
    return platform::UdpReceiveFrom(listen, datagram, sizeof datagram, &got, &from) ==
           platform::IoResult::kDone;
  });
  platform::CloseSocket(listen);
  ASSERT_TRUE(heard);
  ASSERT_EQ(got, 40u);
  ByteReader r(datagram, got);
  char magic[5] = {};
  r.Bytes(magic, 4);
  EXPECT_STREQ(magic, "VLAN");
  EXPECT_EQ(r.U16(), 1u);
  u16 gamePort = r.U16();
  char name[32];
  ReadFixedString(r, name, sizeof name);
  EXPECT_STREQ(name, "Abendspiel");
  ASSERT_NE(gamePort, 0);

  // Connects to the port read from the datagram, not to a configured one, which ties the
  // announcement to the socket that accepts.
  RawPeer peer(gamePort);
  NetLink* host = nullptr;
  ASSERT_TRUE(PollUntil([&] {
    EXPECT_EQ(NetLinkListen(&host), kOk);
    return host != nullptr;
  }));
  Keep(host);
  EXPECT_EQ(host->flags, NetLinkFlag::kIpx | NetLinkFlag::kHost | NetLinkFlag::kConnected);
  ASSERT_TRUE(peer.Write(Frame(23, {4, 0})));
  EXPECT_EQ(NextMessage(host, scratch).message, (std::vector<u8>{23, 0, 4, 0}));
}

}  // namespace
