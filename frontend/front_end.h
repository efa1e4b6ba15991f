// The front end's part of the program: builds its windows when the game
// starts up and answers the client's and the Core's calls into them.
#pragma once

// Registers the front end with the client and the Core; call once before the
// shell runs. Its windows are built by the game's start-up and deleted by
// its end.
void UseFrontEnd();
// Builds the title, main menu, pick, setup, join, credits, high-score and
// intro windows (once), giving them the game's fonts, palettes and modal
// steps, and opens the local high scores in the player's folder.
void BuildFrontEnd();
// Deletes them and saves the high scores.
void DeleteFrontEnd();
