#pragma once
// The small scene behaviours' component types.
namespace pt {

// Adds DeactivateOverTime, DestroyTriggered, BillboardRotation, RotateThis, TakeSS and Test.
void RegisterGameUtilComponents();

}  // namespace pt
