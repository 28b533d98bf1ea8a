// The game a level is made for.
#include "target.h"

GameTarget Target = TARGET_VANILLA;
