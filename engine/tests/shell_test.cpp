/*
 * Checks the shell from its command line and key table up to whole runs of ShellMain. Input tests
 * feed platform events to ShellHandleEvent and compare the window messages that callbacks put into
 * the shared log. Start-up tests write a cursor library and an input script into a temporary
 * folder, run the shell there, and compare its return value, failure message and debug.err. Much
 * of the state is global (the root window, the environment, the game hooks, the clock), so each
 * fixture or test puts back what it changed before the next one runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "library/library.h"
#include "platform/path.h"
#include "platform/time.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "sprite/sprite_writer.h"
#include "testing/engine_reset.h"
#include "window/keys.h"
#include "window_test_support.h"

using wintest::Log;

namespace {

// Stands in as the root window's callback: it records each message in the shared log and answers
// 1, handled.
u32 KeyLog(void* window, u32 message, WinParam p1, WinParam p2) {
  Log().push_back({window, message, p1, p2});
  return 1;
}

// Sets the kind and position and leaves the other fields at their defaults; callers fill in key,
// ctrl or character themselves.
platform::InputEvent Event(platform::InputKind kind, int x = 0, int y = 0) {
  platform::InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

TEST(ShellCommandLine, WordsAreComparedWholeWithOrWithoutSlash) {
  ResetEngineForTests();
  // Each row gives a line and the state expected after it. CONNECT and SERVER take the next word
  // as their argument, whatever it is: "connect server" yields the address "server" and mode 2,
  // and in "SERVER /MOUSE" the word /MOUSE is read as a game number, giving 0 and leaving the
  // cursor visible. CONNECT without a word changes nothing, while SERVER alone sets mode 1 and
  // keeps the game. MOUSEX and -MOUSE match no word.
  struct Case {
    const char* line;
    u32 mode;
    const char* address;
    u16 game;
    u32 hidden;
  } cases[] = {
      {"mouse", 0, "", 7, 1},
      {"  /MOUSE   connect   host.example  ", 2, "host.example", 7, 1},
      {"CONNECT", 0, "", 7, 0},
      {"SERVER", 1, "", 7, 0},
      {"server 42", 1, "", 42, 0},
      {"SERVER /MOUSE", 1, "", 0, 0},
      {"MOUSEX -MOUSE", 0, "", 7, 0},
      {"connect server", 2, "server", 7, 0},
  };
  for (const Case& c : cases) {
    // The parser leaves alone what a line does not mention, so every row starts from known values.
    // The 7 shows whether the game id was touched, and InitCursorTable clears a hidden cursor left
    // by the row before.
    CommandLineMode = 0;
    ServerAddress[0] = 0;
    LobbyGameId = 7;
    InitCursorTable();
    ParseShellCommandLine(c.line);
    EXPECT_EQ(CommandLineMode, c.mode) << c.line;
    EXPECT_STREQ(ServerAddress, c.address) << c.line;
    EXPECT_EQ(LobbyGameId, c.game) << c.line;
    EXPECT_EQ(ShellSystemCursorHidden(), c.hidden) << c.line;
  }
  // Every word counts, however many come before it.
  std::string many;
  for (int i = 0; i < 80; ++i) many += "x ";
  InitCursorTable();
  ParseShellCommandLine((many + "mouse").c_str());
  EXPECT_EQ(ShellSystemCursorHidden(), 1u);
  // 300 characters go in and 255 come back, the buffer's limit without its terminator.
  const std::string longLine(300, 'x');
  SetCommandLineBuffer(longLine.c_str());
  EXPECT_EQ(std::strlen(GetCommandLineBuffer()), 255u);
  // A long address is kept whole up to the field's size.
  const std::string address(255, 'a');
  // The word is 259 characters long; the first 255 are kept and the four b's are cut off.
  ParseShellCommandLine(("connect " + address + "bbbb").c_str());
  EXPECT_EQ(std::string(ServerAddress), address);
  ResetEngineForTests();
}

TEST(ShellKeys, TranslationTable) {
  // Pairs a virtual key with its expected code. The letter key 0x41 gives KEY_NONE because letters
  // arrive as character events, while space, 0x20, keeps its value.
  const std::pair<u16, u16> table[] = {
      {0x1B, KEY_ESCAPE}, {0x08, KEY_BACKSPACE}, {0x0D, KEY_ENTER}, {0x70, KEY_F1},
      {0x7B, KEY_F12},    {0x20, 0x20},          {0x41, KEY_NONE},  {0x2E, KEY_DELETE},
  };
  for (auto [vk, code] : table) EXPECT_EQ(TranslateVirtualKey(vk), code) << vk;
}

// Routes everything that reaches the root window into the log, which is emptied first because it
// is shared between tests. TearDown also deletes child windows a test has added, so tests do not
// delete them.
class ShellEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    RootWindow.SetSize(800, 600);
    RootWindow.callback = &KeyLog;
  }
  void TearDown() override {
    RootWindow.callback = nullptr;
    RootWindow.DeleteChildren();
  }
  // Sends a full press: the same event goes out twice, first as key down, then as key up, with the
  // same key and Ctrl state.
  void Key(u16 vk, bool ctrl) {
    platform::InputEvent e = Event(platform::InputKind::kKeyDown);
    e.key = vk;
    e.ctrl = ctrl;
    ShellHandleEvent(e);
    e.kind = platform::InputKind::kKeyUp;
    ShellHandleEvent(e);
  }
  void Char(u8 c) {
    platform::InputEvent e = Event(platform::InputKind::kChar);
    e.character = c;
    ShellHandleEvent(e);
  }
  // Reduces the log to message type and first parameter, so the comparisons ignore the window and
  // the second parameter.
  std::vector<std::pair<u16, WinParam>> Keys() {
    std::vector<std::pair<u16, WinParam>> k;
    for (const auto& l : Log()) k.push_back({MessageType(l.message), l.p1});
    return k;
  }
};

TEST_F(ShellEventsTest, KeyParameters) {
  using K = std::vector<std::pair<u16, WinParam>>;
  // A key with a code of its own yields a character message between down and up. All three carry
  // the same parameter, with the 0x4000 bit set in both its halves.
  Key(0x0D, true);  // Ctrl+Enter
  EXPECT_EQ(Keys(),
            (K{{MWM_KEY_DOWN, 0x4000410F}, {MWM_CHAR, 0x4000410F}, {MWM_KEY_UP, 0x4000410F}}));
  Log().clear();
  Key(0x41, false);  // 'A': the raw key, no character of its own
  Char('A');
  EXPECT_EQ(Keys(), (K{{MWM_KEY_DOWN, 0x41}, {MWM_KEY_UP, 0x41}, {MWM_CHAR, 0x41}}));
  Log().clear();
  Char(0xE4);  // an umlaut keeps its byte, below the keys without a character
  Char(0xDF);
  // Space has a code in the table, yet its key press logs no MWM_CHAR; like a letter, it is typed
  // by a character event.
  Key(0x20, false);
  EXPECT_EQ(Keys(),
            (K{{MWM_CHAR, 0xE4}, {MWM_CHAR, 0xDF}, {MWM_KEY_DOWN, 0x20}, {MWM_KEY_UP, 0x20}}));
  // Without a callback keys go nowhere.
  RootWindow.callback = nullptr;
  Log().clear();
  Key(0x0D, false);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ShellEventsTest, DoubleClickOrderAndCapture) {
  // The root window is the parent and TearDown deletes its children, so the test keeps no
  // ownership.
  MWin* target = new MWin(&RootWindow);
  target->SetSize(100, 100);
  target->callback = &wintest::Recorder;
  using platform::InputKind;
  // The second press arrives as kDoubleClick in place of a kButtonDown, but it is still followed
  // by a button up of its own.
  for (InputKind k : {InputKind::kButtonDown, InputKind::kButtonUp, InputKind::kDoubleClick,
                      InputKind::kButtonUp})
    ShellHandleEvent(Event(k, 10, 20));
  // Four events make eleven messages, among them four moves. The second press shows up as
  // MWM_LBUTTON_DBLCLK, not as another MWM_LBUTTON_DOWN, and MWM_LBUTTON_CLICK appears three times
  // in all.
  const std::vector<u16> expected = {MWM_LBUTTON_DOWN,  MWM_MOUSE_MOVE, MWM_LBUTTON_CLICK,
                                     MWM_LBUTTON_UP,    MWM_MOUSE_MOVE, MWM_LBUTTON_DBLCLK,
                                     MWM_LBUTTON_CLICK, MWM_MOUSE_MOVE, MWM_LBUTTON_CLICK,
                                     MWM_LBUTTON_UP,    MWM_MOUSE_MOVE};
  std::vector<u16> got;
  // Enter messages are left out, so the comparison covers just the button and move order.
  for (const auto& l : Log())
    if (MessageType(l.message) != MWM_MOUSE_ENTER) got.push_back(MessageType(l.message));
  EXPECT_EQ(got, expected);
  // The double click must count as a press for capture too, or the count would not be back at 0
  // after two releases.
  EXPECT_EQ(ShellCaptureCount(), 0);
  ShellHandleEvent(Event(InputKind::kButtonDown, 10, 20));
  EXPECT_EQ(ShellCaptureCount(), 1);
  // Releases the capture taken above, so that none is left for the next test, and gives the
  // position checked below.
  ShellHandleEvent(Event(InputKind::kButtonUp, 10, 20));
  u16 x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

// A data folder of its own with a cursor library made by the writers.
class ShellInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineForTests();
    // The random number gives each run its own folder, so that parallel runs do not delete each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("vendaria_shell_" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    oldFolder = platform::DataFolder();
    platform::SetDataFolder(dir.string());
    // "debug.err" goes to the player's folder: the same one here.
    setenv("VENDARIA_PLAYER_DIR", dir.string().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VENDARIA_PLAYER_DIR");
    // The old data folder is set again before the temporary one is removed, so the setting does
    // not point to a deleted folder.
    platform::SetDataFolder(oldFolder);
    std::filesystem::remove_all(dir);
    SetSoftwareCursor(0);
  }
  // Writes a cursor library with one 12 by 20 sprite, all white, whose hot spot is (1, 2). The
  // bare file name relies on SetUp having set the data folder. An ASSERT in here leaves this
  // helper, not the test that called it.
  void WriteCursors() {
    SpriteSource s;
    s.width = 12;
    s.height = 20;
    s.hotX = 1;
    s.hotY = 2;
    // One colour for each of the 240 pixels. White lets the cursor be told apart from the black
    // frame it is drawn on.
    s.colours.assign(12 * 20, StoredColour(255, 255, 255));
    std::vector<std::vector<u8>> records = {EncodeSprite(kSpriteDirect, s)};
    const std::vector<u8> book =
        BuildSpriteBook(kSpriteDirect, kBookDirectColour, records, nullptr);
    Library lib;
    u32 stored = 0;
    ASSERT_EQ(lib.AddLibrary("Cursors.kvl", "DefaultCursors16", LibBlockType("SPR1"), book.data(),
                             static_cast<u32>(book.size()), &stored, kAddLibraryCreate),
              kOk);
  }
  std::filesystem::path dir;
  std::string oldFolder;
};

TEST_F(ShellInitTest, SoftwareCursorFromTheCursorLibrary) {
  WriteCursors();
  SetSoftwareCursor(1);
  setenv("VENDARIA_INPUT_SCRIPT", "", 1);
  ASSERT_EQ(ShellInit(), 0);
  EXPECT_EQ(RootWindow.width, 800);
  EXPECT_EQ(RootWindow.canvas, ShellPrimaryCanvas());
  // The arrow is current from the start.
  EXPECT_EQ(ShellCurrentCursor(), kCursorArrow);
  u16 w = 0, h = 0;
  QueryCursorSize(&w, &h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 20);
  // Not registered, or the id 0 of a window without a cursor: nothing changes.
  for (u32 id : {0x1234u, 0u}) {
    ShellSetCursor(id);
    EXPECT_EQ(ShellCurrentCursor(), kCursorArrow) << id;
  }
  EXPECT_EQ(SetFullScreen(1), 0);
  // The cursor is drawn over the frame and its background put back.
  SetScreenDirty(1);
  // With the pointer at (100, 100) and the hot spot at (1, 2), the sprite's top left corner falls
  // on (99, 98), the pixel read below.
  StoreMousePosition(100, 100);
  platform::InputEvent move = Event(platform::InputKind::kMouseMove, 100, 100);
  ShellHandleEvent(move);
  ShellDefaultFrame();
  Canvas* c = ShellPrimaryCanvas();
  // The pixel reads and the background restore all happen between this Lock and the Unlock; ASSERT
  // stops the test if the canvas cannot be locked.
  ASSERT_EQ(c->Lock(nullptr), kOk);
  EXPECT_NE(c->GetPixel(99, 98), 0u);
  RestoreCursorBackground();
  EXPECT_EQ(c->GetPixel(99, 98), 0u);
  c->Unlock();
  ShellShutdown();
  EXPECT_EQ(ShellPrimaryCanvas(), nullptr);
}

// Returns the file's bytes as they are, read in blocks of 512, and an empty string if the file
// cannot be opened.
std::string ReadFile(const std::filesystem::path& path) {
  std::string text;
  if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

TEST_F(ShellInitTest, AMissingOrDamagedCursorLibraryEndsStartUpSayingWhy) {
  struct Case {
    const char* content;  // null: no file
    const char* reason;
  } cases[] = {
      {nullptr, "not found"},
      {"not a library", "damaged"},
      {"", "holds no usable DefaultCursors16 book"},  // a library without the book
  };
  for (const Case& c : cases) {
    // Removes the file of the previous row, so that each case meets just the content it describes.
    std::filesystem::remove(dir / "Cursors.kvl");
    if (c.content && *c.content) {
      FILE* f = std::fopen((dir / "Cursors.kvl").string().c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.content, f);
      std::fclose(f);
    } else if (c.content) {
      // Builds a well-formed library holding a book under another name. Opening it succeeds, so
      // start-up gets as far as looking for the book.
      Library lib;
      const u8 data[4] = {1, 2, 3, 4};
      u32 stored = 0;
      ASSERT_EQ(lib.AddLibrary("Cursors.kvl", "Other", LibBlockType("SPR1"), data, 4, &stored,
                               kAddLibraryCreate),
                kOk);
    }
    // The log must start out absent for each row, because it is compared whole with this row's
    // single message.
    std::filesystem::remove(dir / "debug.err");
    setenv("VENDARIA_INPUT_SCRIPT", "", 1);
    EXPECT_EQ(ShellMain(""), 1) << c.reason;
    const std::string message = ShellFailureMessage();
    EXPECT_NE(message.find("Cursors.kvl"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(ReadFile(dir / "debug.err"), message + "\n");
    EXPECT_EQ(ShellPrimaryCanvas(), nullptr);
  }
}

TEST_F(ShellInitTest, ADataFileFailureLaterEndsTheProgram) {
  WriteCursors();
  // Static because the hooks are lambdas without captures and can't reach local variables. They
  // are set to 0 separately, since a static keeps its value if the test is repeated in one
  // process.
  static int frames = 0, closed = 0;
  frames = closed = 0;
  ShellSetGame({nullptr,
                [] {
                  if (++frames > 1) return;
                  // Two failures in the same frame, to tell the message, which keeps the first,
                  // from the log, which gets both.
                  ReportDataFileFailure("qor2.kvl", "not found");
                  ReportDataFileFailure("fonts1.kvl", "holds no font1 book");
                },
                [] { ++closed; }});
  setenv("VENDARIA_INPUT_SCRIPT", (dir / "none.txt").string().c_str(), 1);
  {
    FILE* f = std::fopen((dir / "none.txt").string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A wait of 100 is far longer than the one frame expected, so it is the failure and not the
    // end of the script that stops the program.
    std::fputs("wait 100\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(ShellMain(""), 1);
  ShellSetGame({});
  EXPECT_EQ(frames, 1);
  // The closing hook runs once even though the program ends by a failure.
  EXPECT_EQ(closed, 1);
  const std::string message = ShellFailureMessage();
  // rfind with position 0 can match at the start alone, so this asks whether the message begins
  // with the text.
  EXPECT_EQ(
      message.rfind("cannot load the data file qor2.kvl from " + dir.string() + ": not found", 0),
      0u)
      << message;
  // The player hears of the first failure, the log keeps every one.
  const std::string log = ReadFile(dir / "debug.err");
  EXPECT_EQ(log.rfind(message + "\n", 0), 0u) << log;
  EXPECT_NE(log.find("fonts1.kvl from " + dir.string() + ": holds no font1 book"),
            std::string::npos)
      << log;
  unsetenv("VENDARIA_INPUT_SCRIPT");
}

TEST_F(ShellInitTest, StartUpFailuresSayWhatFailedAndWhatToDo) {
  WriteCursors();
  const char* old = std::getenv("VENDARIA_BACKEND");
  // Copied at once, because setenv below may invalidate the pointer from getenv. Afterwards old
  // just tells whether the variable was set at all.
  const std::string kept = old ? old : "";
  struct Case {
    const char* backend;
    const char* script;  // written to a file when not null
    const char* failure;
    const char* says;
  } cases[] = {
      {"nosuch", nullptr, "Canvas Initialization failed.",
       "VENDARIA_BACKEND=nosuch names no backend"},
      {"headless", "move 1 2\njump\n", "Failed to create window",
       "line 2: unknown command \"jump\""},
      {"headless", "key nokey\n", "Failed to create window", "line 1: unknown key \"nokey\""},
  };
  for (const Case& c : cases) {
    setenv("VENDARIA_BACKEND", c.backend, 1);
    const std::string script = (dir / "script.txt").string();
    // The row without a script writes no file; its unknown backend is what gets reported. Mode "w"
    // replaces the script of an earlier row.
    if (c.script) {
      FILE* f = std::fopen(script.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(c.script, f);
      std::fclose(f);
    }
    setenv("VENDARIA_INPUT_SCRIPT", script.c_str(), 1);
    EXPECT_EQ(ShellMain("mouse"), 1) << c.says;
    EXPECT_STREQ(ShellFailure(), c.failure);
    const std::string message = ShellFailureMessage();
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // The message has to be a single line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(ShellPrimaryCanvas(), nullptr);
  }
  // A missing script names itself.
  setenv("VENDARIA_BACKEND", "headless", 1);
  setenv("VENDARIA_INPUT_SCRIPT", (dir / "missing.txt").string().c_str(), 1);
  EXPECT_EQ(ShellMain(""), 1);
  EXPECT_NE(std::string(ShellFailureMessage()).find("missing.txt (No such file"), std::string::npos)
      << ShellFailureMessage();
  unsetenv("VENDARIA_INPUT_SCRIPT");
  if (old)
    setenv("VENDARIA_BACKEND", kept.c_str(), 1);
  else
    unsetenv("VENDARIA_BACKEND");
}

// On the real clock, a program whose screen stands still sleeps between its
// ticks: the frames come once a tick and take little of the processor.
TEST_F(ShellInitTest, AnIdleProgramWaitsForItsTicks) {
  WriteCursors();
  // The other timing must be real here: sleeping can't be measured on a clock the test drives.
  platform::UseDrivenClock(false);
  static u32 frames = 0, ticks = 0;
  frames = ticks = 0;
  ShellSetGame({nullptr,
                [] {
                  // The first frame starts the counter at 18 ticks a second. Every frame then adds
                  // the ticks that came due and clears them, so none is counted twice.
                  TickCounter& t = ShellTickCounter();
                  if (frames++ == 0) {  // as the game does at its first frame
                    t.Start();
                    t.SetTickEvent(0);
                    t.SetTickRate(18);
                  }
                  ticks += t.pending_ticks();
                  t.ClearPendingTicks();
                  ShellDefaultFrame();
                },
                nullptr});
  const std::string script = (dir / "idle.txt").string();
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("wait 54\n", f);  // three seconds of ticks
  std::fclose(f);
  setenv("VENDARIA_INPUT_SCRIPT", script.c_str(), 1);
  // std::clock counts the processor time of the process and steady_clock the time that passes; a
  // loop that polls without sleeping would bring the two close together.
  const std::clock_t cpu0 = std::clock();
  const auto wall0 = std::chrono::steady_clock::now();
  EXPECT_EQ(ShellMain(""), 0);
  const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  ShellSetGame({});
  unsetenv("VENDARIA_INPUT_SCRIPT");
  // Back to the driven clock, so the real one does not carry over into later tests.
  platform::UseDrivenClock(true);
  // Each idle pass lasts until a tick is due, so nearly every pass sees one.
  EXPECT_GE(ticks, 27u) << frames << " frames";
  // Over three seconds the limit comes to about 0.75 seconds of processor time.
  EXPECT_LT(cpu, 0.25 * wall) << cpu << " s of processor time in " << wall << " s";
}

TEST(ShellScript, HeadlessScriptBecomesEvents) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vendaria_script_" + std::to_string(std::random_device{}())))
                               .string();
  {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "# comment\nmove 10 20\npress\nrelease\npress\nrelease\nwait 9\npress\n"
        "key enter ctrl\nchar Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\nsave out.png\n",
        f);
    std::fclose(f);
  }
  // Polls the headless window directly, without the shell, so the events are seen before any
  // translation into window messages.
  std::unique_ptr<platform::Window> w = platform::CreateHeadlessWindow(path);
  using platform::InputKind;
  std::vector<platform::InputEvent> events;
  platform::InputEvent e;
  // Poll may have nothing to give while the script waits, so a pass can add no event. The limit of
  // 100 keeps a script that does not end from hanging the test.
  for (int pass = 0; pass < 100; ++pass) {
    if (w->Poll(&e)) events.push_back(e);
    if (!events.empty() && events.back().kind == InputKind::kQuit) break;
  }
  std::vector<InputKind> kinds;
  for (const auto& ev : events) kinds.push_back(ev.kind);
  // The second press follows the first release at once and becomes a double click; the third comes
  // after the wait of 9 and is a plain press again. A key line gives down, character and up, and
  // the char line gives six character events, numbers 10 to 15.
  const std::vector<InputKind> expected = {
      InputKind::kActivate,    InputKind::kMouseMove, InputKind::kButtonDown, InputKind::kButtonUp,
      InputKind::kDoubleClick, InputKind::kButtonUp,  InputKind::kButtonDown,  // after the wait
      InputKind::kKeyDown,     InputKind::kChar,      InputKind::kKeyUp,      InputKind::kChar,
      InputKind::kChar,        InputKind::kChar,      InputKind::kChar,       InputKind::kChar,
      InputKind::kChar,        InputKind::kSaveFrame, InputKind::kQuit};
  ASSERT_EQ(kinds, expected);
  EXPECT_EQ(events[1].x, 10);
  EXPECT_EQ(events[1].y, 20);
  EXPECT_TRUE(events[7].ctrl);
  EXPECT_EQ(events[7].key, 0x0D);
  EXPECT_EQ(events[8].character, 13);
  std::string typed;
  for (int i = 10; i < 16; ++i) typed.push_back(static_cast<char>(events[i].character));
  // The UTF-8 of the script arrives as one byte per character: C3 BC becomes FC, C3 9F becomes DF,
  // and the three bytes of the euro sign become 80.
  EXPECT_EQ(typed, "Gr\xFC\xDF \x80");
  EXPECT_EQ(events[16].path, "out.png");
  std::remove(path.c_str());
}

}  // namespace
