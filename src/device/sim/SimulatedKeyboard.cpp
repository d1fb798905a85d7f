#include "sim/SimulatedKeyboard.h"
