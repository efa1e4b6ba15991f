// Built by the test client_screens_reach_no_host with the screens' compile
// line: a shared header is found, a header of the host's is not.
#include "player/player.h"
#include "server/server.h"
