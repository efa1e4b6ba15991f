/*
 * Builds and drives the lobby's three windows: the main lobby screen, the channel picker opened
 * over it, and the warning shown while this process runs a game. The screens keep no lobby data of
 * their own: they fill lists and draw chat and scores from the shared lobby client, and their
 * message handlers turn clicks and typed lines into its send calls. Enter() starts or resumes a
 * lobby visit, Leave() ends it, and joining or creating a game hides the screen but leaves the
 * lobby link open, so the next Enter() takes the returning path. Actions pass two gates first, one
 * for a game hosted here and one for a lost server.
 */
#include "lobby/lobby_screens.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "canvas/canvas.h"
#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "controls/text_entry.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/game_link.h"
#include "frame/local_core.h"
#include "frame/local_host.h"
#include "image/bitmap.h"
#include "lobby/lobby_client.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "pick/prefs.h"
#include "seams/front_end.h"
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

constexpr u8 kText = palette::kWhite;
constexpr u8 kShadow = palette::kInk;
constexpr u32 kChatEntryLength = 255;
constexpr u32 kChannelEntryLength = 39;
// The best online scores, in the banner right of the title; the high-score
// window shows the whole table.
constexpr u32 kScoresShown = 5;
// The banner text runs from x 482 to 632, which stays inside the 640 pixel wide window.
constexpr i16 kScoresLeft = 482;
constexpr u16 kScoresWidth = 150;
constexpr const char* kSeparator = "*******************************************************";

// The order matters: the screen's constructor picks the join and create buttons out of the built
// row by index, 3 and 4, so that RefreshLists() can show or hide them. A button inserted before
// them shifts those indexes.
const ButtonSpec kLobbyButtons[] = {
    {LobbyScreenId::kChannel, "Channel", 14, 130, 124, 24, &Books.buttons00,
     sprites::buttons00::kFrame, sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk, &Books.backgrounds, sprites::backgrounds::kMainMenu},
    {LobbyScreenId::kHighScores, "High Scores", 14, 417, 124, 24, &Books.buttons00,
     sprites::buttons00::kFrame, sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk, &Books.backgrounds, sprites::backgrounds::kMainMenu},
    {LobbyScreenId::kLeave, "Beenden", 14, 442, 124, 24, &Books.buttons00,
     sprites::buttons00::kFrame, sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk, &Books.backgrounds, sprites::backgrounds::kMainMenu},
    {LobbyScreenId::kJoin, "Teilnehmen", 501, 417, 124, 24, &Books.buttons00,
     sprites::buttons00::kFrame, sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk, &Books.backgrounds, sprites::backgrounds::kMainMenu},
    {LobbyScreenId::kCreate, "Erstellen", 501, 442, 124, 24, &Books.buttons00,
     sprites::buttons00::kFrame, sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk, &Books.backgrounds, sprites::backgrounds::kMainMenu},
};

// Create shares its handler with Enter in the name field, and Join shares its handler with a
// selection in the list, so both ways behave alike.
const ButtonSpec kChannelButtons[] = {
    {LobbyChannelId::kJoin, "Teilnehmen", 11, 14, 116, 32, &Books.buttons20,
     sprites::buttons20::kMenu, sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk},
    {LobbyChannelId::kCreate, "Erstellen", 11, 58, 116, 32, &Books.buttons20,
     sprites::buttons20::kMenu, sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk},
    {LobbyChannelId::kCancel, "Abbruch", 11, 150, 116, 32, &Books.buttons20,
     sprites::buttons20::kMenu, sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite,
     palette::kWhite, palette::kInk},
};

