// The game a level is made for: which types, flags and limits apply.
#pragma once

enum GameTarget { TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21 };
extern GameTarget Target;
