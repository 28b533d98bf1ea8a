// Test helper: playing a patch WAD in the real engines, headless, with a demo,
// and reading their output for trouble; and a demo of its own that walks.
#pragma once
#include <cstdint>
#include <string>

#include "kro_run.h"

// Runs `engine` (with `options`, such as "-fastdemo") in `dir`, which it also
// takes as its home, on freedoom2 with the patch WAD `wad` and the demo file
// `demo`; the exit status and what it printed.
KroRun PlayDemo(const std::string& engine, const std::string& options, const std::string& dir,
                const std::string& wad, const std::string& demo);
// No warning, error, signal or overflow in an engine's output.
void ExpectNoTrouble(const std::string& output);
// A one-player demo of `tics` tics on level MAP`map` without monsters: the
// player walks forward, turning a little now and then.
std::string WalkDemo(uint8_t map, int32_t tics);
