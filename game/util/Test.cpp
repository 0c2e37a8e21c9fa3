#include "game/util/Test.h"
