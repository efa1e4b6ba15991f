// What the Core needs of the game client: the client's receiving function
// for slot 0 and the shared request words the Core sets and the frame
// carries out. The client registers its callback; the default consumes every
// message.
#pragma once

#include "net/net_link.h"

class ClientServices {
 public:
  virtual ~ClientServices() = default;
  // UIMessageCallback, stored on the Core's end of slot 0.
  virtual LinkCallback MessageCallback();
};

ClientServices& Client();
// Installs the real services (not owned); null restores the default.
void RegisterClientServices(ClientServices* services);

// The words the Core and the frame share. A shutdown is requested by
// setting both ShutdownKind and ShutdownRequest; the next frame carries it
// out (kind 2 quit, 3 results screen, 1 and others lobby or title).
// FirstVisitHints are the first-visit hint bits, saved with the Core's part
// of a game. Put back only between the tests.
struct FrameWords {
  u32 ShutdownKind = 0;
  u32 ShutdownRequest = 0;
  u16 FirstVisitHints = 0;
};
extern FrameWords CoreFrameWords;

// A game's autosave: the option (on in a new game) and the request the
// Core's yearly step sets in single player while it is on.
struct AutoSaveWords {
  u32 AutoSaveRequest = 0;
  u32 AutoSaveEnabled = 1;

  bool operator==(const AutoSaveWords&) const = default;
};
extern AutoSaveWords CoreAutoSave;
// A new game's autosave words: the client's game reset and the tests'.
void ResetAutoSave();

extern u32& ShutdownKind;
extern u32& ShutdownRequest;
extern u32& AutoSaveRequest;
extern u32& AutoSaveEnabled;
extern u16& FirstVisitHints;
