// The front end's part of the program: builds its windows when the game
// starts up and answers the client's and the Core's calls into them.
#pragma once

// Registers the front end with the client and the Core; call once before the
// shell runs. Its windows are built by the game's start-up and deleted by
// its end.
void UseFrontEnd();
// Builds the title, main menu, pick, setup and join windows (once).
void BuildFrontEnd();
void DeleteFrontEnd();
