#include "frame/game_screens.h"
