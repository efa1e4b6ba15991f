// The ids of the buttons the office window and the main screen share: the
// left bar's panel buttons, the office arrows and the corner buttons.
#pragma once

#include "base/types.h"

namespace OfficeControl {
constexpr u16 kMap = 0;
constexpr u16 kProduction = 1;
constexpr u16 kMarketing = 2;
constexpr u16 kResearch = 3;
constexpr u16 kStatistics = 4;
constexpr u16 kOffice = 5;
constexpr u16 kPrevious = 102;
constexpr u16 kNext = 103;
constexpr u16 kGameMenu = 501;
constexpr u16 kMessageLog = 504;
}  // namespace OfficeControl
