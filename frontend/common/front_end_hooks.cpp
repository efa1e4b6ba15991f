#include "common/front_end_hooks.h"

#include "memory/debug_log.h"

FrontEndHooks FrontEndFlow;

void ReportFrontEndFailure(const char* line) {
  DebugError(line);
  AppendDebugLog(line);
}
