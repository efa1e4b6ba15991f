/*
 * Holds the game mode, the lobby link and the replaceable front-end services, and stores
 * high-score rows.
 */
#include "seams/front_end.h"

u16 GameMode = GameModeKind::kSinglePlayer;
NetLink* LobbyLink = nullptr;

namespace {

FrontEndServices defaultServices;
FrontEndServices* current = &defaultServices;

}  // namespace

void HighScoreEntry::Write(ByteWriter& w) const {
  w.Bytes(companyName, kNameSize);
  w.U32(score);
  w.U16(difficulty);
  w.U16(year);
}

bool HighScoreEntry::Read(ByteReader& r) {
  // The fields must be read in Write's order. The numbers are assigned even when the result is
  // false.
  ReadFixedString(r, companyName, kNameSize);
  score = r.U32();
  difficulty = r.U16();
  year = r.U16();
  return r.ok();
}

FrontEndServices& FrontEnd() {
  return *current;
}

void RegisterFrontEndServices(FrontEndServices* services) {
  current = services ? services : &defaultServices;
}
