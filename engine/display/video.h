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

// The pixels the frame being drawn on the display canvas changes, for its
// present (platform::Display's hints): begun after the lock by the frame
// that draws only through the window tree and the cursor, which then hint
// the rectangles [left, right) x [top, bottom) they draw; certain for
// those drawn for a change, else to be compared. No-ops without a display.
void BeginDisplayRowHints();
void HintDisplayRect(int left, int top, int right, int bottom, bool certain);
