// Shared between the shell's files.
#pragma once

#include "base/types.h"
#include "platform/window.h"

platform::Window* ShellWindowInput();
u32 ShellSoftwareCursor();