const ButtonSpec kWarningButtons[] = {
    {LobbyWarningId::kEndGame, "I'm a jerk", 50, 130, 180, 24, &Books.buttons00,
     sprites::buttons00::kWarningFrame, sprites::buttons00::kWarningFramePressed, &Font1Def,
     palette::kWhite, palette::kWhite, palette::kInk, &Books.backgrounds,
     sprites::backgrounds::kMainMenu},
    {LobbyWarningId::kKeepGame, "I'm a nice guy", 50, 159, 180, 24, &Books.buttons00,
     sprites::buttons00::kWarningFrame, sprites::buttons00::kWarningFramePressed, &Font1Def,
     palette::kWhite, palette::kWhite, palette::kInk, &Books.backgrounds,
     sprites::backgrounds::kMainMenu},
};

// Copies the parent's canvas, so the parent's own canvas must be set before this is called; the
// constructors here assign it first for that reason.
ListBox* MakeList(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 id, i16 x, i16 y,
                  i16 w, i16 h, i16 lineHeight) {
  auto* l = new ListBox(parent, memory, sprites, id);
  l->canvas = parent->canvas;
  l->SetPosition(x, y);
  l->SetSize(w, h);
  l->SetLineHeight(lineHeight);
  l->SetFont(&Font2Def);
  l->SetTextColors(kText, palette::kPurple);
  return l;
}

// A scroll bar's arrows, up, pressed, down and pressed, lie in a row from its
// first in both books the lobby takes them from.
static_assert(sprites::buttons1::kScrollUpPressed == sprites::buttons1::kScrollUp + 1 &&
              sprites::buttons1::kScrollDown == sprites::buttons1::kScrollUp + 2 &&
              sprites::buttons1::kScrollDownPressed == sprites::buttons1::kScrollUp + 3);
static_assert(sprites::buttons20::kScrollUpPressed == sprites::buttons20::kScrollUp + 1 &&
              sprites::buttons20::kScrollDown == sprites::buttons20::kScrollUp + 2 &&
              sprites::buttons20::kScrollDownPressed == sprites::buttons20::kScrollUp + 3);
// Makes the bar a sibling of the list, on the same parent and canvas, and attaches it to the list.
// The caller passes just the first arrow's sprite, as the other three are counted up from it; with
// no sprite book loaded the bar gets no sprites at all.
ScrollBar* MakeScrollBar(ListBox* list, SpriteManager* sprites, u16 id, i16 x, i16 y, i16 h,
                         u16 book, u16 firstArrow) {
  auto* s = new ScrollBar(list->parent, sprites, id);
  s->canvas = list->canvas;
  s->SetPosition(x, y);
  s->SetSize(16, h);
  if (book != kNoSprite)
    s->SetSprites(static_cast<u8>(book), firstArrow, static_cast<u16>(firstArrow + 1),
                  static_cast<u16>(firstArrow + 2), static_cast<u16>(firstArrow + 3), 0);
  list->AttachScrollBar(s);
  return s;
}

void ShowIf(MWin* w, bool shown) {
  if (shown)
    w->Show();
  else
    w->Hide(0);
}

// While this process runs a Core, leaving, joining or creating first asks
// whether to end that game.
bool WarnWhileHosting(LobbyWarningDialog* warning) {
  // True means the caller must stop, even when there is no dialog to open. The dialog does not
  // resume the interrupted action: after ending the game the player has to press the button again.
  if (!LocalCoreRuns()) return false;
  if (warning) OpenModalWindow(warning);
  return true;
}

// With the server gone, what needs it says so instead of acting.
bool RefuseWhileLost() {
  // True means the caller must drop the action; the reason has then already been printed to the
  // chat box.
  if (!lobby::Lobby.Lost()) return false;
  lobby::Lobby.PrintLine(kLobbyFailure, "No connection to the lobby server; press Beenden.");
  return true;
}

}  // namespace

// Left edge of the chat lines and also the start of the width they are broken to, so drawing and
// line breaking have to use the same value.
constexpr i16 kChatLeft = 153;

