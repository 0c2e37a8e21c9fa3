#pragma once
// Entry point of the snow field for the app and tests.
namespace pt {

// Registers the snow fields (SnowTriggersManagerPathfinding, SnowTriggersManager, SnowCellMounds) and the imprint
// components (RenderDepth, ImprintTextureAggregation, ClearImprintTexture,
// PaintImprintTexture_Raycast, DrawImprintTexture_GUI) for scene data, and defines
// the "SnowTrigger" layer; registers the snow's shaders (SnowShaders.h).
void RegisterSnowComponents();

}  // namespace pt
