#pragma once
// What a scene with the game's truck template needs registered: the components its parts use,
// the snow's shaders its particles draw with, and a fresh progress record with no game manager.
#include <memory>

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowShaders.h"
#include "game/truck/TruckModule.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {

inline void PrepareTruckScene() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterGameUtilComponents();
  RegisterTruckComponents();
  SnowShaders();
  SaveManager::data = std::make_shared<SaveGameData>();
  GameManager::instance = nullptr;
}

}  // namespace pt::test
