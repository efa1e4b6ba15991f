/*
 * Shows the page on which the player sets name, company, colour and specialisation, then starts
 * what the game mode needs next. The choices live in the Prefs globals: LoadPrefs puts them into
 * the controls, and clicks change colour and specialisation there at once, while typed names stay
 * in the entries until CopyNames. Accept branches on GameMode: a single-player or host game starts
 * its server before CommitSetup sends the choices, while the other modes only copy the names and
 * open the next screen. SavePrefs comes last, once the globals are complete.
 */
#include "pick/pick_window.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "controls/text_entry.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "image/bitmap.h"
#include "lobby/lobby_client.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "pick/prefs.h"
#include "player/player.h"
#include "seams/front_end.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "windows/modal.h"
#include "world/world.h"

namespace {

const ButtonSpec kPickButtons[] = {
    {PickId::kAccept, "Akzeptieren", 357, 296, 116, 32, &Books.buttons20, sprites::buttons20::kMenu,
     sprites::buttons20::kMenuPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {PickId::kCancel, "Abbruch", 357, 337, 116, 32, &Books.buttons20, sprites::buttons20::kMenu,
     sprites::buttons20::kMenuPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
};

struct Description {
  i16 x, y;
  const char* text;
};
// The literals break after the hex escapes because an escape takes in every hex digit that
// follows: in one piece, the f of "fte" in the second text would become part of the E4 before it.
// New texts need the same break before a digit or a letter from a to f.
const Description kDescriptions[3] = {
    {198, 91,
     "Ihre Arbeiter werden doppelt so viele G\xFC"
     "ter pro Mitarbeiter produzieren."},
    {198, 194,
     "Ihre Marketingkr\xE4"
     "fte sind doppelt produktiv, so dass Sie mehr Marketingkampagnen in "
     "k\xFC"
     "rzerer Zeit entwickeln k\xF6"
     "nnen."},
    {198, 297,
     "Ihre Ingenieure sind doppelt produktiv, so dass Sie neue Technologien viel schneller "
     "entwickeln k\xF6"
     "nnen."},
};

constexpr u16 kFaces[8] = {sprites::buttons20::kColourFace0, sprites::buttons20::kColourFace1,
                           sprites::buttons20::kColourFace2, sprites::buttons20::kColourFace3,
                           sprites::buttons20::kColourFace4, sprites::buttons20::kColourFace5,
                           sprites::buttons20::kColourFace6, sprites::buttons20::kColourFace7};
constexpr u16 kChosenFaces[8] = {
    sprites::buttons20::kColourFace0Chosen, sprites::buttons20::kColourFace1Chosen,
    sprites::buttons20::kColourFace2Chosen, sprites::buttons20::kColourFace3Chosen,
    sprites::buttons20::kColourFace4Chosen, sprites::buttons20::kColourFace5Chosen,
    sprites::buttons20::kColourFace6Chosen, sprites::buttons20::kColourFace7Chosen};
constexpr u8 kChosenText = palette::kWhite;
constexpr u8 kOtherText = palette::kBarTextLight;
constexpr u8 kChosenFrame = palette::kSelectedEdge;

// The three specialisation boxes of the picture, window coordinates.
struct PickBox {
  i16 left, top, right, bottom;
};
// These boxes only place the frame in Paint. The clickable rows have limits of their own in
// OnMessage, so moving a box means adjusting those as well.
constexpr PickBox kSpecialisationBoxes[3] = {
    {40, 84, 340, 179}, {40, 187, 340, 281}, {40, 290, 340, 384}};

TextEntry* MakeNameEntry(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 id, i16 y) {
  auto* e = new TextEntry(parent, memory, sprites, id);
  e->canvas = parent->canvas;
  e->SetPosition(361, y);
  e->SetSize(100, 13);
  e->SetFont(&Font2Def);
  e->SetForegroundColor(palette::kWhite);
  e->SetBackgroundColor(palette::kDarkGreen);
  e->backgroundMode = 0;
  e->SetCaretColor(palette::kWhite);
  e->SetMargins(2, 2);
  return e;
}

}  // namespace

ColourPicker::ColourPicker(MWin* parentWindow, SpriteManager* sprites) : MWin(parentWindow) {
  canvas = parentWindow->canvas;
  spriteManager = sprites;
  hotSpot.id = PickId::kColours;
  SetBackgroundColor(palette::kWhite);
  backgroundMode = kBackFill;
  paint = &ColourPicker::Paint;
  callback = &ColourPicker::OnMessage;
}

// Cells are 26 by 28 pixels and colours are numbered down each column: x 60, y 30 is column 2, row
// 1, so colour 5. Both indices are held to the 4 by 2 grid, so the result stays within 0 to 7.
u32 ColourPicker::ColourAt(i32 x, i32 y) {
  const i32 column = x < 0 ? 0 : x / 26, row = y < 0 ? 0 : y / 28;
  const u32 colour = static_cast<u32>((column > 3 ? 3 : column) * 2 + (row > 1 ? 1 : row));
  return colour;
}

void ColourPicker::Paint(MWin* window) {
  MWin::DefaultPaint(window);
  SpriteManager* sprites = window->spriteManager;
  if (!sprites || Books.buttons20 == kNoSprite) return;
  const ScreenPoint o = ScreenOrigin(window);
  for (u32 i = 0; i < 8; ++i) {
    // The inverse of ColourAt: i / 2 is the column and i % 2 the row, so colour 5 is drawn at 52,
    // 28. Change both together, or a click picks another colour than the one under the mouse.
    const i16 x = static_cast<i16>(o.x + 26 * (i / 2)), y = static_cast<i16>(o.y + 28 * (i % 2));
    // The faces reach past the picker's right edge.
    MWin::PutSpriteHinted(sprites, x, y, Books.buttons20, kFaces[i]);
    if (i == PrefsColour) MWin::PutSpriteHinted(sprites, x, y, Books.buttons20, kChosenFaces[i]);
  }
}

// The point holds x in its low 16 bits and y in the next 16. A click while changes are locked
// still counts as handled but leaves the colour alone.
u32 ColourPicker::OnMessage(void* window, u32 message, WinParam, WinParam point) {
  if (MessageType(message) != MWM_LBUTTON_CLICK) return 0;
  auto* picker = static_cast<ColourPicker*>(window);
  picker->Invalidate();
  if (SetupChangesAllowed == 1)
    PrefsColour =
        ColourAt(static_cast<i32>(point & 0xFFFF), static_cast<i32>((point >> 16) & 0xFFFF));
  return 1;
}

PickWindow::PickWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                       SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(132, 80);
  SetSize(536, 452);
  picture_ = LoadWindowPicture(this, "pick.tga");
  flags |= kWinKeepParent;
  paint = &PickWindow::Paint;
  callback = &PickWindow::OnMessage;
  MakeButtons(this, sprites, kPickButtons, buttons);
  ceoName = MakeNameEntry(this, memory, sprites, PickId::kCeoName, 94);
  companyName = MakeNameEntry(this, memory, sprites, PickId::kCompanyName, 134);
  colours = new ColourPicker(this, sprites);
  colours->SetPosition(361, 199);
  colours->SetSize(92, 48);
  for (u32 i = 0; i < 3; ++i) {
    auto* d = new WrapText(this, memory, sprites, PickId::kDescription, kWrapShadow);
    d->canvas = target;
    d->SetPosition(kDescriptions[i].x, kDescriptions[i].y);
    d->SetSize(110, 1);
    d->SetFont(&Font1Def);
    d->SetBackgroundColor(palette::kLightGrey);
    d->backgroundMode = 0;
    d->SetText(kDescriptions[i].text);
    descriptions[i] = d;
  }
  // Has to follow the creation of the name entries and descriptions, since it writes into both.
  LoadPrefs();
  Hide(0);
}

PickWindow::~PickWindow() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

void PickWindow::ShowSpecialisation() {
  for (u32 i = 0; i < 3; ++i)
    if (descriptions[i])
      descriptions[i]->SetForegroundColor(i == PrefsSpecialisation ? kChosenText : kOtherText);
}

// Also runs on every Open, so names typed earlier but not accepted give way to the ones in the
// globals. The early return below skips only the music lines; anything added after it would run
// only when the switch changed.
void PickWindow::LoadPrefs() {
  // Without a file the defaults stand.
  (void)ReadPrefs();
  ShowSpecialisation();
  companyName->SetText(PrefsCompanyName);
  ceoName->SetText(PrefsCeoName);
  // The title music plays on unless the switch changed.
  if ((MusicEnabled != 0) == (StreamingEnabled() != 0)) return;
  SetStreamingEnabled(MusicEnabled);
  if (GameMixer) GameMixer->ClearForStreaming();
}

void PickWindow::Open() {
  LoadPrefs();
  OpenModalWindow(this);
}

// Reads the entry itself, so it is current even before CopyNames; Accept relies on this to name a
// hosted game ahead of CommitSetup.
const char* PickWindow::CompanyName() const {
  return companyName->GetText();
}

// A name too long for its buffer is cut and still terminated. The fixed format keeps a percent
// sign in a name from being read as a conversion.
void PickWindow::CopyNames() {
  std::snprintf(PrefsCeoName, sizeof PrefsCeoName, "%s", ceoName->GetText());
  std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", companyName->GetText());
}

void PickWindow::CommitSetup() {
  CopyNames();
  // An index outside the slot array falls back to slot 0, so the writes below stay in bounds.
  const u16 own = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  PlayerSlot& slot = ClientPlayerSlots[own];
  // Online, the lobby's name of the login, by which it takes the result.
  CopyName(slot.companyName, kNameSize, lobby::Lobby.CompanyNameToPlay(PrefsCompanyName).c_str());
  slot.specialisation = static_cast<u8>(PrefsSpecialisation);
  plrPlayer.SendSlot(ClientPlayerSlots);
  plrPlayer.SendColour(static_cast<u16>(PrefsColour));
  plrPlayer.SendVersionReport();
}

void PickWindow::Accept() {
  switch (GameMode) {
    // Hosting only adds the network link and the game name, then falls through to the same server
    // start as single player.
    case GameModeKind::kHost:
      if (InitNetLink(0x411) != kOk) DebugError("The transport modules cannot be set up.");
      NetSetGameName(CompanyName());
      [[fallthrough]];
    case GameModeKind::kSinglePlayer:
      CloseModalWindow(this);
      DebugMessage("Calling LinkStartup (Starting the server)");
      if (LinkStartup() != 0) DebugError("The server cannot be started.");
      // Sends the choices to the server, so it has to come after LinkStartup.
      CommitSetup();
      Moves().OpenSetupWindow();
      break;
    case GameModeKind::kJoined:
      if (InitNetLink(0x412) != kOk) DebugError("The transport modules cannot be set up.");
      CopyNames();
      CloseModalWindow(this);
      Moves().OpenJoinWindow();
      break;
    default:
      // Online: the host end of TCP, so that a game created in the lobby
      // can be hosted; the lobby's own link is a client end.
      if (InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kHost) != kOk)
        DebugError("The transport modules cannot be set up.");
      CopyNames();
      CloseModalWindow(this);
      FrontEndScreens().HideTitle();
      FrontEndScreens().EnterLobbyScreen();
      break;
  }
  // The choices stay for this run; a file that cannot be written loses
  // them for the next.
  (void)SavePrefs();
}

