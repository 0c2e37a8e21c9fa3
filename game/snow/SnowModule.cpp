/*
 * Registers the snow component types under the names scene data uses for them, once the game's
 * layers and the snow shaders are set up.
 */
#include "game/snow/SnowModule.h"

#include "game/snow/ClearImprintTexture.h"
#include "game/snow/DrawImprintTexture_GUI.h"
#include "game/snow/ImprintTextureAggregation.h"
#include "game/snow/PaintImprintTexture_Raycast.h"
#include "game/snow/RenderDepth.h"
#include "game/snow/SnowCellMounds.h"
#include "game/snow/SnowFieldSurface.h"
#include "game/snow/SnowShaders.h"
#include "game/snow/SnowTriggersManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterSnowComponents() {
  DefineGameLayers();
  // Called for its side effect: the first call registers the shaders while initialising a
  // function-local static, and later calls return the same ids without registering again.
  SnowShaders();
  auto& reg = ComponentRegistry::Get();
  reg.Add<SnowTriggersManagerPathfinding>("SnowTriggersManagerPathfinding");
  reg.Add<SnowTriggersManager>("SnowTriggersManager");
  reg.Add<SnowCellMounds>("SnowCellMounds");
  reg.Add<SnowFieldSurface>("SnowFieldSurface");
  reg.Add<RenderDepth>("RenderDepth");
  reg.Add<ImprintTextureAggregation>("ImprintTextureAggregation");
  reg.Add<ClearImprintTexture>("ClearImprintTexture");
  reg.Add<PaintImprintTexture_Raycast>("PaintImprintTexture_Raycast");
  reg.Add<DrawImprintTexture_GUI>("DrawImprintTexture_GUI");
}

}  // namespace pt
