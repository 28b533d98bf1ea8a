// Test helper: playing a saved level in a real engine, headless, with a demo to
// its last tic, and the words in an engine's output that mean trouble.
#pragma once
#include <cstdint>
#include <string>

#include "kro_run.h"

// Runs `engine` in `dir` with a home of its own on freedoom2 with the patch WAD
// `pwad` and the demo file `demo` (both paths), after `options` (for example
// "-fastdemo"); its exit status and output.
KroRun PlayDemo(const std::string& dir, const std::string& engine, const std::string& options,
                const std::string& pwad, const std::string& demo);
// No warning, error, signal or overflow in the output.
void ExpectNoTrouble(const std::string& output);
// A demo lump's tics: a 13-byte header, 4 bytes a tic for one player, an end marker.
int32_t DemoTics(const std::string& demo);
// What the engines print at the end of a timed demo of `tics` tics.
std::string DsdaTimed(int32_t tics);
std::string ChocolateTimed(int32_t tics);