namespace {
constexpr const char* kTitle = "Neues Spiel: Ihre Firma";
}  // namespace

// The title is measured with the prepared font and then centred: 200 pixels of text in the
// 536-pixel window start at x 168.
void PickWindow::Paint(MWin* window) {
  auto* p = static_cast<PickWindow*>(window);
  MWin::DefaultPaint(p);
  // Centred inside the picture's title bar.
  if (PrepareFont(p, p->font, &Font1Def))
    DrawShadowText(p, p->font, &Font1Def,
                   static_cast<i16>((p->width - TextWidth(p->font, kTitle)) / 2), 5, kTitle,
                   palette::kWhite, palette::kBlack);
  DrawShadowText(p, p->font, &Font1Def, 58, 71, "Spezialgebiet", palette::kLabel, palette::kLabel);
  // The chosen specialisation's box is framed: its white text alone hardly
  // differs from the others' pale amber.
  if (p->canvas && PrefsSpecialisation < 3) {
    const ScreenPoint o = ScreenOrigin(p);
    const PickBox& b = kSpecialisationBoxes[PrefsSpecialisation];
    p->canvas->SetColor(kChosenFrame);
    // Two passes give a frame two pixels thick that grows outwards: the first box is drawn from
    // 40, 84 to 340, 179 and again from 39, 83 to 341, 180.
    for (i16 k = 0; k < 2; ++k)
      p->canvas->Rectangle(static_cast<i16>(o.x + b.left - k), static_cast<i16>(o.y + b.top - k),
                           static_cast<i16>(o.x + b.right + k),
                           static_cast<i16>(o.y + b.bottom + k));
  }
  DrawShadowText(p, p->font, &Font1Def, 365, 77, "Ihr Name", palette::kBlack, palette::kBlack);
  DrawShadowText(p, p->font, &Font1Def, 365, 117, "Firmenname", palette::kBlack, palette::kBlack);
  DrawShadowText(p, p->font, &Font1Def, 365, 174, "Firmenfarbe", palette::kBlack, palette::kBlack);
  p->InvalidateTree(0);
}

