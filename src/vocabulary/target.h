// The game a level is made for: the original game or one of the ports, which
// decides the types, flags and limits the editor offers and checks.
#pragma once

enum GameTarget { TARGET_VANILLA, TARGET_BOOM, TARGET_MBF, TARGET_MBF21 };
extern GameTarget Target;
