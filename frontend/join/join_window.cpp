/*
 * Lets the player pick a found game or type an address, then follows the connection attempt
 * without blocking. Connect starts the link and sets connecting_; Poll, called each frame, sees
 * the result and goes to Connected or Unreachable. JoinTransport decides whether the list or the
 * address entry is the source, and both end up as text in ServerAddress. The status lines are set
 * by Connect and Unreachable, drawn by Paint and emptied by Close.
 */
#include "join/join_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_entry.h"
#include "frame/client_state.h"
#include "frame/game_link.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "shell/shell.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "windows/dialogs.h"
#include "windows/modal.h"

namespace {

// The constructor takes the third row as tcp by its position, so the order here matters.
const ButtonSpec kJoinButtons[] = {
    {JoinId::kConnect, "Verbinden", 273, 151, 102, 24, &Books.buttons00,
     sprites::buttons00::kDialog, sprites::buttons00::kDialogPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {JoinId::kCancel, "Abbruch", 166, 151, 102, 24, &Books.buttons00, sprites::buttons00::kDialog,
     sprites::buttons00::kDialogPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {JoinId::kTcp, "TCP/IP", 32, 84, 124, 24, &Books.buttons00, sprites::buttons00::kFrame,
     sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite, palette::kWhite, palette::kInk,
     &Books.icons20, sprites::icons20::kTextureBlue},
};

// An address as the window's status lines show it: what fits the panel.
std::string Shortened(const std::string& text) {
  // Longer text keeps 19 characters and gets "...", which makes 22 again: a name of 30 characters
  // loses its last 11.
  constexpr std::size_t kShown = 22;
  return text.size() <= kShown ? text : text.substr(0, kShown - 3) + "...";
}

constexpr u32 kJoinGames = 10;
constexpr u32 kJoinNameSize = 32;

}  // namespace

JoinWindow::JoinWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                       SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(130, 290);
  SetSize(380, 180);
  if (Books.icons20 != kNoSprite) SetTiledBackground(Books.icons20, sprites::icons20::kTexture);
  picture_ = LoadWindowPicture(this, "netconn.pcx", 255);
  paint = &JoinWindow::Paint;
  callback = &JoinWindow::OnMessage;

  games = new ListBox(this, memory, sprites, JoinId::kGames);
  games->canvas = target;
  games->SetPosition(202, 38);
  games->SetSize(157, 92);
  games->SetLineHeight(18);
  games->SetFont(&Font2Def);
  games->SetColors(palette::kDarkGreen, palette::kGreyRamp + 3, palette::kGreyRamp + 14,
                   palette::kGreyRamp + 3);
  games->SetTextColors(palette::kWhite, palette::kPurple);
  // Lies inside the area of the list box, so just one of the two is shown at a time: SelectIpxMode
  // shows the list, the TCP/IP button shows the entry.
  address = new TextEntry(this, memory, sprites, JoinId::kAddress);
  address->canvas = target;
  address->SetPosition(207, 67);
  address->SetSize(135, 15);
  address->SetFont(&Font2Def);
  address->SetForegroundColor(palette::kInk);
  address->SetBackgroundColor(palette::kDisplayBackground);
  address->SetCaretColor(palette::kInk);
  address->SetMargins(4, 4);
  Button* made[3] = {};
  MakeButtons(this, sprites, kJoinButtons, made);
  tcp = made[2];
  Hide(0);
}

JoinWindow::~JoinWindow() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

void JoinWindow::SelectIpxMode() {
  tcp->SetDown(0);
  address->Hide(0);
  games->Show();
  JoinTransport = kJoinIpx;
  address->SetText("enter name or IP here");
  addressHint = true;
  games->Clear();
  // The copy must be emptied together with the list. Otherwise an unchanged game list would
  // compare equal in UpdateServerList and the cleared box would stay empty.
  std::memset(listCopy, 0, sizeof listCopy);
}

// The transport and the list are reset even when the window is already showing; only the modal
// opening is skipped then.
void JoinWindow::Open() {
  SelectIpxMode();
  if (!hidden()) return;
  OpenModalWindow(this);
  polling = 1;
}

// Leaves the client link alone, because Connected closes the window while the new link must live
// on. A caller that gives up the connection runs CancelConnect first, as that does nothing once
// connecting_ is cleared here.
void JoinWindow::Close() {
  connecting_ = false;
  status_.clear();
  detail_.clear();
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  UnlockMouseFocus();
  ModalWindow = nullptr;
  polling = 0;
}

void JoinWindow::UpdateServerList() {
  DebugMessage("UpdateServerList Called");
  char* list = nullptr;
  NetGetGameList(&list);
  // Starts as zeros, so a missing list counts as ten empty slots.
  u8 names[kJoinGames * kJoinNameSize] = {};
  // Copies all 320 bytes, ten slots of 32, so a list that is handed over must be at least that
  // long.
  if (list) std::memcpy(names, list, sizeof names);
  if (std::memcmp(names, listCopy, sizeof listCopy) == 0) return;
  std::memcpy(listCopy, names, sizeof listCopy);
  const ListItem* selected = games->GetSelectedItem();
  // Items carry their slot number plus 1, which leaves 0 free to mean that nothing was selected.
  const u32 previous = selected ? selected->data : 0;
  games->Clear();
  for (u32 i = 0; i < kJoinGames; ++i) {
    const char* name = reinterpret_cast<const char*>(names + i * kJoinNameSize);
    if (!name[0]) continue;
    // strnlen stops at the slot's end, so a name filling all 32 bytes without a terminator does
    // not run into the next slot.
    games->AddItem(std::string(name, strnlen(name, kJoinNameSize)).c_str(), i + 1, kListAddTail);
  }
  // The selection follows the slot number, not the name. If that slot is now empty, the first item
  // is selected.
  if (previous && games->SelectItem(previous, 1)) return;
  games->SelectFirst();
}

void JoinWindow::Poll() {
  if (polling) UpdateServerList();
  if (!connecting_) return;
  // A failed connection has ended UiLink in the pump.
  if (!UiLink) {
    Unreachable();
    return;
  }
  if (UiLink->QueryConnected()) Connected();
}

// A second press during an attempt is ignored, and so is a press with no game selected in the
// list.
void JoinWindow::Connect() {
  if (connecting_) return;
  if (JoinTransport == kJoinTcp) {
    std::snprintf(ServerAddress, sizeof ServerAddress, "%s", address->GetText());
    target_ = ServerAddress;
  } else {
    const ListItem* item = games->GetSelectedItem();
    if (!item) return;
    // A listed game is addressed by its item number, so slot 2 becomes "3"; target_ keeps the
    // readable name for the status lines.
    std::snprintf(ServerAddress, sizeof ServerAddress, "%u", item->data);
    target_ = item->text;
  }
  // A nonzero result is a failure at once. With 0 the attempt is merely under way, and Poll
  // watches UiLink from here on.
  if (BeginClientLink() != 0) {
    Unreachable();
    return;
  }
  connecting_ = true;
  status_ = "Verbinde mit";
  detail_ = Shortened(target_) + " ...";
  Invalidate();
}

void JoinWindow::Connected() {
  connecting_ = false;
  Close();
  Moves().OpenSetupWindow();
}

// Reached both from a start that fails at once and from Poll when the link has gone. Clearing
// connecting_ stops Poll from reporting it again and lets the player press connect anew.
void JoinWindow::Unreachable() {
  DebugMessage(FormatDebugText("Error - client could not connect to server %.200s", ServerAddress));
  connecting_ = false;
  ClientLinkShutdown();
  // The window stays open: the player may correct the address or leave.
  status_ = (JoinTransport == kJoinTcp ? "Host " : "Spiel ") + Shortened(target_);
  detail_ = "nicht erreichbar.";
  Invalidate();
}

void JoinWindow::CancelConnect() {
  if (!connecting_) return;
  connecting_ = false;
  DebugMessage(FormatDebugText("Connection to %.200s cancelled", ServerAddress));
  ClientLinkShutdown();
}

void JoinWindow::Paint(MWin* window) {
  auto* j = static_cast<JoinWindow*>(window);
  MWin::DefaultPaint(j);
  DrawShadowText(j, j->font, &Font1Def, 56, 10, "Verbindung", palette::kWhite, palette::kBlack);
  if (JoinTransport == kJoinTcp)
    DrawShadowText(j, j->font, &Font1Def, 235, 10, "IP Adresse", palette::kWhite, palette::kBlack);
  if (JoinTransport == kJoinIpx)
    DrawShadowText(j, j->font, &Font1Def, 212, 10, "Verf\xFCgbare Spiele", palette::kWhite,
                   palette::kBlack);
  // Two lines under the "TCP/IP" button, inside the left panel.
  if (!j->status_.empty()) {
    DrawShadowText(j, j->font, &Font2Def, 30, 113, j->status_.c_str(), palette::kWhite,
                   palette::kBlack);
    DrawShadowText(j, j->font, &Font2Def, 30, 125, j->detail_.c_str(), palette::kWhite,
                   palette::kBlack);
  }
  j->InvalidateTree(0);
}

u32 JoinWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* j = static_cast<JoinWindow*>(window);
  const u16 type = MessageType(message);
  // kCancel and kGames are both 1, so the id says nothing without the message type.
  const u16 id = MessageId(message);
  if (type == MWM_BUTTON_CLICKED && id == JoinId::kConnect) {
    j->Connect();
    return 1;
  }
  if ((type == MWM_BUTTON_CLICKED && id == JoinId::kCancel) || IsEscape(message, p1)) {
    // The attempt is ended before the network modules are shut down, and the window is closed
    // before the main menu opens.
    j->CancelConnect();
    // Closing: a module that fails to close leaves nothing to undo.
    (void)UninitNetLink();
    j->Close();
    Moves().OpenMainMenu();
    return 1;
  }
  // Swaps the list for the address entry. The way back is SelectIpxMode, which Open runs.
  if (type == MWM_BUTTON_CLICKED && id == JoinId::kTcp) {
    j->tcp->SetDown(1);
    j->address->Show();
    j->games->Hide(0);
    JoinTransport = kJoinTcp;
    return 1;
  }
  // The hint gives way before the player's first character.
  if (type == MWM_FOCUS_GAINED && id == JoinId::kAddress && j->addressHint) {
    j->addressHint = false;
    j->address->SetText(nullptr);
    j->address->Invalidate();
    return 1;
  }
  // Other clicks and keys count as handled, though nothing is done with them.
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}
