// The game the levels are made for.
#include "target.h"

GameTarget Target = TARGET_VANILLA;
