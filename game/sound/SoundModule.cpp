#include "game/sound/SoundModule.h"

#include "game/sound/GameClips.h"
#include "game/sound/GameSounds.h"
#include "game/sound/LevelAmbience.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterSoundComponents() {
  DefineGameLayers();
  RegisterGameClips();  // a second registration of a recipe replaces it with the same
  auto& r = ComponentRegistry::Get();
  r.Add<GameSounds>("GameSounds");
  r.Add<LevelAmbience>("LevelAmbience");
}

}  // namespace pt
