// The target game, vanilla until an option or a COMPLVL lump says otherwise.
#include "target.h"

GameTarget Target = TARGET_VANILLA;
