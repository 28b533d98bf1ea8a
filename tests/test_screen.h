// Test helper: opens an offscreen screen through the platform and sets the mode
// variables the way InitGfx leaves them, so that a test starts from a known mode
// whatever ran before it in this process (InitGfx keeps its first choice).
#pragma once
#include <cstdint>

// False (after a test failure) when the mode could not be opened.
bool OpenTestScreen(int16_t driver, int16_t mode, int16_t gfxmode);
// The 16-colour 640x480 mode of the editor.
bool OpenTestVga16();
