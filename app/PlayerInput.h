#pragma once
// The player's hands moved into the playtest library; this name stays for the script runner.
#include "app/playtest/PlayerInput.h"
