// The transports' settings: ports and addresses that tests and games side by
// side may move. Each is read from the environment when it is needed.
//
//   VENDARIA_TCP_PORT      TCP game port (listen and connect)       5011
//   VENDARIA_TCP_LISTEN    address the TCP host listens on           0.0.0.0
//   VENDARIA_LAN_PORT      UDP port of the LAN game announcements    5011
//   VENDARIA_LAN_BROADCAST where a LAN host announces its game       255.255.255.255
//   VENDARIA_LAN_LISTEN    address the LAN host listens on           0.0.0.0
//   VENDARIA_LAN_GAME_PORT TCP port of a LAN game (0: any free one)  0
//   VENDARIA_LAN_WAIT_MS   how long a joiner gathers announcements   1000
//   VENDARIA_SETUP_TIMEOUT_MS  how long a frame may stay incomplete  30000
//
// Under the headless backend (VENDARIA_BACKEND=headless, every test) the
// addresses default to 127.0.0.1, so nothing a test starts reaches the
// network around the machine.
#pragma once

#include "base/types.h"
#include "platform/socket.h"

namespace netstream {

// A decimal number 0..max from the setting, else the fallback.
u32 SettingNumber(const char* name, u32 fallback, u32 max);
// The setting's address (dotted or a name) with the port; the fallback
// (127.0.0.1 under the headless backend) when unset, 127.0.0.1 when set but
// not resolvable. The game refuses bad settings at start
// (platform::NetSettingsProblem); these readers never fail.
platform::SocketAddress SettingAddress(const char* name, const char* fallback, u16 port);

}  // namespace netstream
