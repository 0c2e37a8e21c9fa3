#pragma once
// The bounce the truck's parts make when an upgrade or a boost changes them.
#include "platform/scene/GameObject.h"

namespace pt {

// Completes the object's running tweens (an earlier bounce), adds `gain` to each axis of its
// local scale (its colliders take the new size), then punches the scale by `fraction` of itself
// over one second. Completing first matters: a completed bounce restores the scale it started
// from, which would undo a change made while it ran.
void GrowAndPunch(GameObject* o, float gain, float fraction);

}  // namespace pt
