// The lobby client against encoded server blocks, and against our own lobby
// server on loopback.
#include "lobby/lobby_client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "lobby_server.h"
#include "lobby_test_client.h"
#include "memory/mem_manager.h"
#include "net/msg_buffers.h"
#include "net/net_link.h"
#include "net/transport_modules.h"
#include "platform/module.h"
#include "platform/socket.h"
#include "scratch_dir.h"
#include "seams/front_end.h"
#include "sprite/sprite_manager.h"

namespace lobby {
namespace {

LobbyUserRecord User(u16 id, std::string name) {
  return {id, 0, std::move(name)};
}

std::vector<std::string> Names(std::span<const LobbyUserRecord> users) {
  std::vector<std::string> out;
  for (const auto& u : users) out.push_back(u.id == kNoId ? "-" : u.name);
  return out;
}

TEST(LobbyClientLists, WelcomeSizesListsAndFreedRecordsAreReused) {
  LobbyClient c;
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(3, 2, 2)));
  EXPECT_EQ(c.ChatLines().back().text, std::string("Welcome to Kestrane.Net"));
  const LobbyUserRecord users[] = {User(1, "Ada"), User(2, "Bo"), User(3, "Cy"), User(4, "Di")};
  ASSERT_TRUE(c.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  // Only as many as fit are stored, and the count is what was stored.
  EXPECT_EQ(c.UserCount(), 3);
  EXPECT_EQ(Names(c.Users()), (std::vector<std::string>{"Ada", "Bo", "Cy"}));
  EXPECT_EQ(c.ChannelName(), "Lobby");
  EXPECT_EQ(c.ChatLines().back().text, std::string("Entering Lobby."));

  ASSERT_TRUE(c.HandleBlock(EncodeUserJoined(User(9, "Full"))));  // no free record
  EXPECT_EQ(c.UserCount(), 3);
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_USER_LEFT, 2)));
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_USER_LEFT, 77)));  // nobody: nothing changes
  EXPECT_EQ(c.UserCount(), 2);
  ASSERT_TRUE(c.HandleBlock(EncodeUserJoined(User(5, "Eve"))));
  EXPECT_EQ(Names(c.Users()), (std::vector<std::string>{"Ada", "Eve", "Cy"}));
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_USER_FLAG_SET, 5)));
  EXPECT_EQ(c.Users()[1].flags, kUserInGame);
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_USER_FLAG_CLEARED, 5)));
  EXPECT_EQ(c.Users()[1].flags, 0);

  const LobbyGameRecord games[] = {{4, 0, 0x7F000001, "Ada"}};
  ASSERT_TRUE(c.HandleBlock(EncodeGameList(games)));
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_GAME_IN_PROGRESS, 4)));
  ASSERT_NE(c.FindGame(4), nullptr);
  EXPECT_EQ(c.FindGame(4)->flags, kGameInProgress);
  EXPECT_EQ(c.FindGame(4)->address, 0x7F000001u);
  EXPECT_EQ(c.FindGame(kNoId), nullptr);  // free records are never found

  // A second welcome drops every list; capacities beyond our caps are cut.
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(0xFFFF, 0xFFFF, 0xFFFF)));
  EXPECT_EQ(c.UserCount(), 0);
  EXPECT_EQ(c.GameCount(), 0);
  EXPECT_EQ(c.FindGame(4), nullptr);
  EXPECT_EQ(c.Users().size(), kMaxUsers);
  EXPECT_EQ(c.Games().size(), kMaxGames);
}

TEST(LobbyClientLists, OnlyARenameOfTheOwnLoginRenamesTheCompany) {
  char own[100] = "Ada";
  LobbyClient c;
  c.companyName = own;
  c.companyNameSize = sizeof own;
  c.SendLogin();
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(4, 1, 1)));
  const LobbyUserRecord users[] = {User(1, "Ada"), User(2, "Bo")};
  ASSERT_TRUE(c.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(2, "Bob")));
  EXPECT_STREQ(own, "Ada");
  c.SendChat("/nick Ada2");
  ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(1, "Ada2")));
  EXPECT_STREQ(own, "Ada2");
  EXPECT_EQ(c.LoginName(), "Ada2");
  EXPECT_EQ(Names(c.Users()), (std::vector<std::string>{"Ada2", "Bob", "-", "-"}));
  // Once known, only the own id's answer to a /nick renames us.
  ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(1, "Ada3")));
  EXPECT_STREQ(own, "Ada2");
}