// Builds the screen hidden, with all its controls, and hands the chat box's measurements to the
// lobby client. Nothing is connected until Enter().
LobbyScreen::LobbyScreen(MWin* parentWindow, Canvas* target, MemManager* memory,
                         SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  // Set before any child is made, since the lists and scroll bars copy the canvas from their
  // parent.
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 4;
  SetPosition(0, 0);
  SetSize(640, 480);
  picture_ = LoadWindowPicture(this, "quorvel.tga");
  // New chat lines and list changes show without a click.
  flags |= kWinAlwaysPaint;
  paint = &LobbyScreen::Paint;
  callback = &LobbyScreen::OnMessage;
  Button* made[5] = {};
  MakeButtons(this, sprites, kLobbyButtons, made);
  join = made[3];
  create = made[4];
  chat = MakeEntry(this, memory, sprites, LobbyScreenId::kChat, 150, 448, 340, 13, &Font2Def, kText,
                   2);
  chat->SetMaxLength(kChatEntryLength);
  // Chat lines end where the entry's text does.
  lobby::Lobby.chatWidth = 150 + 340 - 2 - kChatLeft;
  // The client breaks chat lines with this screen's font, against a width of 150 + 340 - 2 - 153 =
  // 335 pixels. If the font cannot be prepared, 0 is returned, which fits any width, so the
  // character limit alone breaks the line. The function holds this screen's pointer and must not
  // outlive it.
  lobby::Lobby.measureChat = [this](std::string_view text) -> u32 {
    if (!PrepareFont(this, font, &Font2Def)) return 0;
    return font.QueryStringWidth(text.data(), static_cast<u16>(text.size()));
  };
  users = MakeList(this, memory, sprites, LobbyScreenId::kUsers, 14, 160, 124, 253, 15);
  games = MakeList(this, memory, sprites, LobbyScreenId::kGames, 501, 160, 124, 253, 15);
  // The bar lies over the right edge of the full list: 14 + 124 - 16 = 122. When the client
  // narrows the list to 108 pixels, the list ends at 14 + 108 = 122, just where the bar begins.
  // The game list works the same way, with 501 + 108 = 609.
  userScroll = MakeScrollBar(users, sprites, LobbyScreenId::kUserScroll, 122, 160, 242,
                             Books.buttons1, sprites::buttons1::kScrollUp);
  gameScroll = MakeScrollBar(games, sprites, LobbyScreenId::kGameScroll, 609, 160, 242,
                             Books.buttons1, sprites::buttons1::kScrollUp);
  Hide(0);
}

// The lobby client is global and lives on after the screen, so the measuring function that
// captured this screen is removed before anything else goes.
LobbyScreen::~LobbyScreen() {
  lobby::Lobby.measureChat = nullptr;
  bitmapPainter = nullptr;
  DeleteChildren();
}

// Takes one of three paths: an open link means the player comes back from a game, a failed
// connection goes back to the title with an error dialog, and a new connection logs in. The chat
// is cleared first, so the lines printed on the way stay readable.
void LobbyScreen::Enter() {
  lobby::LobbyClient& client = lobby::Lobby;
  client.ClearChat();
  chat->SetText(nullptr);
  // The link stays set after the server has gone, so an open link alone does not prove that RETURN
  // can be sent; Lost() decides that.
  if (LobbyLink) {
    client.PrintLine(kLobbyNotice, "Returning from game ...");
    if (client.Lost())
      client.PrintLost();
    else
      client.SendReturn();
  } else if (client.Connect() != 0) {
    // The dialog names the address tried; the log adds the settings.
    ReportFrontEndFailure(client.LastError().c_str());
    // Closing: a module that fails to close leaves nothing to undo.
    (void)UninitNetLink();
    // The title comes up before the dialog, and the early return skips Show(), so the lobby screen
    // does not appear without a server.
    Moves().ShowTitleWithoutMenu();
    OpenErrorDialog(ErrorKind::kLobbyUnreachable, client.LastAddress().c_str());
    return;
  } else {
    // Both senders need an open link, which the successful Connect() just gave; the login goes out
    // ahead of the score request.
    client.SendLogin();
    client.RequestHighScores();
  }
  // An earlier visit may have left the lists narrowed and their bars shown. The fill returns
  // before it sizes anything when there are no records, so the wide, barless state has to be
  // restored here; RefreshLists() narrows the lists again from 17 records on.
  for (ListBox* list : {users, games}) list->SetSize(124, 253);
  userScroll->Hide(0);
  gameScroll->Hide(0);
  RefreshLists();
  Show();
  chat->SetKeyboardFocus();
  InvalidateTree(0);
}

