// Built by the tests client_screens_see_no_<name> with the screens' compile
// line and -DHOST_STATE=<name>, once for each of the host's globals that
// once stood in these shared headers beside the types the screens use: each
// must be unknown there.
#include "market/market.h"
#include "messages/core_records.h"
#include "sim/calendar.h"
#include "world/player_slot.h"
#include "world/unit.h"

const void* const probe = &HOST_STATE;