// The server named us "Südhandel GmbH (2)", right after its welcome: that
// is the name we go by online, while the company keeps its own. The user
// it calls "Südhandel GmbH" is a stranger, and its rename changes nothing
// of ours, whatever name it takes, nor does a later word about an id
// nobody holds.
TEST(LobbyClientLists, TheServersNameOfOurLoginIsOursAndAStrangersRenameChangesNothing) {
  char own[100] =
      "S\xFC"
      "dhandel GmbH";
  const std::string ours = own;
  LobbyClient c;
  c.companyName = own;
  c.companyNameSize = sizeof own;
  c.SendLogin();
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(4, 1, 1)));
  ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(2, ours + " (2)")));
  EXPECT_EQ(c.LoginName(), ours + " (2)");
  EXPECT_EQ(c.UserCount(), 0);
  const LobbyUserRecord users[] = {User(1, ours), User(2, ours + " (2)")};
  ASSERT_TRUE(c.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  for (const char* renamed : {"Gehackt AG", "Bo"}) {
    ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(1, renamed)));
    ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(1, ours)));
  }
  ASSERT_TRUE(c.HandleBlock(EncodeUserNameChanged(3, "Gehackt AG")));
  EXPECT_EQ(std::string(own), ours);
  EXPECT_EQ(c.LoginName(), ours + " (2)");
  // No link: a game goes under the company's own name.
  EXPECT_EQ(c.CompanyNameToPlay(own), ours);

  // A server that does not name us leaves the name the login carried.
  LobbyClient old;
  old.companyName = own;
  old.companyNameSize = sizeof own;
  old.SendLogin();
  ASSERT_TRUE(old.HandleBlock(EncodeWelcome(4, 1, 1)));
  ASSERT_TRUE(old.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  ASSERT_TRUE(old.HandleBlock(EncodeUserNameChanged(3, "Gehackt AG")));
  EXPECT_EQ(old.LoginName(), ours);
}

TEST(LobbyClientChat, LongLinesBreakBeforeTheLastBlankWithinReach) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string a60(60, 'a');
  const std::vector<Case> cases = {
      {std::string(150, 'x'), {std::string(60, 'x'), std::string(60, 'x'), std::string(30, 'x')}},
      {"", {""}},
      {a60, {a60}},
      // The blank that breaks a line begins the next one.
      {std::string(50, 'a') + std::string(1, ' ').append(20, 'b'),
       {std::string(50, 'a'), std::string(1, ' ').append(20, 'b')}},
      {std::string("ab ").append(58, 'c').append(" d"),
       {"ab", std::string(1, ' ').append(58, 'c'), " d"}},
  };
  for (const Case& k : cases) {
    LobbyClient c;
    c.PrintLine(kChatText, k.text);
    const auto& lines = c.ChatLines();
    std::vector<std::string> got;
    for (std::size_t i = lines.size() - k.lines.size(); i < lines.size(); ++i)
      got.push_back(lines[i].text);
    EXPECT_EQ(got, k.lines) << k.text;
    EXPECT_EQ(lines.back().colour, kChatText);
  }
}

// Letters wider than the box allows for 60 break the line sooner: before
// a blank where one is within the width, else where the width ends.
TEST(LobbyClientChat, LinesOfWideLettersBreakWithinTheBoxWidth) {
  LobbyClient c;
  c.measureChat = [](std::string_view text) {
    u32 width = 0;
    for (char ch : text) width += ch == 'W' ? 8 : 5;
    return width;
  };
  c.chatWidth = 300;
  const std::string word(70, 'W');
  c.PrintLine(kChatText, word);
  EXPECT_STREQ(c.ChatLines()[22].text, std::string(37, 'W').c_str());
  EXPECT_STREQ(c.ChatLines()[23].text, std::string(33, 'W').c_str());
  c.PrintLine(kChatText, std::string(20, 'W').append(1, ' ').append(30, 'W'));
  EXPECT_STREQ(c.ChatLines()[22].text, std::string(20, 'W').c_str());
  EXPECT_STREQ(c.ChatLines()[23].text, std::string(1, ' ').append(30, 'W').c_str());
  // Narrow letters keep the 60 of the rule.
  c.PrintLine(kChatText, std::string(60, 'a'));
  EXPECT_STREQ(c.ChatLines()[23].text, std::string(60, 'a').c_str());
}

