/*
 * Words the message for a seam nobody installed and ends the process with it.
 */
#include "seams/missing.h"

#include <cstdio>
#include <cstdlib>

std::string MissingSeamText(const char* what, const char* name) {
  return std::string(what) + " (" + name +
         ") are not installed: this build of the game is incomplete and cannot run";
}

void StopForMissingSeam(const char* what, const char* name) {
  std::fprintf(stderr, "vendaria: %s\n", MissingSeamText(what, name).c_str());
  // No destructors or exit handlers run.
  std::abort();
}