// Rereads both lists and decides whether games may be joined or created in the current channel.
void LobbyScreen::RefreshLists() {
  lobby::Lobby.FillUserList(users, userScroll);
  lobby::Lobby.FillGameList(games, gameScroll);
  // No channel yet (kNoId) allows nothing.
  const u16 channel = lobby::Lobby.ChannelId();
  // The permission is a bit of the channel id itself. The test for kNoId has to come along with
  // it, because the bits of that marker say nothing about a channel.
  const bool gamesAllowed = channel != lobby::kNoId && (channel & lobby::kChannelGamesAllowed);
  ShowIf(join, gamesAllowed);
  ShowIf(create, gamesAllowed);
  InvalidateTree(0);
}

// Drops the screen's pointer to a window that is going away. The argument is just compared, not
// dereferenced, and the null checks before each use then turn the missing window into no action.
void LobbyScreen::Forget(MWin* gone) {
  if (channelWindow == gone) channelWindow = nullptr;
  if (warningDialog == gone) warningDialog = nullptr;
}

// Disconnect() runs before the network link is shut down, because it still logs off over the open
// connection.
void LobbyScreen::Leave() {
  if (WarnWhileHosting(warningDialog)) return;
  lobby::Lobby.Disconnect();
  // Closing: a module that fails to close leaves nothing to undo.
  (void)UninitNetLink();
  Hide(1);
  Moves().ShowTitleWithMainMenu();
}

// Hides the lobby without disconnecting, so the end of the game can lead back here over the same
// link.
void LobbyScreen::ToSetup() {
  Hide(1);
  Moves().ShowTitleWithoutMenu();
}