// Blocks that must change nothing: broken frames, counts past the bytes,
// strings without their end, and ids only a client sends.
TEST(LobbyClientInput, MalformedBlocksChangeNothing) {
  LobbyClient c;
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(4, 4, 4)));
  const LobbyUserRecord users[] = {User(1, "Ada")};
  ASSERT_TRUE(c.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  const LobbyGameRecord games[] = {{4, 0, 0x7F000001, "Ada"}};
  ASSERT_TRUE(c.HandleBlock(EncodeGameList(games)));
  auto snapshot = [&] {
    std::string s;
    for (const auto& u : c.Users()) s += std::to_string(u.id) + u.name + std::to_string(u.flags);
    for (const auto& g : c.Games()) s += std::to_string(g.id) + g.name + std::to_string(g.flags);
    for (const auto& l : c.ChatLines()) s += l.text;
    return s + std::to_string(c.UserCount()) + std::to_string(c.GameCount());
  };
  const std::string before = snapshot();

  auto cut = [](Block b, std::size_t n) {
    b.resize(n);
    b[0] = static_cast<u8>(n);
    b[1] = static_cast<u8>(n >> 8);
    return b;
  };
  Block longCount = EncodeChannelEntered("Lobby", 8, users);
  // The user count (after length, id, "Lobby" and the channel id) past the bytes.
  longCount[4 + 7 + 2] = 200;
  Block noEnd = EncodeChat("hi");
  noEnd.back() = 'x';
  Block badLength = EncodeWelcome(1, 1, 1);
  badLength[0] = 3;
  Block extra = EncodeId(MSG_LOBBY_USER_LEFT, 1);
  extra.push_back(0);
  extra[0] = static_cast<u8>(extra.size());
  const std::vector<Block> blocks = {
      {},
      {1, 0},
      {4, 0},
      badLength,
      cut(EncodeWelcome(1, 1, 1), 8),
      cut(EncodeUserJoined(User(2, "Bo")), 7),
      cut(EncodeGameAdded({5, 0, 1, "Zed"}), 9),
      cut(EncodeId(MSG_LOBBY_USER_LEFT, 1), 5),
      longCount,
      noEnd,
      extra,
      EncodeLogin("Ada"),  // the client's own id for login, no server message
      EncodeEmpty(MSG_LOBBY_CREATE_GAME),
      EncodeEmpty(999),
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_FALSE(c.HandleBlock(blocks[i])) << "block " << i;
    EXPECT_EQ(snapshot(), before) << "block " << i;
  }
}

// Our lobby server in this process on a free loopback port, stepped while
// the client waits.
class LobbyLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramFolderModules();
    ServerSettings s;
    s.listen = {0x7F000001, 0};
    s.scoreFile = (folder.path() / "lobby.lst").string();
    s.log = [](std::string_view) {};
    server = std::make_unique<LobbyServer>(s);
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    platform::SetNetSetting(kLobbyHostSetting, "127.0.0.1");
    platform::SetNetSetting(kLobbyPortSetting, std::to_string(server->Address().port).c_str());
    client.companyName = own;
    client.companyNameSize = sizeof own;
  }
  void TearDown() override {
    client.Disconnect();
    EXPECT_EQ(UninitNetLink(), kOk);
    platform::SetNetSetting(kLobbyPortSetting, nullptr);
    platform::SetNetSetting(kLobbyHostSetting, nullptr);
  }
  template <class F>
  bool StepUntil(F done) {
    for (int i = 0; i < 2000; ++i) {
      now += 5;
      server->Step(now, 2);
      if (LobbyLink) client.Poll(scratch.data(), scratch.size());
      if (done()) return true;
    }
    return false;
  }

  ScratchDir folder{"lobby_client"};
  std::unique_ptr<LobbyServer> server;
  LobbyClient client;
  char own[100] = "Ada";
  std::vector<u8> scratch = std::vector<u8>(kMsgBufferSize);
  u32 now = 0;
};

TEST_F(LobbyLoopback, LoginChatAndTheLongestChatLine) {
  ASSERT_EQ(client.Connect(), 0) << client.LastError();
  client.SendLogin();
  client.RequestHighScores();
  EXPECT_EQ(client.HighScores()[0].Name(), " ");
  ASSERT_TRUE(StepUntil([&] { return client.UserCount() == 1 && client.ChannelCount() >= 1; }));
  EXPECT_EQ(client.ChannelName(), "Lobby");
  EXPECT_EQ(client.Users()[0].name, "Ada");
  ASSERT_TRUE(StepUntil([&] { return client.HighScores()[0].Name() != " "; }));

  // 200 characters go whole, 201 are cut to 199: the echo shows what was sent.
  const std::string text200 = std::string(200, 'y');
  client.SendChat(text200);
  auto last = [&] {
    std::string all;
    for (const auto& l : client.ChatLines()) all += l.text;
    return all;
  };
  ASSERT_TRUE(StepUntil([&] { return last().ends_with(text200); })) << last();
  client.SendChat(std::string(201, 'z'));
  ASSERT_TRUE(StepUntil([&] { return last().find('z') != std::string::npos; })) << last();
  ASSERT_TRUE(StepUntil([&] { return last().ends_with(std::string(199, 'z')); })) << last();
  EXPECT_FALSE(last().ends_with(std::string(200, 'z')));

  client.Disconnect();
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_TRUE(StepUntil([&] { return server->UserCount() == 0; }));
}

