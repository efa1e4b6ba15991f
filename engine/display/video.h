// The display canvas's link to the platform display: the video mode is opened
// by Canvas::InitVideo and closed by Canvas::UninitVideo (canvas/canvas.h).
#pragma once

namespace platform {
class Display;
}

// The open platform display, or null before InitVideo and after UninitVideo.
platform::Display* ActiveDisplay();
