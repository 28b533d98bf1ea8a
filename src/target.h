// The game a level is made for: vanilla Doom II or a port that reads more
// (Boom, MBF, MBF21). Saving, the checks and the play key follow it.
#pragma once

enum GameTarget { TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21 };
extern GameTarget Target;