// Checks run from the cheapest to the one with side effects: hosted game, selection, record,
// progress flag, then the connection. The lobby server hears of the join last, once the game's
// server has been reached.
void LobbyScreen::JoinGame() {
  lobby::LobbyClient& client = lobby::Lobby;
  if (WarnWhileHosting(warningDialog)) return;
  const ListItem* line = games->GetSelectedItem();
  if (!line) {
    client.PrintLine(kLobbyNotice, "You must select a game to join");
    return;
  }
  // The list line carries the record's id, not the record. The game may have left the records
  // since the line was drawn, in which case the lookup gives null and the click does nothing.
  const lobby::LobbyGameRecord* game = client.FindGame(static_cast<u16>(line->data));
  if (!game) return;
  if (game->flags & lobby::kGameInProgress) {
    client.PrintLine(kLobbyNotice, "Game is in progress, cannot join.");
    return;
  }
  GameMode = GameModeKind::kJoined;
  const u32 a = game->address;
  std::snprintf(ServerAddress, sizeof ServerAddress, "%u.%u.%u.%u", (a >> 24) & 0xFF,
                (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
  JoinTransport = kJoinTcp;
  client.PrintLine(kLobbyNotice, "Joining Game ...");
  // The TCP transport was loaded on the way into the lobby.
  if (StartClientLink() != 0) {
    DebugMessage("Error - client could not connect to server");
    client.PrintLine(kLobbyFailure, "Could not connect to game");
    return;
  }
  // Sent after the client link is up, so a failed connection does not make the lobby count the
  // player in a game never entered.
  client.SendJoinGame(game->id);
  ToSetup();
  Moves().OpenSetupWindow();
  client.PrintLine(kLobbyNotice, kSeparator);
}

// Announces the game to the lobby, switches to host mode and starts the local server under the
// name the lobby knows, then moves on to the setup window. The lobby link stays open throughout.
void LobbyScreen::CreateGame() {
  lobby::LobbyClient& client = lobby::Lobby;
  if (WarnWhileHosting(warningDialog)) return;
  client.PrintLine(kLobbyNotice, "Creating Game ...");
  client.SendCreateGame();
  Hide(1);
  GameMode = GameModeKind::kHost;
  // Must run while the lobby link is open: the client then gives the login's name, by which the
  // lobby matches the results to the player, and otherwise the name from the preferences.
  NetSetGameName(client.CompanyNameToPlay(PrefsCompanyName).c_str());
  DebugMessage("Calling LinkStartup (Starting the server)");
  if (LinkStartup() != 0) DebugError("The server cannot be started.");
  Moves().CommitPickSetup();
  Moves().ShowTitleWithoutMenu();
  Moves().OpenSetupWindow();
  client.PrintLine(kLobbyNotice, kSeparator);
}

void LobbyScreen::Paint(MWin* window) {
  auto* w = static_cast<LobbyScreen*>(window);
  // The screen beside and below the window holds nothing; what the title
  // or a game left there goes.
  if (Canvas* c = w->canvas) {
    // The last pixel's coordinates, as FillRect takes inclusive corners, while the painted hint
    // gets the corner one past them. On an 800 by 600 canvas the side strip is filled from x 640
    // to 799 and hinted as 640 to 800.
    const i16 right = static_cast<i16>(c->QueryWidth() - 1);
    const i16 bottom = static_cast<i16>(c->QueryHeight() - 1);
    c->SetColor(palette::kBlack);
    if (right >= w->width) {
      c->FillRect(w->width, 0, right, bottom);
      MWin::HintPainted(w->width, 0, right + 1, bottom + 1);
    }
    if (bottom >= w->height) {
      c->FillRect(0, w->height, right, bottom);
      MWin::HintPainted(0, w->height, right + 1, bottom + 1);
    }
  }
  // Painted before the texts, which would otherwise be covered by the window's own picture and
  // controls.
  MWin::DefaultPaint(w);
  const lobby::LobbyClient& client = lobby::Lobby;
  if (PrepareFont(w, w->font, &Font2Def)) {
    const auto& lines = client.ChatLines();
    // Lines are 11 pixels apart, so the last of the 24 starts at 168 + 11 * 23 = 421, above the
    // chat entry at 448.
    for (int i = 0; i < lobby::kChatLineCount; ++i)
      DrawShadowText(w, w->font, &Font2Def, kChatLeft, static_cast<i16>(168 + 11 * i),
                     lines[i].text, lines[i].colour, kShadow);
    const std::string channel(client.ChannelName());
    DrawShadowText(w, w->font, &Font2Def, 153, 136, channel.c_str(), kText, kShadow);
    DrawShadowText(w, w->font, &Font2Def, 540, 136, "Games", kText, kShadow);
    // Inside the window, each line cut to the banner's width; the
    // placeholders of a table not yet received are numbered blank lines.
    DrawShadowText(w, w->font, &Font2Def, kScoresLeft, 10, "High Scores", kText, kShadow);
    // Counts the rows drawn, apart from the table index: an unused slot takes no row, but the rank
    // shown is still the slot's. With slot 0 unused, slot 1 is drawn in the first row as "2." and
    // its name.
    int drawn = 0;
    const lobby::HighScoreTable& scores = client.HighScores();
    for (u32 i = 0; i < lobby::kHighScoreCount && drawn < static_cast<int>(kScoresShown); ++i) {
      if (std::strcmp(scores[i].name, lobby::kUnusedName) == 0) continue;
      char text[48];
      // The buffer bounds the text in characters first; the next call then trims it to the
      // banner's width in pixels.
      std::snprintf(text, sizeof text, "%u. %s", i + 1, scores[i].name);
      FitText(w->font, text, sizeof text, kScoresWidth);
      DrawShadowText(w, w->font, &Font2Def, kScoresLeft, static_cast<i16>(26 + 13 * drawn), text,
                     kText, kShadow);
      ++drawn;
    }
  }
  // Invalidating at the end of its own painting keeps the screen repainting, which is how new chat
  // lines and scores show up without any message to this window.
  w->InvalidateTree(0);
}

// Returns 1 for what it handled and 0 for the rest. Clicks on an id without a case still count as
// handled.
u32 LobbyScreen::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* w = static_cast<LobbyScreen*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  if (type == MWM_EDIT_ENTER && id == LobbyScreenId::kChat) {
    if (lobby::Lobby.Lost()) {
      // The line stays in the entry for a later try.
      if (*w->chat->GetText())
        lobby::Lobby.PrintLine(kLobbyFailure, "Not sent: no connection to the lobby server.");
      return 1;
    }
    // The text is sent before the entry is cleared, as the call reads it straight from the entry.
    lobby::Lobby.SendChat(w->chat->GetText());
    w->chat->SetText(nullptr);
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  // Leaving is exempt, or a player whose server has gone could not get out of the lobby.
  if (id != LobbyScreenId::kLeave && RefuseWhileLost()) return 1;
  switch (id) {
    case LobbyScreenId::kLeave:
      w->Leave();
      break;
    case LobbyScreenId::kChannel:
      if (w->channelWindow) w->channelWindow->Open();
      break;
    case LobbyScreenId::kHighScores:
      Moves().OpenHighScores(1);
      break;
    case LobbyScreenId::kJoin:
      w->JoinGame();
      break;
    case LobbyScreenId::kCreate:
      w->CreateGame();
      break;
    default:
      break;
  }
  return 1;
}

// Builds the picker hidden and centred across the screen: 98 + 444 + 98 = 640. Its list is filled
// at each opening, not here.
LobbyChannelWindow::LobbyChannelWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                                       SpriteManager* sprites)
    : MWin(parentWindow) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(98, 179);
  SetSize(444, 202);
  if (Books.backgrounds != kNoSprite)
    SetTiledBackground(Books.backgrounds, sprites::backgrounds::kTexture);
  picture_ = LoadWindowPicture(this, "quorchan.tga", 255);
  // The lobby screen under it repaints every frame.
  flags |= kWinAlwaysPaint;
  paint = &PaintWindowAndTree;
  callback = &LobbyChannelWindow::OnMessage;
  MakeButtons(this, sprites, kChannelButtons);
  name =
      MakeEntry(this, memory, sprites, LobbyChannelId::kName, 15, 96, 108, 14, &Font2Def, kText, 2);
  name->SetMaxLength(kChannelEntryLength);
  // Here the bar stands beside the list instead of over it, at 150 + 259 = 409, so the list keeps
  // its width whether or not there is much to scroll.
  channels = MakeList(this, memory, sprites, LobbyChannelId::kList, 150, 34, 259, 148, 14);
  scroll = MakeScrollBar(channels, sprites, LobbyChannelId::kScroll, 409, 34, 150, Books.buttons20,
                         sprites::buttons20::kScrollUp);
  Hide(0);
}

