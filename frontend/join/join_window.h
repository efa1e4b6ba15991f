// The join window: the games the transports found on the local network, or
// a host name or address typed for TCP/IP. "Verbinden" starts the client
// link's connection and the frame goes on; once it stands the setup window
// opens. "Abbruch" ends a connection under way at once. A host that cannot
// be reached is named in the window, which stays open for another try.
#pragma once

#include <memory>
#include <string>

#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class ListBox;
class MemManager;
class TextEntry;

namespace JoinId {
constexpr u16 kConnect = 0;
constexpr u16 kCancel = 1;
constexpr u16 kAddress = 2;
constexpr u16 kTcp = 12;
constexpr u16 kGames = 1;
}  // namespace JoinId

constexpr std::size_t kGameListCopySize = 60;

class JoinWindow : public MWin {
 public:
  JoinWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~JoinWindow() override;

  void SelectIpxMode();
  void Open();
  void Close();
  // Rebuilds the list when the first bytes of the transports' game list
  // changed; called by the frame while the window is open.
  void UpdateServerList();
  // Each frame while open: the list, then the connection under way.
  void Poll();
  bool Connecting() const { return connecting_; }
  // The window's two lines about the connection ("" when none).
  std::string Status() const { return status_.empty() ? status_ : status_ + " " + detail_; }

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* tcp = nullptr;
  TextEntry* address = nullptr;
  ListBox* games = nullptr;
  u32 polling = 0;
  // The address entry still shows its hint, which the first focus clears.
  bool addressHint = false;
  u8 listCopy[kGameListCopySize] = {};

 private:
  void Connect();
  void Connected();
  void Unreachable();
  void CancelConnect();
  std::unique_ptr<BitmapPainter> picture_;
  bool connecting_ = false;
  std::string target_;  // what the player chose, as the window names it
  std::string status_;
  std::string detail_;
};
