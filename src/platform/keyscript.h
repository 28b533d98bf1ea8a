// The editor's offscreen input from a file: KRO_KEYSCRIPT names a file of key
// codes (hex words, one a line), mouse states ("m x y buttons") and pauses
// ("p msec"), which are put into the offscreen input script once, when the
// editor's graphics start.
#pragma once

// Loads the file on the first call in offscreen mode with KRO_KEYSCRIPT set;
// a mouse state in it makes the scripted mouse present. Does nothing otherwise.
// A line that is neither stops the program through the fatal handler.
void LoadKeyScript();
