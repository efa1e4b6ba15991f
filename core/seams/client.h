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

// A shutdown is requested by setting both; the next frame carries it out
// (kind 2 quit, 3 results screen, 1 and others lobby or title).
extern u32 ShutdownKind;
extern u32 ShutdownRequest;
// Set by the Core's yearly step in single player when AutoSaveEnabled is set.
extern u32 AutoSaveRequest;
extern u32 AutoSaveEnabled;
// First-visit hint bits, saved with the Core's part of a game.
extern u16 FirstVisitHints;
