#include "game/sound/SoundModule.h"

#include "game/sound/GameSounds.h"
#include "game/sound/LevelAmbience.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterSoundComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<GameSounds>("GameSounds");
  r.Add<LevelAmbience>("LevelAmbience");
}

}  // namespace pt
