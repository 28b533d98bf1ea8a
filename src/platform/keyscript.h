// The editor's offscreen input from a file: KRO_KEYSCRIPT names a file of key
// codes (hex words, one a line), mouse states ("m x y buttons"), pauses
// ("p msec") and shift states ("s hex", the BIOS shift flags: 1 right Shift,
// 2 left Shift, 4 Ctrl, 8 Alt, which the keys and mouse states after the line
// carry), put into the offscreen input script once, when the editor's graphics
// start.
#pragma once

// Loads the file on the first call in offscreen mode with KRO_KEYSCRIPT set;
// a mouse state in it makes the scripted mouse present. Does nothing otherwise.
// A line that is none of these stops the program through the fatal handler.
void LoadKeyScript();