// Every chat line goes out under the name the server keeps, once: the
// login carries 31 characters and the server drops the blanks around them.
TEST_F(LobbyLoopback, ChatLinesCarryTheOwnNameOnce) {
  struct Case {
    const char* company;
    const char* seen;
  };
  const Case cases[] = {
      {"Nordhandel AG", "Nordhandel AG: Guten Tag"},
      // 38 characters: the 31st is a blank.
      {"Vereinigte Handelsgesellschaft Nord AG", "Vereinigte Handelsgesellschaft: Guten Tag"},
      {"Internationale Warenhandelsgesellschaft", "Internationale Warenhandelsgese: Guten Tag"},
      {"  Hafen AG  ", "Hafen AG: Guten Tag"},
  };
  auto last = [&] { return std::string(client.ChatLines().back().text); };
  for (const Case& k : cases) {
    std::snprintf(own, sizeof own, "%s", k.company);
    ASSERT_EQ(client.Connect(), 0) << client.LastError();
    client.SendLogin();
    ASSERT_TRUE(StepUntil([&] { return client.ChannelName() == "Lobby"; })) << k.company;
    client.SendChat("Guten Tag");
    ASSERT_TRUE(StepUntil([&] { return last().ends_with("Guten Tag"); })) << k.company;
    EXPECT_EQ(last(), k.seen) << k.company;
    client.Disconnect();
    ASSERT_TRUE(StepUntil([&] { return server->UserCount() == 0; }));
  }
  // A rename of the login's cut name renames the company and the chat.
  std::snprintf(own, sizeof own, "%s", cases[1].company);
  ASSERT_EQ(client.Connect(), 0) << client.LastError();
  client.SendLogin();
  ASSERT_TRUE(StepUntil([&] { return client.ChannelName() == "Lobby"; }));
  client.SendChat("/nick Nord AG");
  ASSERT_TRUE(StepUntil([&] { return client.LoginName() == "Nord AG"; }));
  EXPECT_STREQ(own, "Nord AG");
  client.SendChat("Moin");
  ASSERT_TRUE(StepUntil([&] { return last().ends_with("Moin"); }));
  EXPECT_EQ(last(), "Nord AG: Moin");
}

// A squatter logged in first with our name: the server numbers us, and we
// go by that name online, so the host's result for the company we play is
// ours, and the squatter, who named the game at once, gets nothing. Each
// party speaks from a network of its own.
TEST_F(LobbyLoopback, ASquatterFirstWithOurNameGetsNothingOfOurResult) {
  std::snprintf(own, sizeof own, "%s", "Nordwind AG");
  testing::TestClient squatter(server->Address(), 0, 0x7F140001);  // 127.20.0.1
  testing::TestClient host(server->Address(), 0, 0x7F1E0001);      // 127.30.0.1
  auto step = [&](auto done) {
    return StepUntil([&] {
      squatter.Poll();
      host.Poll();
      return done();
    });
  };
  squatter.Login("Nordwind AG");
  ASSERT_TRUE(step([&] { return server->UserCount() == 1; }));
  host.Login("Gastgeber AG");
  ASSERT_TRUE(step([&] { return server->UserCount() == 2; }));
  ASSERT_EQ(client.Connect(), 0) << client.LastError();
  client.SendLogin();
  ASSERT_TRUE(step([&] { return client.UserCount() == 3; }));
  EXPECT_EQ(client.LoginName(), "Nordwind AG (2)");
  EXPECT_EQ(client.CompanyNameToPlay(own), "Nordwind AG (2)");
  EXPECT_STREQ(own, "Nordwind AG");
  client.SendChat("Moin");
  ASSERT_TRUE(step([&] { return std::string(client.ChatLines().back().text).ends_with("Moin"); }));
  EXPECT_STREQ(client.ChatLines().back().text, "Nordwind AG (2): Moin");

  host.Send(EncodeEmpty(MSG_LOBBY_CREATE_GAME));
  ASSERT_TRUE(step([&] { return client.GameCount() == 1; }));
  u16 game = kNoId;
  for (const LobbyGameRecord& g : client.Games())
    if (g.id != kNoId) game = g.id;
  squatter.Send(EncodeJoinGame(game));
  ASSERT_TRUE(step([&] { return squatter.Take(MSG_LOBBY_USER_FLAG_SET) != nullptr; }));
  client.SendJoinGame(game);
  auto inGame = [&](const std::string& name) {
    for (const LobbyUserRecord& u : client.Users())
      if (u.id != kNoId && u.name == name) return (u.flags & kUserInGame) != 0;
    return false;
  };
  ASSERT_TRUE(step([&] { return inGame("Nordwind AG (2)"); }));
  EXPECT_TRUE(inGame("Nordwind AG"));
  host.Send(EncodeEmpty(MSG_LOBBY_GAME_STARTED));
  ASSERT_TRUE(step([&] { return client.FindGame(game)->flags & kGameInProgress; }));
  host.Send(
      EncodeSubmitHighScore(HighScoreEntry::Make(client.CompanyNameToPlay(own), 442752, 1, 0)));
  ASSERT_TRUE(step([&] { return server->HighScores()[0].score != 0; }));
  EXPECT_EQ(server->HighScores()[0].Name(), "Nordwind AG (2)");
  EXPECT_EQ(server->HighScores()[0].score, 442752u);
  EXPECT_EQ(server->HighScores()[1].score, 0u);
}

