// Built by the test frontend_screens_reach_no_host with the screens' compile
// line: a shared header and the frame's interface are found, a header of the
// host's is not (the front end's own setup folder does not hide that).
#include "frame/local_host.h"
#include "seams/front_end.h"
#include "setup/setup.h"
