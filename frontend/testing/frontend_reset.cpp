/*
 * Resets the client first, then the front end's switches and preferences.
 */
#include "testing/frontend_reset.h"

#include "pick/prefs.h"
#include "shared/front_windows.h"
#include "testing/client_reset.h"

void ResetFrontEndForTests() {
  ResetClientForTests();
  FrontEndRun = FrontEndRunState{};
  SetDefaultPrefs();
}
