// Built by the test frontend_screens_build_on_shared_headers with the
// screens' compile line, beside host_header_probe.cpp: the line itself is
// sound.
#include "frame/client_state.h"
#include "frame/local_core.h"
#include "frame/local_host.h"
#include "lobby/lobby_client.h"
#include "messages/core_msg_ids.h"
#include "player/player.h"
#include "seams/front_end.h"
#include "setup/setup_window.h"
