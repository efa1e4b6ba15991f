// The controls together on the shell's screen with the game's fonts, driven
// by a headless script (and, with --gtest_also_run_disabled_tests under a
// display, by a person or xdotool).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "platform/png.h"
#include "shell/shell.h"
#include "sprite/sprite_manager.h"
#include "text/formatted_text.h"
#include "window/keys.h"

namespace {

// Each value is an index into the rgb table of Palette16, so the two must stay in step: kYellow =
// 7 picks row 7, {255, 214, 90}.
enum Colour : u8 {
  kBlack = 0,
  kBack = 1,
  kPanel = 2,
  kLight = 3,
  kShadow = 4,
  kFace = 5,
  kWhite = 6,
  kYellow = 7,
  kPaper = 8,
  kRed = 9,
  kLine = 10,
  kSelected = 11,
  kFrame = 12,
  kGreen = 13,
  kInk = 14,
  kBlue = 15,
};

// Everything one run of the scene needs, kept in one object that outlives the windows. The member
// order matters: sprites is built from &library and data from &sprites, so each must follow what
// it points to, and destruction then runs the other way round. The window pointers do not own
// anything; SceneTeardown removes the windows while the managers and fonts they were given still
// exist.
struct Scene {
  // Makes SceneFrame build the windows on the first frame and not again on later ones.
  bool built = false;
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager mem{"Scene"};
  _FontDef fonts[4];
  FTDataManager data{&sprites};
  MWin* panel = nullptr;
  TextEntry* entry = nullptr;
  TextLabel* status = nullptr;
  ListBox* list = nullptr;
  int clicks = 0;
  int saves = 0;  // Ctrl+S, the game's hotkey character 0x4013
  std::string lastButton;
  std::string finalText;  // the field's text when the program closed
};

// The shell and window callbacks are plain functions without a pointer to the test, so they reach
// the scene through this. It is set in SetUp and null again after TearDown.
Scene* g_scene = nullptr;

// Reads both the entry and the status label, so neither may be null when it runs. snprintf cuts
// the line at 159 characters plus the terminator, however long the typed text is.
void UpdateStatus() {
  char text[160];
  std::snprintf(text, sizeof text, "Klicks: %d (%s)   Eingabe: %s", g_scene->clicks,
                g_scene->lastButton.c_str(), g_scene->entry->GetText());
  g_scene->status->SetText(text);
}

// Receives what the panel's controls report. The message carries the kind and the control's id
// together, and the return value is 1 for a message handled here, 0 for the rest.
u32 PanelCallback(void*, u32 message, WinParam, WinParam) {
  switch (MessageType(message)) {
    case MWM_BUTTON_CLICKED: {
      ++g_scene->clicks;
      // The literal is split after \xFC because a hex escape takes every hex digit that follows,
      // and the c of "ckt" is one.
      const char* names[] = {"Start",
                             "Gedr\xFC"
                             "ckt",
                             "Mit Rahmen", "Schatten"};
      const u16 id = MessageId(message);
      // Button ids start at 1 and the array at 0, so id 2 gives names[1]. An id outside 1 to 4
      // gives "?" and does not read past the array.
      g_scene->lastButton = id >= 1 && id <= 4 ? names[id - 1] : "?";
      UpdateStatus();
      return 1;
    }
    case MWM_EDIT_CHANGED:
    case MWM_EDIT_ENTER:
      UpdateStatus();
      return 1;
    default:
      return 0;
  }
}

// Keys reach the root only; characters go on to the focus window, bytes above
// 0x7F as themselves so the field takes German letters.
u32 RootCallback(void*, u32 message, WinParam p1, WinParam p2) {
  const u16 type = MessageType(message);
  if (type == MWM_KEY_DOWN && (p1 & 0xFFFF) == KEY_ESCAPE) {
    PostShellClose();
    return 1;
  }
  if (type != MWM_CHAR) return 0;
  // Tested before the forwarding below, so Ctrl+S is counted and does not reach the text field as
  // a character.
  if ((p1 & 0xFFFF) == 0x4013) {
    ++g_scene->saves;
    return 1;
  }
  MWin* focus = QueryKeyboardFocus();
  if (!focus || !focus->callback) return 0;
  u16 code = static_cast<u16>(p1 & 0xFFFF);
  // Brings a sign-extended byte back to its plain value: 0xFFE4 becomes 0xE4. Codes below 0xFF80,
  // such as 0xE4 itself or 0x4013, pass unchanged.
  if (code >= 0xFF80) code &= 0xFF;
  // Only the low 16 bits are replaced; the high half of p1 goes on as it came.
  return focus->callback(focus, message, (p1 & 0xFFFF0000u) | code, p2);
}

void Palette16() {
  Palette* p = ShellPalette();
  const u8 rgb[16][3] = {{0, 0, 0},       {22, 38, 58},   {48, 66, 88},    {150, 170, 196},
                         {14, 22, 34},    {86, 108, 136}, {240, 244, 250}, {255, 214, 90},
                         {250, 248, 238}, {210, 50, 40},  {64, 84, 110},   {232, 170, 60},
                         {120, 140, 170}, {90, 200, 120}, {24, 24, 30},    {80, 150, 230}};
  // Blackens all 256 entries first, so that 16 to 255 hold a known colour and the second loop
  // needs to set just the sixteen in use.
  for (u32 i = 0; i < 256; ++i) p->SetRGB(i, 0, 0, 0, 0);
  for (u32 i = 0; i < 16; ++i) p->SetRGB(i, rgb[i][0], rgb[i][1], rgb[i][2], 0);
  ShellPrimaryCanvas()->SetPalette(p, 1);
}

// Places a button in the row at y 56 to 83. Callers step x by 150 for a width of 130, which leaves
// gaps of 20 pixels. The scripted click at (80, 70) depends on these numbers: it falls inside
// button 1, which covers x 20 to 149.
Button* MakeButton(MWin* parent, u16 id, const char* text, i16 x) {
  auto* b = new Button(parent, &g_scene->sprites, id);
  b->SetPosition(x, 56);
  b->SetSize(130, 28);
  b->SetBevelColors(kLight, kShadow, kFace);
  b->SetTextColors(kWhite, kYellow, kBlack);
  b->SetFont(&g_scene->fonts[0]);
  b->SetText(text);
  // Adds the bit to whatever flags the constructor set, where a plain assignment would drop them.
  b->flags |= kButtonTrackHover;
  return b;
}

// The font argument is an index from 0 to 3 into the scene's fonts, which must be loaded before
// the first label is made. The label is returned so that a caller can change a colour afterwards.
TextLabel* MakeLabel(MWin* parent, const char* text, i16 x, i16 y, i16 w, int font, u8 colour,
                     u32 flags = 0) {
  auto* l = new TextLabel(parent, &g_scene->mem, &g_scene->sprites, 0, flags);
  l->SetPosition(x, y);
  l->SetSize(w, 22);
  l->backgroundColor = kPanel;
  l->foregroundColor = colour;
  l->shadowColor = kBlack;
  l->SetFont(&g_scene->fonts[font]);
  l->SetText(text);
  return l;
}

// Runs inside the first frame, when the shell's canvas exists to take the palette. Fonts come
// before the controls that use them, and the status line comes last because it reads the finished
// text field.
void BuildScene() {
  Scene& s = *g_scene;
  s.built = true;
  Palette16();
  EXPECT_EQ(s.sprites.RegisterBooks("fonts1.kvl"), kOk);
  // The position in this list is the font number used below: 0 is font1, 1 font2, 2 font3 and 3
  // naples.
  const char* names[4] = {"font1", "font2", "font3", "naples"};
  for (int i = 0; i < 4; ++i) {
    u16 book = 0xFFFF;
    EXPECT_EQ(s.sprites.RequestBook(names[i], &book), kOk);
    s.fonts[i] = MakeFontDef(&s.sprites, book, 0);
  }
  RootWindow.callback = &RootCallback;
  MWin* panel = s.panel = new MWin(&RootWindow);
  panel->SetSize(800, 600);
  panel->backgroundMode = kBackFill;
  panel->backgroundColor = kBack;
  panel->callback = &PanelCallback;

  // MakeLabel paints a kPanel background; the title lies directly on the panel, so its background
  // is changed to the panel's own kBack.
  MakeLabel(panel, "Vendaria \x96 Fenster, Schriften und Steuerelemente", 0, 14, 800, 0, kWhite,
            kLabelCentre | kLabelShadow)
      ->backgroundColor = kBack;

  MakeButton(panel, 1, "Start", 20);
  MakeButton(panel, 2,
             "Gedr\xFC"
             "ckt",
             170)
      ->SetDown(1);
  MakeButton(panel, 3, "Mit Rahmen", 320)->SetFrame(kYellow, 1);
  Button* shadowed = MakeButton(panel, 4, "Schatten", 470);
  shadowed->flags |= kButtonLabelShadow;

  MakeLabel(panel, "Firmenname:", 20, 102, 110, 1, kWhite);
  // The field covers x 130 to 299 and y 100 to 123, so the script's click at (290, 112) lands near
  // its right end.
  TextEntry* entry = s.entry = new TextEntry(panel, &s.mem, &s.sprites, 5);
  entry->SetPosition(130, 100);
  entry->SetSize(170, 24);
  entry->backgroundColor = kPaper;
  entry->foregroundColor = kInk;
  entry->SetCaretColor(kRed);
  entry->SetFrame(kFrame, 1);
  entry->SetFont(&s.fonts[1]);
  entry->SetText("M\xFCller & S\xF6hne");
  // RootCallback sends characters to the focus window, so the field can take typing even before
  // anyone clicks it.
  entry->SetKeyboardFocus();

  ListBox* list = s.list = new ListBox(panel, &s.mem, &s.sprites, 6);
  list->SetPosition(20, 140);
  list->SetLineHeight(18);
  // 180 pixels at 18 a line leave room for ten lines. Fifteen cities go in, so there is something
  // to scroll.
  list->SetSize(262, 180);
  list->SetFont(&s.fonts[1]);
  list->SetColors(kPanel, kLine, kSelected, kFrame);
  list->SetTextColors(kWhite, kBlack);
  ScrollBar* bar = new ScrollBar(panel, &s.sprites, 7);
  // x 282 is the list's left edge 20 plus its width 262, which puts the bar flush against the
  // list, at the same height.
  bar->SetPosition(282, 140);
  bar->SetSize(18, 180);
  bar->SetColors(kLight, kShadow, kFace, kLine);
  bar->SetTextColors(kWhite, kYellow, kFrame, kBlack);
  list->AttachScrollBar(bar);
  const char* cities[] = {"M\xFCnchen", "Aachen",  "Z\xFCrich", "Bremen",      "K\xF6ln",
                          "Dresden",    "Essen",   "Graz",      "Hamburg",     "Innsbruck",
                          "Jena",       "Leipzig", "Mainz",     "N\xFCrnberg", "\xD6hringen"};
  // Keys 1 to 15 follow the array, not the sorted order on screen: Köln has key 5 wherever the
  // list places it.
  u32 key = 1;
  for (const char* c : cities) list->AddItem(c, key++, kListAddSorted);
  list->SelectItem(5, 0);
  // Hands the list the message a scroll bar with id 7 would send, so it starts one line down
  // without any mouse input.
  ListBox::Callback(list, MakeMessage(MWM_SCROLL, 7), SCROLL_LINE_DOWN, 0);

  auto* wrap = new WrapText(panel, &s.mem, &s.sprites, 8, kWrapShadow);
  wrap->SetPosition(330, 100);
  wrap->SetSize(440, 120);
  wrap->backgroundColor = kPanel;
  wrap->foregroundColor = kWhite;
  wrap->SetShadowColor(kBlack);
  wrap->SetFont(&s.fonts[1]);
  wrap->SetSpacing(16);
  wrap->SetText(
      "Der Markt wartet nicht: Wer fr\xFCh in neue Regionen zieht, gewinnt die Kunden, bevor "
      "die Konkurrenz ihre B\xFCros er\xF6"
      "ffnet. Gro\xDF"
      "e Kampagnen kosten viel Geld, "
      "aber sie \xE4ndern die Meinung der K\xE4ufer schneller als jede Preissenkung.\n"
      "Ein zweiter Absatz beginnt nach dem Zeilenumbruch.");

  // Registers the names that the defaults and the markup below refer to, such as WHITE, Sans12 and
  // Serif12, before any text uses them.
  s.data.AddColor("WHITE", kWhite);
  s.data.AddColor("YELLOW", kYellow);
  s.data.AddColor("RED", kRed);
  s.data.AddColor("GREEN", kGreen);
  s.data.AddColor("SELECT", kBlue);
  s.data.AddColor("BLACK", kBlack);
  s.data.AddFont("Sans12", s.fonts[1], 11);
  s.data.AddFont("Sans12B", s.fonts[0], 12);
  s.data.AddFont("Serif12", s.fonts[3], 12);
  auto* formatted = new FTDisplayWindow(panel, &s.sprites, 9);
  formatted->text.SetDataManager(&s.data);
  formatted->SetPosition(330, 236);
  formatted->SetSize(440, 110);
  formatted->formatFlags = kFTCutWords | kFTShadow;
  formatted->text.SetDefaultColor("WHITE");
  formatted->SetDefaultFont("Sans12");
  // The markup holds a backslash and an n, not a newline character, since the C++ literal escapes
  // the backslash. The doubled << stands for one visible < and opens no tag.
  formatted->SetText(
      "<SHADOWCOLOR BLACK>Formatierter Text: <BOLD>fett<DEFAULTFONT>, <COLOR YELLOW>gelb"
      "<DEFAULTCOLOR>, <FONT Serif12>mit Serifen<DEFAULTFONT> und <COLOR RED>rot<DEFAULTCOLOR>."
      "\\nEine <SELECT kaufen>Auswahl zum Anklicken</SELECT> steht in Blau; << bleibt ein "
      "Zeichen, und lange Zeilen brechen an den Wortgrenzen um.",
      -1);
  formatted->UpdateLineHeight();

  MakeLabel(panel, "Kleine Ziffern: 1 2 3 45 678 9012", 20, 336, 280, 2, kGreen);
  s.status = MakeLabel(panel, "", 20, 560, 760, 1, kYellow);
  UpdateStatus();
}

void SceneFrame() {
  if (!g_scene->built) BuildScene();
  ShellDefaultFrame();
}

// Undoes BuildScene in a fixed order. Focus and the root callback go first, so that neither leads
// to a window about to be deleted. The panel is null if no frame ever ran, and finalText then
// stays empty.
void SceneTeardown() {
  ResetFocus();
  RootWindow.callback = nullptr;
  if (g_scene->panel) {
    // Copied while the entry still exists, because the test looks at the text after ShellMain has
    // returned.
    g_scene->finalText = g_scene->entry->GetText();
    g_scene->panel->DeleteChildren();
    delete g_scene->panel;
    g_scene->panel = nullptr;
  }
}

class ShellSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string fonts = std::string(VENDARIA_DATA_DIR) + "/fonts1.kvl";
    // GTEST_SKIP leaves SetUp here, but TearDown still runs. That is why TearDown checks oldFolder
    // and temp for being empty before using them.
    if (!std::filesystem::exists(fonts)) GTEST_SKIP() << "the content build made no fonts1.kvl";
    // The frames stay in the test's working folder (the build tree) for people
    // to look at; the script goes to a folder of this run's own.
    out = std::filesystem::current_path().string();
    temp = std::filesystem::temp_directory_path() /
           ("vendaria_scene_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(temp);
    oldFolder = platform::DataFolder();
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    scene = std::make_unique<Scene>();
    g_scene = scene.get();
    ShellSetGame({nullptr, &SceneFrame, &SceneTeardown});
  }
  void TearDown() override {
    // Takes the hooks out of the shell before the scene goes, since SceneFrame and SceneTeardown
    // use g_scene without a null check.
    ShellSetGame({});
    g_scene = nullptr;
    scene.reset();
    if (!oldFolder.empty()) platform::SetDataFolder(oldFolder);
    unsetenv("VENDARIA_INPUT_SCRIPT");
    if (!temp.empty()) std::filesystem::remove_all(temp);
  }
  std::string out, oldFolder;
  std::filesystem::path temp;
  std::unique_ptr<Scene> scene;
};

