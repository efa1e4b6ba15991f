#include "testing/frontend_reset.h"

#include "setup/setup_window.h"
#include "testing/client_reset.h"

void ResetFrontEndForTests() {
  ResetClientForTests();
  SetupChangesAllowed = 1;
}
