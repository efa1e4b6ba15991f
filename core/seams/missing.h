// A seam called or checked while nothing implements it: a build that forgot
// to install it. Stopping at once, with the seam's name, beats running on
// with screens, cards or players that silently do nothing.
#pragma once

// Writes "vendaria: <what> (<name>) not installed: ..." to standard error
// and aborts.
[[noreturn]] void StopForMissingSeam(const char* what, const char* name);
