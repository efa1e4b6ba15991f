// A seam called or checked while nothing implements it: a build that forgot
// to install it. Stopping, with the seam's name, beats running on with
// screens, cards or players that silently do nothing.
#pragma once

#include <string>

// "<what> (<name>) are not installed: ..." for the player and the log.
std::string MissingSeamText(const char* what, const char* name);
// A call into a missing seam: the text on standard error, then abort.
[[noreturn]] void StopForMissingSeam(const char* what, const char* name);
