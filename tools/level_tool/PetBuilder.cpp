// The "pets": a lost dog, its home and the marker at the home's door.
#include "tools/level_tool/LevelParts.h"

namespace pt::levels {

// Each pet becomes three objects, added as home, marker, then dog, because the dog's PetController
// needs the ids of the other two.
void BuildPets(Level& lv, Entry& root) {
  lv.ForEachEntry(root.List("pets"), "pets", [&](Entry& e, size_t i) {
    V2 at = e.Point("at");
    V2 home = e.Point("home");
    float homeYaw = e.Num("homeYaw", 0);
    int reward = e.Int("reward", 500);
    e.Done();
    lv.CheckInBounds(e, "at", at);
    lv.CheckInBounds(e, "home", home);
    std::string n = std::to_string(i + 1);
    // Homes, markers and dogs share the entry's number counted from 1, so the first pet lives in
    // "Pet Home 1".
    uint64_t homeId = lv.Add(lv.TemplateObject("Pet Home " + n, "kit_dog_house", home, homeYaw));
    uint64_t markerId = AddMarker(lv, "Pet Marker " + n, home, 0);
    Json dog = lv.TemplateObject("Pet " + n, "dog", at, 180);
    // As a child of the dog, the arrow floats 3 units above it and moves along with it.
    Json arrow{{"id", lv.NextId()}, {"name", "Pet Arrow"}, {"template", "kit_pet_arrow"}, {"position", Vec3J(0, 3, 0)}};
    uint64_t arrowId = arrow["id"].get<uint64_t>();
    dog["children"] = Json::array({arrow});
    dog["components"] = Json::array({Comp(
        "PetController",
        Json{{"destination", homeId}, {"destHighLightObj", markerId}, {"arrow", arrowId}, {"rescueReward", reward}})});
    lv.Add(dog);
  });
}

}  // namespace pt::levels
