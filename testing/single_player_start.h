// Starts a single-player game as the setup window starts one: the local link,
// the local slot's record, slots 1..computers computer players and the rest
// closed, then "ready"; frames run until the main screen stands.
#pragma once

#include "frame/client_state.h"
#include "frame/game_link.h"
#include "player/player.h"
#include "seams/front_end.h"
#include "world/player_slot.h"

// `frame` runs one frame, at most `frames` of them. False when the link did
// not start or the main screen did not come up.
template <typename Frame>
bool StartSinglePlayerGame(u32 computers, Frame frame, int frames = 20) {
  GameMode = GameModeKind::kSinglePlayer;
  if (LinkStartup() != 0) return false;
  PlayerSlot table[kCompanySlots];
  for (u32 s = 0; s < kCompanySlots; ++s) table[s] = ClientPlayerSlots[s];
  for (u8 s = 1; s < kCompanySlots; ++s) {
    table[s].flags = s <= computers ? PlayerSlotFlag::kComputer : PlayerSlotFlag::kClosed;
    plrPlayer.SendSlotType(s, table);
  }
  CopyName(table[0].companyName, kNameSize, "Kesselwerk Nord");
  table[0].colour = 2;
  table[0].specialisation = 0;
  plrPlayer.SendSlot(table);
  plrPlayer.SendVersionReport();
  plrPlayer.SendStartGameReady();
  for (int i = 0; i < frames && CurrentScreen != Screen::kMain; ++i) frame();
  return CurrentScreen == Screen::kMain;
}