LobbyChannelWindow::~LobbyChannelWindow() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

// Does nothing when already shown, so the window is not made modal twice; that test comes first
// and also keeps the lost-server line from being printed then. The list is refilled before the
// window appears.
void LobbyChannelWindow::Open() {
  if (!hidden() || RefuseWhileLost()) return;
  RefreshList();
  name->SetText(nullptr);
  OpenModalWindow(this);
  // Typing goes to the name at once.
  name->SetKeyboardFocus();
}

// The channel fill is not given a scroll bar, unlike the user and game fills, so the bar is
// brought up to date here.
void LobbyChannelWindow::RefreshList() {
  lobby::Lobby.FillChannelList(channels);
  channels->UpdateScrollBar();
  InvalidateTree(0);
}

// Gives the keyboard back to the chat entry, but not when the lobby screen is absent or hidden.
void LobbyChannelWindow::Close() {
  CloseModalWindow(this);
  LobbyScreen* screen = lobbyScreen;
  if (screen && !screen->hidden()) screen->chat->SetKeyboardFocus();
}

// With the server gone the window closes, which uncovers the chat box where the reason was
// printed. With nothing selected it stays open.
void LobbyChannelWindow::JoinSelected() {
  const ListItem* line = channels->GetSelectedItem();
  if (RefuseWhileLost()) {
    Close();
    return;
  }
  if (!line) return;
  lobby::Lobby.SendJoinChannel(static_cast<u16>(line->data));
  Close();
}

