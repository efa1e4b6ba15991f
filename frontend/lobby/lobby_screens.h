// The online lobby on screen: the lobby screen with the chat box, the users
// of the current channel, the hosted games and the first online high scores;
// the channel window that joins a listed channel or enters one by name; and
// the warning dialog that asks a player who still hosts a running game
// whether to end it. Built hidden once with the front end; everything that
// goes to the server goes through the lobby client.
#pragma once

#include <memory>

#include "content/sprite_names.h"
#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class ListBox;
class LobbyChannelWindow;
class LobbyWarningDialog;
class MemManager;
class ScrollBar;
class TextEntry;

namespace LobbyScreenId {
constexpr u16 kLeave = 1;
constexpr u16 kChannel = 101;
constexpr u16 kHighScores = 102;
constexpr u16 kJoin = 104;
constexpr u16 kCreate = 105;
constexpr u16 kChat = 401;
constexpr u16 kUsers = 501;
constexpr u16 kGames = 502;
constexpr u16 kUserScroll = 503;
constexpr u16 kGameScroll = 504;
}  // namespace LobbyScreenId

namespace LobbyChannelId {
constexpr u16 kCancel = 1;
constexpr u16 kJoin = 101;
constexpr u16 kCreate = 102;
constexpr u16 kName = 401;
constexpr u16 kList = 501;
constexpr u16 kScroll = 502;
}  // namespace LobbyChannelId

namespace LobbyWarningId {
constexpr u16 kEndGame = 1;
constexpr u16 kKeepGame = 2;
}  // namespace LobbyWarningId

// The chat colours of the screen's own notices.
constexpr u8 kLobbyNotice = palette::kNoticeText;
constexpr u8 kLobbyFailure = palette::kErrorRed;

class LobbyScreen : public MWin {
 public:
  LobbyScreen(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~LobbyScreen() override;

  // Shows the lobby: on the open link after a game (RETURN), else connects
  // and logs in; a failed connection leaves the title, the main menu closed
  // and the error dialog open.
  void Enter();
  // The user and game lists from the lobby client; the game buttons only in
  // a channel where games are allowed.
  void RefreshLists();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* join = nullptr;
  Button* create = nullptr;
  TextEntry* chat = nullptr;
  ListBox* users = nullptr;
  ListBox* games = nullptr;
  ScrollBar* userScroll = nullptr;
  ScrollBar* gameScroll = nullptr;
  // The two dialogs over the lobby, handed in by the front end that builds
  // all three.
  LobbyChannelWindow* channelWindow = nullptr;
  LobbyWarningDialog* warningDialog = nullptr;

 protected:
  void Forget(MWin* gone) override;

 private:
  void Leave();
  void JoinGame();
  void CreateGame();
  // Hides the lobby for the setup window over the title backdrop.
  void ToSetup();
  std::unique_ptr<BitmapPainter> picture_;
};

class LobbyChannelWindow : public MWin {
 public:
  LobbyChannelWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~LobbyChannelWindow() override;

  // Modal over the lobby screen with the channel list refilled and the name
  // entry empty; nothing when already open.
  void Open();
  void RefreshList();
  void Close();

  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  TextEntry* name = nullptr;
  ListBox* channels = nullptr;
  ScrollBar* scroll = nullptr;
  // The lobby screen under it, handed in by the front end.
  LobbyScreen* lobbyScreen = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (lobbyScreen == gone) lobbyScreen = nullptr;
  }

 private:
  void JoinSelected();
  void EnterNamed();
  std::unique_ptr<BitmapPainter> picture_;
};

class LobbyWarningDialog : public MWin {
 public:
  LobbyWarningDialog(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~LobbyWarningDialog() override;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;

 private:
  std::unique_ptr<BitmapPainter> picture_;
};