TEST_F(ShellSceneTest, ScriptedClickAndTypingUnderTheHeadlessBackend) {
  const std::string before = out + "/vendaria_ui_scene.png";
  const std::string after = out + "/vendaria_ui_scene_after.png";
  const std::string script = (temp / "scene.txt").string();
  // Clears pictures left by an earlier run, which would otherwise let the load checks below pass
  // without anything having been saved.
  std::remove(before.c_str());
  std::remove(after.c_str());
  {
    std::ofstream f(script);
    // Typing goes to the end of "Müller & Söhne". The first blank after char separates and the
    // second is typed, giving " äG"; backspace takes the G and "AG" follows, so the field ends in
    // " äAG". The last move returns to Start without a click, so the count stays at 1.
    f << "wait 2\nsave " << before << "\n"
      << "move 80 70\nclick\nwait 1\n"  // the Start button
      << "move 290 112\nclick\n"        // the end of the text field
      << "key end\nchar  \xC3\xA4G\n"   // " äG", the umlaut as UTF-8 in the script
      << "key backspace\nchar AG\nkey s ctrl\n"
      << "move 100 190\nclick\n"  // a list line
      << "move 80 70\nwait 2\nsave " << after << "\n";
  }
  setenv("VENDARIA_INPUT_SCRIPT", script.c_str(), 1);
  EXPECT_EQ(ShellMain(""), 0);
  EXPECT_EQ(scene->clicks, 1);
  EXPECT_EQ(scene->lastButton, "Start");
  EXPECT_EQ(scene->saves, 1);
  // The field holds one byte per letter, so the umlaut written as the two bytes C3 A4 in the
  // script is the single byte E4 here.
  EXPECT_EQ(scene->finalText,
            "M\xFCller & S\xF6hne \xE4"
            "AG");
  std::vector<u8> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::LoadPngRgba(before, &rgba, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  ASSERT_TRUE(platform::LoadPngRgba(after, &rgba, &w, &h));
}

// Under a display: VENDARIA_BACKEND=sdl2, run until Escape or the window closes.
TEST_F(ShellSceneTest, DISABLED_UnderARealWindow) {
  EXPECT_EQ(ShellMain(""), 0);
  std::string utf8;  // Latin-1 letters are enough for a readable report
  for (char c : scene->finalText) {
    // Plain char may be signed, and 0xE4 would then compare as less than 0x80.
    const u8 b = static_cast<u8>(c);
    if (b < 0x80) {
      utf8 += c;
    } else {
      // Two-byte UTF-8: 0xE4 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x24 = 0xA4.
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  std::printf("clicks=%d last=%s saves=%d text=%s\n", scene->clicks, scene->lastButton.c_str(),
              scene->saves, utf8.c_str());
}

}  // namespace
