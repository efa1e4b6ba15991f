#include "common/front_end_hooks.h"

#include <cstdio>

#include "memory/debug_log.h"

FrontEndHooks FrontEndFlow;

void ReportFrontEndFailure(const char* line) {
  DebugError(line);
  AppendDebugLog(line);
  // A player who started the game from a terminal reads it there too.
  std::fprintf(stderr, "vendaria: %s\n", line);
}

void ReportPlayerFileProblem(const char* line) {
  ReportFrontEndFailure(line);
}
