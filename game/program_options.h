// The program's own part of starting: --help and --version, the refusal of
// words that are no option of the game, and where the installed game keeps
// its data folder and transport modules.
#pragma once

#include <string>

// The exit code when the command line ends the program before it starts (0
// after --help or --version, 2 for a word that is no option, each with its
// text printed); -1 when the game runs.
int CheckProgramCommandLine(int argc, char** argv);

// Sets the data folder and the module folder: VENDARIA_DATA_DIR and
// VENDARIA_MODULE_DIR when set, else the installed folders relative to the
// program's own folder when they are there, else the working folder and the
// program's folder (a build tree). False with *error saying what to do when
// a setting names no folder.
bool FindProgramFolders(std::string* error);