void LobbyChannelWindow::EnterNamed() {
  // A copy of the entry's text, so it does not depend on the entry, which is cleared further down.
  // An empty name leaves the window open.
  std::string text = name->GetText();
  if (RefuseWhileLost()) {
    Close();
    return;
  }
  if (text.empty()) return;
  lobby::Lobby.SendEnterChannel(text);
  name->SetText(nullptr);
  Close();
}

// Selecting a list line joins that channel at once, without the button. Escape is tested ahead of
// the last line, which reports other typed characters as handled so that they go no further.
u32 LobbyChannelWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<LobbyChannelWindow*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  if (type == MWM_LIST_SELECT && id == LobbyChannelId::kList) {
    w->JoinSelected();
    return 0;
  }
  if (type == MWM_EDIT_ENTER && id == LobbyChannelId::kName) {
    w->EnterNamed();
    return 1;
  }
  if (IsEscape(message, p1)) {
    w->Close();
    return 1;
  }
  if (type == MWM_BUTTON_CLICKED) {
    if (id == LobbyChannelId::kJoin) w->JoinSelected();
    if (id == LobbyChannelId::kCreate) w->EnterNamed();
    if (id == LobbyChannelId::kCancel) w->Close();
    return 1;
  }
  return type == MWM_CHAR ? 1 : 0;
}

LobbyWarningDialog::LobbyWarningDialog(MWin* parentWindow, Canvas* target, MemManager*,
                                       SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(180, 160);
  SetSize(280, 200);
  if (Books.backgrounds != kNoSprite)
    SetTiledBackground(Books.backgrounds, sprites::backgrounds::kTexture);
  picture_ = LoadWindowPicture(this, "warning.pcx", 255);
  paint = &LobbyWarningDialog::Paint;
  callback = &LobbyWarningDialog::OnMessage;
  MakeButtons(this, sprites, kWarningButtons);
  Hide(0);
}

LobbyWarningDialog::~LobbyWarningDialog() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

// The four lines start at y 54, 69, 84 and 99, which keeps them above the first button at 130.
void LobbyWarningDialog::Paint(MWin* window) {
  auto* w = static_cast<LobbyWarningDialog*>(window);
  MWin::DefaultPaint(w);
  const char* lines[] = {"You are the server of a game", "that is still in progress. If",
                         "you continue, you will be", "ending their game."};
  for (int i = 0; i < 4; ++i)
    DrawShadowText(w, w->font, &Font1Def, 27, static_cast<i16>(54 + 15 * i), lines[i], kText,
                   palette::kBlack);
  w->InvalidateTree(0);
}

// Ending the game happens before the dialog closes, and neither answer carries on with the leave,
// join or create that opened it. Escape counts as keeping the game, so the destructive choice
// needs a click.
u32 LobbyWarningDialog::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<LobbyWarningDialog*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  if (type == MWM_BUTTON_CLICKED && id == LobbyWarningId::kEndGame) {
    EndHostedGame();
    CloseModalWindow(w);
    return 1;
  }
  if ((type == MWM_BUTTON_CLICKED && id == LobbyWarningId::kKeepGame) || IsEscape(message, p1)) {
    CloseModalWindow(w);
    return 1;
  }
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}
