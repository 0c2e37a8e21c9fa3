#pragma once
// The box type is shared with physics; it lives in the core layer.
#include "platform/core/Bounds.h"
