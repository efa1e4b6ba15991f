// What the Core needs of the front end and online play: the game mode, the
// local high-score list and the online lobby link. The front end registers
// its implementation; the default keeps no scores and has no lobby.
#pragma once

#include <string>
#include <vector>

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

// A row of the setup window's world or market list: the entry's name, its
// 1-based position in the host's table and whether every active human
// player has it.
struct SetupListRow {
  std::string name;
  u32 position = 0;
  bool common = false;
};
// A list as the setup window shows it: the rows in their order and the
// position of the chosen entry (0: none).
struct SetupListView {
  std::vector<SetupListRow> rows;
  u32 chosen = 0;
};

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
  // The setup window shows the host's world and market lists as given; the
  // choice is the Core's either way, so without a window nothing is shown.
  virtual void ShowSetupLists(const SetupListView& /*worlds*/, const SetupListView& /*markets*/) {}
};

FrontEndServices& FrontEnd();
// Installs the real services (not owned); null restores the default.
void RegisterFrontEndServices(FrontEndServices* services);

// The online lobby's link, null while no lobby connection is open.
extern NetLink* LobbyLink;
