/*
 * Runs the in-game menu as one modal window with two sets of buttons: the menu itself and a
 * question that confirms leaving. The field asking decides which set is visible and which text
 * Paint adds, and ShowLeaveQuestion changes field and buttons together. OnMessage turns clicks and
 * Escape into that switch, into another game window, or into a request to retire or quit. Open and
 * Close are a pair around the modal pointer, the two focuses and the pause.
 */
#include "windows/game_menu.h"

#include "controls/button.h"
#include "frame/client_state.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "player/player.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "windows/modal.h"

namespace {

// Rows lie 32 pixels apart from y 40, so row 3 lands at 40 + 32 * 3 = 136. The two answers to the
// question reuse rows 2 and 3, which leaves the space above them for the text painted at y 56 and
// 76.
ButtonSpec MenuButton(u16 id, const char* label, u16 row) {
  return {id,
          label,
          18,
          static_cast<i16>(40 + 32 * row),
          116,
          32,
          &Books.buttons20,
          sprites::buttons20::kMenu,
          sprites::buttons20::kMenuPressed,
          &Font1Def,
          palette::kWhite,
          palette::kWhite,
          palette::kInk};
}

void QuitProgram() {
  // The kind is stored before the request is raised, so the request does not go up beside an
  // earlier kind.
  ShutdownKind = ShutdownKindValue::kQuitProgram;
  ShutdownRequest = 1;
  SendQuitRequest(plrPlayer.index);
}

}  // namespace

GameMenuWindow::GameMenuWindow(MWin* parentWindow, Canvas* target, MemManager*,
                               SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 7;
  SetPosition(265, 134);
  SetSize(254, 200);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kGameMenu;
  flags |= kWinAlwaysPaint;
  paint = &GameMenuWindow::Paint;
  callback = &GameMenuWindow::OnMessage;
  // LobbyLink is read once, here: a link made or lost later does not change the label. The string
  // with "ck" is split because a hex escape takes in all hex digits that follow, and the c would
  // become part of \xFC.
  const ButtonSpec buttons[] = {
      MenuButton(GameMenuButton::kContinue, "Spiel fortsetzen", 0),
      MenuButton(GameMenuButton::kOptions, "Optionen", 1),
      MenuButton(GameMenuButton::kSave, "Spiel speichern", 2),
      MenuButton(GameMenuButton::kMainMenu, LobbyLink ? "Kestrane.Net" : "Hauptmen\xFC", 3),
      MenuButton(GameMenuButton::kQuit, "Ende", 4),
      MenuButton(GameMenuButton::kLeaveConfirmed, "Spiel beenden", 2),
      MenuButton(GameMenuButton::kLeaveCancelled,
                 "Zur\xFC"
                 "ck",
                 3),
  };
  MakeButtons(this, sprites, buttons);
  // Must come after MakeButtons, since it finds the buttons by id; it hides the two answers.
  ShowLeaveQuestion(Leave::kNone);
  Hide(0);
}

void GameMenuWindow::ShowLeaveQuestion(Leave question) {
  asking = question;
  const bool show = question != Leave::kNone;
  if (MWin* confirm = FindChild(this, GameMenuButton::kLeaveConfirmed))
    static_cast<Button*>(confirm)->SetText(question == Leave::kQuitProgram ? "Beenden"
                                                                           : "Spiel beenden");
  // Relies on the ids running without a gap from kContinue to kLeaveCancelled, with the two
  // answers last.
  for (u16 id = GameMenuButton::kContinue; id <= GameMenuButton::kLeaveCancelled; ++id) {
    MWin* b = FindChild(this, id);
    if (!b) continue;
    // Inside the loop this name means "the button belongs to the question". A button is shown when
    // its set is the wanted one: with show true, id 5 appears and id 2 is hidden.
    const bool question = id >= GameMenuButton::kLeaveConfirmed;
    if (question == show)
      b->Show();
    else
      b->Hide(0);
  }
  Invalidate();
}

GameMenuWindow::~GameMenuWindow() {
  DeleteChildren();
}

void GameMenuWindow::Open() {
  if (!hidden()) return;
  // The screen hidden here is not remembered, so Close does not bring it back.
  if (ModalWindow && ModalWindow != this) ModalWindow->Hide(1);
  RaiseWindow(this);
  Show();
  LockMouseFocus();
  SetKeyboardFocus();
  ModalWindow = this;
  pause_.Hold(this);
}

void GameMenuWindow::Close() {
  if (hidden()) return;
  // Puts the five menu buttons back for the next opening. It also clears asking, so a caller that
  // needs the answer has to read it before closing.
  ShowLeaveQuestion(Leave::kNone);
  Hide(1);
  MWin::ClearKeyboardFocus();
  UnlockMouseFocus();
  ModalWindow = nullptr;
  pause_.Release();
}

void GameMenuWindow::Paint(MWin* window) {
  auto* m = static_cast<GameMenuWindow*>(window);
  MWin::DefaultPaint(m);
  DrawShadowText(m, m->font, &Font1Def, 16, 17, "Vendaria", palette::kWhite, palette::kInk);
  if (m->asking != Leave::kNone) {
    DrawShadowText(
        m, m->font, &Font1Def, 24, 56,
        m->asking == Leave::kQuitProgram ? "Das Programm endet." : "Das laufende Spiel endet.",
        palette::kWhite, palette::kInk);
    DrawShadowText(m, m->font, &Font1Def, 24, 76, "Wirklich beenden?", palette::kWhite,
                   palette::kInk);
  }
  m->InvalidateTree(0);
}

u32 GameMenuWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* m = static_cast<GameMenuWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) {
    // Other keys are taken without effect. Escape goes back one level: from the question to the
    // menu, from the menu to the game.
    if ((p1 & 0xFFFF) != KEY_ESCAPE) return 1;
    if (m->asking != Leave::kNone)
      m->ShowLeaveQuestion(Leave::kNone);
    else
      m->Close();
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  switch (MessageId(message)) {
    case GameMenuButton::kContinue:
      m->Close();
      break;
    case GameMenuButton::kOptions:
      // Closed first because Close clears the keyboard focus and ModalWindow, which would undo
      // what a window opened before it had set.
      m->Close();
      Screens().OpenGameWindow(GameWindow::kOptions);
      break;
    case GameMenuButton::kSave:
      // Saving is for single player only; elsewhere the player is told so.
      m->Close();
      if (GameMode == GameModeKind::kSinglePlayer)
        Screens().OpenGameWindow(GameWindow::kSaveGame);
      else
        Screens().AddNoticeLine(kNoNetworkSaveText);
      break;
    case GameMenuButton::kMainMenu:
      m->ShowLeaveQuestion(Leave::kToMainMenu);
      break;
    case GameMenuButton::kLeaveCancelled:
      m->ShowLeaveQuestion(Leave::kNone);
      break;
    case GameMenuButton::kLeaveConfirmed:
      // Tested before Close, which resets asking to kNone.
      if (m->asking == Leave::kQuitProgram) {
        m->Close();
        QuitProgram();
        break;
      }
      m->Close();
      SendRetireRequest(plrPlayer.index);
      break;
    case GameMenuButton::kQuit:
      // A joined player leaves a game that others play on: asked once more.
      if (GameMode == GameModeKind::kJoined) {
        m->ShowLeaveQuestion(Leave::kQuitProgram);
        break;
      }
      m->Close();
      QuitProgram();
      break;
    default:
      break;
  }
  return 1;
}
