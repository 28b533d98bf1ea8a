// Angles and distances of map vectors, for the node builder and the editor.
#pragma once
#include <cstdint>

// Angles in 65536 units per turn, 0 east, 16384 north; both rounded.
uint16_t ComputeAngle(int16_t dx, int16_t dy);
uint16_t ComputeDist(int16_t dx, int16_t dy);
