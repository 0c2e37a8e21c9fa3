#pragma once
// A level's soundscape, set by the level tool from the level's look: the music and the
// ambience loops with their volumes (the night level is quieter). The game's sound director
// crossfades to them when the level loads.
#include <string>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class LevelAmbience : public Component {
 public:
  std::string music = "Music";
  std::string ambience = "Wind";
  float musicVolume = 0.4f;     // [0, 1], before the player's music volume
  float ambienceVolume = 0.5f;  // [0, 1], before the player's effects volume

  static void Reflect(Fields<LevelAmbience>& f) {
    f.Field("music", &LevelAmbience::music)
        .Field("ambience", &LevelAmbience::ambience)
        .Field("musicVolume", &LevelAmbience::musicVolume)
        .Field("ambienceVolume", &LevelAmbience::ambienceVolume);
  }
};

}  // namespace pt
