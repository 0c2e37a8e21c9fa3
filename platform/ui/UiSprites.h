#pragma once
// Sprites a game adds to the UI atlas beside the built-in shapes: each is a list of simple parts
// on the unit square (x right, y up, 0 to 1), drawn in order: a point takes the grey of the
// first part that covers it and stays clear where none does. Define them at start-up, before
// scene data names them and before the first frame draws (the atlas rasterises each once).
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/ui/Widgets.h"

namespace pt {

struct SpritePart {
  enum class Kind { Box, RoundBox, Circle, Ellipse, Triangle };
  Kind kind = Kind::Box;
  // Box: x0 y0 x1 y1. RoundBox: x0 y0 x1 y1 corner-radius. Circle: cx cy r. Ellipse: cx cy rx
  // ry. Triangle: ax ay bx by cx cy.
  std::array<float, 6> v{};
  float grey = 1;  // 1 white (tinted by the image's colour), lower for darker detail
};

// What a sprite's coverage gives a point of the unit square: its grey and alpha.
struct SpriteInk {
  float grey = 1, alpha = 0;
};
using SpriteCoverage = std::function<SpriteInk(float x, float y)>;

class UiSprites {
 public:
  // Adds a sprite by name and returns it; a name already known (built-in or defined) keeps
  // its first drawing and is returned as it is. Past kSpriteShapeCount sprites, Rect.
  static SpriteShape Define(std::string_view name, std::vector<SpritePart> parts);
  // The same for a sprite drawn by its own coverage function (shapes the parts cannot say).
  static SpriteShape DefineCoverage(std::string_view name, SpriteCoverage coverage);
  // The parts of a defined sprite; nullptr for a built-in one or an unknown index.
  static const std::vector<SpritePart>* Parts(SpriteShape s);
  // Built-in and defined sprites.
  static int Count();
};

// Whether a point of the unit square lies in the part.
bool Covers(const SpritePart& part, float x, float y);

}  // namespace pt