u32 PickWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam point) {
  auto* p = static_cast<PickWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_LBUTTON_DOWN) {
    p->Invalidate();
    const i32 x = static_cast<i32>(point & 0xFFFF), y = static_cast<i32>((point >> 16) & 0xFFFF);
    if (x >= 14 && x <= 329 && y >= 91 && y <= 374) {
      // Gaps between the boxes count towards a row: y 171 is still row 0, 172 to 272 are row 1,
      // and 273 onwards is row 2.
      const u32 row = y <= 171 ? 0 : y <= 272 ? 1 : 2;
      // Compared before the assignment, so clicking the current choice again is silent.
      if (row != PrefsSpecialisation) PlaySoundEffect(0);
      PrefsSpecialisation = row;
      p->ShowSpecialisation();
    }
    return 1;
  }
  if (type == MWM_BUTTON_CLICKED && MessageId(message) == PickId::kAccept) {
    p->Accept();
    return 1;
  }
  if ((type == MWM_BUTTON_CLICKED && MessageId(message) == PickId::kCancel) ||
      IsEscape(message, p1)) {
    // This path skips CopyNames and SavePrefs, so the typed names are dropped and nothing is
    // written to the file.
    CloseModalWindow(p);
    Moves().OpenMainMenu();
    return 1;
  }
  // Other button and key messages end here as handled; the remaining types return 0.
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}
