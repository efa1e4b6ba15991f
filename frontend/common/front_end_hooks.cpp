#include "common/front_end_hooks.h"

#include <cstdio>

#include "memory/debug_log.h"

FrontEndHooks FrontEndFlow;

void ReportFrontEndFailure(const char* line) {
  DebugError(line);
  AppendDebugLog(line);
}

void ReportPlayerFileProblem(const char* line) {
  ReportFrontEndFailure(line);
  std::fprintf(stderr, "vendaria: %s\n", line);
}
