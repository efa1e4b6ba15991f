// The display canvas's link to the platform display: the video mode is opened
// by Canvas::InitVideo and closed by Canvas::UninitVideo (canvas/canvas.h).
#pragma once

namespace platform {
class Display;
}

// The open platform display, or null before InitVideo and after UninitVideo.
platform::Display* ActiveDisplay();

// Why the last InitVideo failed, in the platform's words ("" after success
// or when it gave no reason).
const char* VideoFailureReason();

// Chooses the display backend by name ("headless", "sdl2") for the next
// InitVideo (a name that stays valid); null goes back to the setting.
void SetDisplayBackend(const char* name);