TEST_F(LobbyLoopback, AnnouncementOpensAndClosesItsOwnConnection) {
  ASSERT_TRUE(client.AnnounceExternalStart(7)) << client.LastError();
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_TRUE(StepUntil([&] { return server->ConnectionCount() == 0; }));
  EXPECT_EQ(server->UserCount(), 0u);
}

TEST_F(LobbyLoopback, UnreachableServerNamesTheAddress) {
  platform::SetNetSetting(kLobbyPortSetting, "1");
  EXPECT_EQ(client.Connect(), -1);
  EXPECT_EQ(LobbyLink, nullptr);
  EXPECT_NE(client.LastError().find("127.0.0.1:1"), std::string::npos) << client.LastError();
  platform::SetNetSetting(kLobbyPortSetting, "port");
  EXPECT_EQ(client.Connect(), -1);
  EXPECT_NE(client.LastError().find(kLobbyPortSetting), std::string::npos) << client.LastError();
}

}  // namespace
}  // namespace lobby

namespace lobby {
namespace {

TEST(LobbyClientLists, UserListPutsPlayersInAGameLastAndNarrowsForItsBar) {
  Canvas canvas{800, 600, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sprites;
  MemManager mem{"LobbyLists"};
  MWin owner(nullptr);
  owner.SetCanvas(&canvas);
  ListBox* list = new ListBox(&owner, &mem, &sprites, 501);
  ScrollBar* bar = new ScrollBar(&owner, &sprites, 503);
  list->SetLineHeight(15);

  LobbyClient c;
  c.FillUserList(list, bar);  // before the welcome: empty, no crash
  EXPECT_EQ(list->itemCount(), 0);
  ASSERT_TRUE(c.HandleBlock(EncodeWelcome(32, 4, 4)));
  std::vector<LobbyUserRecord> users;
  for (u16 i = 0; i < 16; ++i)
    users.push_back({static_cast<u16>(i + 1), 0, std::string(1, 'U').append(std::to_string(i))});
  users[0].flags = kUserInGame;
  ASSERT_TRUE(c.HandleBlock(EncodeChannelEntered("Lobby", 8, users)));
  c.FillUserList(list, bar);
  EXPECT_EQ(list->itemCount(), 16);
  EXPECT_EQ(list->width, 124);
  EXPECT_TRUE(bar->hidden());
  ListItem* last = list->firstItem();
  while (last->next) last = last->next;
  EXPECT_STREQ(last->text, "U0");
  EXPECT_EQ(last->textColor, 27);
  EXPECT_EQ(list->firstItem()->textColor, 31);

  list->SelectItem(5, 0);
  ASSERT_TRUE(c.HandleBlock(EncodeUserJoined({40, 0, "Late"})));
  c.FillUserList(list, bar);
  EXPECT_EQ(list->itemCount(), 17);
  EXPECT_EQ(list->width, 108);
  EXPECT_FALSE(bar->hidden());
  ASSERT_NE(list->GetSelectedItem(), nullptr);
  EXPECT_EQ(list->GetSelectedItem()->data, 5u);
  ASSERT_TRUE(c.HandleBlock(EncodeId(MSG_LOBBY_USER_LEFT, 5)));
  c.FillUserList(list, bar);
  EXPECT_EQ(list->GetSelectedItem(), nullptr);
  owner.DeleteChildren();
}

}  // namespace
}  // namespace lobby
