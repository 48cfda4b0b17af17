#include "world/positions/Positions.h"
