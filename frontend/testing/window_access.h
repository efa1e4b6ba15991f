// The front end's windows as the tests see them; the game reaches them only
// inside the front end that builds them, and each window through what it
// was handed.
#pragma once

struct FrontEndWindowSet;

const FrontEndWindowSet& TestFrontEndWindows();
