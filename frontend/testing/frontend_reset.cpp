#include "testing/frontend_reset.h"

#include "shared/front_windows.h"
#include "testing/client_reset.h"

void ResetFrontEndForTests() {
  ResetClientForTests();
  SetupChangesAllowed = 1;
}
