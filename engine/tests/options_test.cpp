/*
 * Checks how a command line is turned into writes to the game's variables, together with the
 * linked list that holds the options and the text reader that steps over words. Options are
 * registered first, each with the address of its target, and parsing then walks the line and fills
 * the targets of the names it finds. Unknown or malformed words go to the debug log and do not
 * stop the words after them. The list owns its nodes until DeleteList frees them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory/debug_log.h"
#include "options/cmd_line.h"
#include "options/list_node.h"
#include "options/parse.h"

namespace {

std::vector<std::string> g_debug;

// The game's three options, as the game declares them.
struct GameOptions {
  u32 mouse = 0;
  char address[256];
  u32 server = 0xFFFF;
  u32 server_found = 0;
  u32 connect_found = 0;
  ListNode* list = nullptr;

  // The options store addresses of this object's members, so it must stay in place while the list
  // is in use. The address starts full of 'x' so that zero-filling behind a parsed value can be
  // seen.
  GameOptions() {
    std::memset(address, 'x', sizeof address);
    AddCmdLineOption("MOUSE", &mouse, 1, 0, kOptionSet, nullptr, &list);
    AddCmdLineOption("CONNECT", address, 0, sizeof address, kOptionString, &connect_found, &list);
    AddCmdLineOption("SERVER", &server, 0, 0, kOptionNumber, &server_found, &list);
  }
  ~GameOptions() { DeleteList(list); }
  // Clears the log first, so the checks see the reports of the latest run alone. The downcast
  // holds because the list contains nothing but options.
  void Run(const char* line, u8 flags) {
    g_debug.clear();
    SetDebugObserver([](const char* text) { g_debug.emplace_back(text); });
    ParseCmdLineOptions(static_cast<CmdLineOption*>(list), line, flags);
    SetDebugObserver(nullptr);
  }
};

// Names match without regard to case, and a word matches when it begins with the whole option
// name: mousex sets MOUSE, while MOU in the next test is unknown.
TEST(CmdLine, WordsWithoutMinusFillTheTargets) {
  GameOptions o;
  o.Run("  server 7   connect host.example:5011 mousex", kOptionsWithoutMinus);
  EXPECT_EQ(o.server, 7u);
  EXPECT_EQ(o.server_found, 1u);
  EXPECT_STREQ(o.address, "host.example:5011");
  EXPECT_EQ(o.address[255], 0);  // zero-filled behind the value
  EXPECT_EQ(o.connect_found, 1u);
  EXPECT_EQ(o.mouse, 1u);  // prefix match
  EXPECT_TRUE(g_debug.empty());
}

TEST(CmdLine, BadWordsAreReportedAndSkipped) {
  // With kOptionsWithoutMinus a leading '-' is part of the word, so -MOUSE matches nothing. With
  // flags 0 the '-' is required and removed before matching, hence the report names bogus without
  // it. The last word has 44 characters and is reported with its first 39.
  struct Case {
    const char* line;
    u8 flags;
    const char* report;
    u32 mouse;
  } cases[] = {
      {"-MOUSE", kOptionsWithoutMinus, "Unknown command line parameter: -MOUSE", 0},
      {"MOUSE", 0, "Invalid command line parameter (missing '-'): MOUSE", 0},
      {"-mouse", 0, nullptr, 1},
      {"-bogus -mouse", 0, "Unknown command line parameter: bogus", 1},
      {"MOU", kOptionsWithoutMinus, "Unknown command line parameter: MOU", 0},
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH", kOptionsWithoutMinus,
       "Unknown command line parameter: abcdefghijklmnopqrstuvwxyz0123456789ABC", 0},
  };
  for (const Case& c : cases) {
    GameOptions o;
    o.Run(c.line, c.flags);
    EXPECT_EQ(o.mouse, c.mouse) << c.line;
    if (c.report) {
      ASSERT_EQ(g_debug.size(), 1u) << c.line;
      EXPECT_EQ(g_debug[0], c.report);
    } else {
      EXPECT_TRUE(g_debug.empty()) << c.line;
    }
  }
}

TEST(CmdLine, MissingValues) {
  {
    GameOptions o;  // a number followed by another option takes no number
    o.Run("-server -mouse", 0);
    EXPECT_EQ(o.server, 0xFFFFu);
    // The found flag says that the name occurred, not that a value was read: it is 1 although
    // server keeps its default.
    EXPECT_EQ(o.server_found, 1u);
    EXPECT_EQ(o.mouse, 1u);
  }
  {
    GameOptions o;  // as the last word: an empty string, the number 0
    o.Run("server 12 connect", kOptionsWithoutMinus);
    EXPECT_EQ(o.address[0], 0);
    EXPECT_EQ(o.address[255], 0);
    EXPECT_EQ(o.connect_found, 1u);
    o.Run("server", kOptionsWithoutMinus);
    EXPECT_EQ(o.server, 0u);
  }
  {
    GameOptions o;  // a string value is cut to its target
    // The target has 256 bytes, so 255 of the 300 letters fit before the terminating zero.
    std::string longer = "connect " + std::string(300, 'a');
    o.Run(longer.c_str(), kOptionsWithoutMinus);
    EXPECT_EQ(std::string(o.address), std::string(255, 'a'));
  }
}

TEST(CmdLine, NumbersSetAndClear) {
  u32 number = 0, bits = 0xF0;
  ListNode* list = nullptr;
  AddCmdLineOption("N", &number, 0, 0, kOptionNumber, nullptr, &list);
  AddCmdLineOption("SET", &bits, 0x3, 0, kOptionSet, nullptr, &list);
  AddCmdLineOption("CLR", &bits, 0x30, 0, kOptionClear, nullptr, &list);
  // Clearing 0x30 from 0xF0 leaves 0xC0, and setting 0x3 gives 0xC3. A leading '+' is accepted
  // before the digits.
  ParseCmdLineOptions(static_cast<CmdLineOption*>(list), "clr set n +12x", kOptionsWithoutMinus);
  EXPECT_EQ(bits, 0xC3u);
  EXPECT_EQ(number, 12u);  // reading stops at the first non-digit
  ParseCmdLineOptions(static_cast<CmdLineOption*>(list), "N +99999999999", kOptionsWithoutMinus);
  // 99999999999 modulo 2^32 is 1215752191.
  EXPECT_EQ(number, static_cast<u32>(99999999999ull));  // wraps, as a u32 target holds it
  DeleteList(list);
}

// Nodes that record their own deletion.
struct Node : ListNode {
  explicit Node(int* deleted) : deleted(deleted) {}
  ~Node() override { ++*deleted; }
  int* deleted;
};

TEST(ListNode, AppendUnlinkAndDelete) {
  int deleted = 0;
  ListNode* head = nullptr;
  Node* a = new Node(&deleted);
  Node* b = new Node(&deleted);
  Node* c = new Node(&deleted);
  a->AppendTo(&head);
  b->AppendTo(&head);
  c->AppendTo(&head);
  b->UnlinkFrom(&head);
  EXPECT_EQ(head, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, nullptr);
  b->UnlinkFrom(&head);  // not in the list
  EXPECT_EQ(a->next, c);
  a->UnlinkFrom(&head);
  EXPECT_EQ(head, c);
  // The order becomes c, a, b. Earlier a pointed to c, so a stale next in a re-appended node would
  // close a loop and DeleteList would not free each node once.
  a->AppendTo(&head);
  b->AppendTo(&head);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(a->next, b);
  DeleteList(head);
  EXPECT_EQ(deleted, 3);
}

TEST(Parse, SkipsBlanksAndWords) {
  Parse p;
  EXPECT_EQ(p.capacity(), 128u);
  // SkipWord passes the word and the blanks behind it: from 0 over "abc" and three blanks to 6.
  p.SetText("abc   def", 9);
  p.SkipWord();
  EXPECT_EQ(p.position(), 6u);
  EXPECT_EQ(p.Current(), 'd');
  EXPECT_EQ(p.WordLength(), 3u);
  p.SkipWord();
  EXPECT_TRUE(p.AtEnd());

  // The limit and a NUL stop reading too.
  p.SetText("ab cd", 5);
  // The first skip goes from 0 to 3; the second would reach 5 but stops at the limit, in the
  // middle of "cd".
  p.set_limit(4);
  p.SkipWord();
  p.SkipWord();
  EXPECT_EQ(p.position(), 4u);
  // The NUL at index 1 ends reading although 4 bytes were attached. Attaching has also dropped the
  // limit of 4 set above.
  char text[] = "x\0 y";
  p.AttachBuffer(text, 4);
  EXPECT_EQ(p.flags() & Parse::kBorrowed, Parse::kBorrowed);
  EXPECT_EQ(p.limit(), Parse::kNoLimit);
  p.SkipWord();
  EXPECT_EQ(p.position(), 1u);

  // A longer text than the borrowed buffer goes to an owned one.
  std::string big(300, 'z');
  p.SetText(big.c_str(), 300);
  EXPECT_EQ(p.flags() & Parse::kBorrowed, 0u);
  EXPECT_GE(p.capacity(), 300u);
  // The borrowed text is unchanged, so the 300 characters were not written into the caller's 4
  // bytes.
  EXPECT_EQ(text[2], ' ');
  p.SkipWord();
  EXPECT_EQ(p.position(), 300u);
  p.AttachBuffer(nullptr, 0);
  EXPECT_EQ(p.capacity(), 0u);
  EXPECT_TRUE(p.AtEnd());
}

}  // namespace
