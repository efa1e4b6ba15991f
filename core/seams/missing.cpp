#include "seams/missing.h"

#include <cstdio>
#include <cstdlib>

void StopForMissingSeam(const char* what, const char* name) {
  std::fprintf(stderr, "vendaria: %s (%s) not installed: the program cannot run without them\n",
               what, name);
  std::abort();
}
