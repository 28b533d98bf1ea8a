// Angles and distances of map vectors, rounded to whole units.
#include "geometry.h"

#include <cmath>

static constexpr double AngleUnits = 10430.37835;  // 65536 units per turn / 2 pi

uint16_t ComputeAngle(int16_t dx, int16_t dy)
{
    double units = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * AngleUnits + 0.5;
    return static_cast<uint16_t>(static_cast<int32_t>(units));
}

uint16_t ComputeDist(int16_t dx, int16_t dy)
{
    double dist = std::hypot(static_cast<double>(dx), static_cast<double>(dy)) + 0.5;
    return static_cast<uint16_t>(static_cast<int32_t>(dist));
}
