#pragma once
// The snow's shaders, registered with the renderer: the snow surface, the snow field's lifted
// grid, and the imprint's passes (the depth camera's marks, their aggregation and the painted
// spots), and the particles' soft round flake.
#include "platform/render/ShaderLibrary.h"

namespace pt {

struct SnowShaderIds {
  ShaderId surface;    // "SnowSurface": lit two-tone snow, "_BottomColor" where "_ImprintTex" is
                       // dark, "_TopColor" where white; with "_ImprintRect" the imprint covers that
                       // world rectangle
  ShaderId depth;      // "ImprintDepth": image effect of a depth camera under the snow looking up
                       // (the one-sided ground is invisible from below): black where something
                       // touches the surface (within 0.1), lighter up to "_TrackHeight" above it,
                       // white elsewhere
  ShaderId aggregate;  // "ImprintAggregate": folds new marks ("_MarkTex") into the imprint and lets
                       // it regrow toward white
  ShaderId paint;      // "ImprintPaint": stamps a round mark at "_UVCoordinate" (texture space)
  ShaderId field;      // "SnowField": a snow field's grid lifted by its cell amounts
                       // ("_AmountTex"), tracks from "_ImprintTex"
  ShaderId flake;      // "SnowFlake": a particle as a soft round dot, fading out near the camera
                       // ("_NearFade": invisible nearer than x, whole past y)
};

// Registers the snow's shaders (the first call; later ones return the same ids). Materials name
// them in scene data, so this runs before scenes load (RegisterSnowComponents calls it).
const SnowShaderIds& SnowShaders();

}  // namespace pt
