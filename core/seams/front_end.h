// What the Core needs of the front end and online play: the game mode, the
// local high-score list and the online lobby link. The front end registers
// its implementation; the default keeps no scores and has no lobby.
#pragma once

#include "base/bytes.h"
#include "net/net_link.h"
#include "world/world.h"

// GameMode
namespace GameModeKind {
constexpr u16 kSinglePlayer = 0;
constexpr u16 kHost = 1;
constexpr u16 kJoined = 2;
constexpr u16 kOnline = 3;
}  // namespace GameModeKind
extern u16 GameMode;

class ListBox;

struct HighScoreEntry {
  char companyName[kNameSize] = {};
  u32 score = 0;
  u16 difficulty = 0;
  u16 year = 0;

  void Write(ByteWriter& w) const;
  bool Read(ByteReader& r);
};
constexpr std::size_t kHighScoreEntrySize = kNameSize + 4 + 2 + 2;
static_assert(kHighScoreEntrySize == 40);

class FrontEndServices {
 public:
  virtual ~FrontEndServices() = default;
  // HighScoreList::Insert on LocalHighScores (a score of 0 is refused).
  virtual void InsertHighScore(const HighScoreEntry&) {}
  // LobbyClient senders; used only while LobbyLink is set.
  virtual void SendHighScore(const HighScoreEntry&) {}
  virtual void SendGameStarted() {}
  virtual void SendGameClosed() {}
  virtual void AnnounceExternalStart(u16) {}
  virtual void AnnounceExternalEnd(u16) {}
  // The setup window's world and market lists; null while it is not open.
  virtual ListBox* SetupWorldList() { return nullptr; }
  virtual ListBox* SetupMarketList() { return nullptr; }
};

FrontEndServices& FrontEnd();
// Installs the real services (not owned); null restores the default.
void RegisterFrontEndServices(FrontEndServices* services);

// The online lobby's link, null while no lobby connection is open.
extern NetLink* LobbyLink;
