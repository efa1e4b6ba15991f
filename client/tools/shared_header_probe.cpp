// Built by the test client_screens_build_on_shared_headers with the screens'
// compile line, beside host_header_probe.cpp: the line itself is sound.
#include "messages/core_msg_sizes.h"
#include "player/player.h"
#include "sim/calendar.h"
#include "world/region_record.h"
