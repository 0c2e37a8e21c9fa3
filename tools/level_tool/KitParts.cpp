/*
 * Turns a building's measurements into a flat list of primitive child objects, with every helper
 * going through Parts::Add for its JSON. All helpers assume the same frame: the footprint centred
 * on x = z = 0, the ground at y = 0 and the front wall at z = +d/2. They only append, so the order
 * of calls is the order of the children in the template.
 */
#include "tools/level_tool/KitParts.h"

#include <algorithm>

namespace pt::levels::kits {
namespace {

// Degrees per radian: multiply to write a rotation, divide to feed one to sin or cos.
constexpr double kDeg = 180.0 / 3.14159265358979;

}  // namespace

void Parts::Add(const std::string& name, const char* mesh, Json position, Json scale, const std::string& color,
                const PartStyle& style) {
  Json fields = Json::object();
  fields["mesh"] = mesh;
  // A material asset replaces the inline one altogether, so `color` and `glow` have no effect with
  // it.
  if (style.material) {
    fields["material"] = style.material;
  } else {
    Json m{{"shader", "Standard"}, {"_Color", color}};
    if (style.glow) m["_EmissionColor"] = kGlow;
    fields["material"] = m;
  }
  if (!style.shadow) fields["castShadows"] = false;
  Json o{{"name", name}, {"position", std::move(position)}};
  // Written only when some angle is not 0, which keeps unrotated parts short in the template.
  if (style.pitch != 0 || style.yaw != 0 || style.roll != 0) o["rotation"] = P(style.pitch, style.yaw, style.roll);
  o["scale"] = std::move(scale);
  o["components"] = Json::array({Json{{"type", "MeshRenderer"}, {"fields", fields}}});
  children_.push_back(std::move(o));
}

void AddPitchedRoof(Parts& p, const Building& b) {
  const double half = b.d / 2, over = 0.55, slab = 0.22, snow = 0.28;
  // With the default d = 7 and roofRise = 2.4, half is 3.5, tanA 0.686 and the slope about 34.4
  // degrees.
  const double tanA = b.roofRise / half, a = std::atan(tanA), cosA = std::cos(a), sinA = std::sin(a);
  const double ridge = b.wallHeight + b.roofRise;
  // The roof line: ridge at z = 0, through the walls' top edges at z = +-half.
  auto lineY = [&](double z) { return ridge - z * tanA; };
  p.Add("Gable", "Prism", P(0, b.wallHeight + b.roofRise / 2, 0), P(b.w - 0.02, b.roofRise, b.d - 0.02), b.walls);
  // Horizontal lengths from the ridge; dividing by cosA gives the length along the slope. For d =
  // 7 the slab reaches 4.05 out and is about 4.91 long, while the snow stops 1.0 earlier.
  const double ext = half + over, snowExt = ext - 1.0;
  for (int side : {1, -1}) {
    const char* tag = side > 0 ? "Front" : "Back";
    // Each slab's lower face lies on the roof line; its normal leans toward its side.
    double z = ext / 2, ny = cosA, nz = sinA * side;
    p.Add(std::string("Roof") + tag, "Box", P(0, lineY(z) + ny * slab / 2, side * z + nz * slab / 2),
          P(b.w + 0.5, slab, ext / cosA), b.roof, {.pitch = side * a * kDeg});
    // The snow's lower face lies on the slab's upper one, hence the full slab thickness plus half
    // the snow's along the normal.
    z = snowExt / 2;
    p.Add(std::string("RoofSnow") + tag, "Box",
          P(0, lineY(z) + ny * (slab + snow / 2), side * z + nz * (slab + snow / 2)),
          P(b.w - 0.4, snow, snowExt / cosA), kSnow, {.pitch = side * a * kDeg});
  }
  // The slabs' square ends leave a wedge open above the ridge, which this cap closes. (slab +
  // snow) / cosA is the height at which the two snow surfaces would meet.
  p.Add("RidgeSnow", "Box", P(0, ridge + (slab + snow) / cosA - 0.12, 0), P(b.w - 0.4, 0.3, 0.7), kSnow);
}

void AddWindows(Parts& p, const Building& b, bool front) {
  const double storey = b.wallHeight / b.floors;
  // One column per 2.6 of width and per 3 of depth, rounded down but at least one: 8 x 7 gives 3
  // across and 2 deep.
  const int across = std::max(1, static_cast<int>(b.w / 2.6)), deep = std::max(1, static_cast<int>(b.d / 3));
  const double paneW = std::min(1.3, b.w / across * 0.5), paneH = std::min(1.2, storey * 0.42);
  const std::string pane = b.lit ? kLitPane : kPane;
  const PartStyle glass{.glow = b.lit, .shadow = false}, sill{.shadow = false};
  int n = 0;
  auto window = [&](double x, double y, double z, bool alongX) {
    // The count runs on over all walls and floors, so no two windows of a building share a name.
    const std::string id = std::to_string(++n);
    // The pane stands a little out of the wall; the sill under it carries snow.
    double ox = alongX ? 0 : (x > 0 ? 0.06 : -0.06), oz = alongX ? (z > 0 ? 0.06 : -0.06) : 0;
    p.Add("Window" + id, "Box", P(x + ox, y, z + oz), alongX ? P(paneW, paneH, 0.1) : P(0.1, paneH, paneW), pane,
          glass);
    // 2.5 * 0.06 puts the sill's centre 0.15 out, half its depth of 0.3, so its back edge just
    // meets the wall.
    p.Add("Sill" + id, "Box", P(x + 2.5 * ox, y - paneH / 2 - 0.06, z + 2.5 * oz),
          alongX ? P(paneW + 0.3, 0.12, 0.3) : P(0.3, 0.12, paneW + 0.3), kSnow, sill);
  };
  for (int f = 0; f < b.floors; ++f) {
    const double y = f * storey + storey * (f == 0 ? 0.58 : 0.55);
    for (int i = 0; i < across; ++i) {
      const double x = -b.w / 2 + (i + 0.5) * b.w / across;
      // For w = 8 the columns stand at -2.67, 0 and 2.67; only the middle one gives way to the
      // door, and only on the ground floor.
      if (front && !(f == 0 && std::abs(x) < 1.2)) window(x, y, b.d / 2, true);
      window(x, y, -b.d / 2, true);
    }
    for (int i = 0; i < deep; ++i) {
      const double z = -b.d / 2 + (i + 0.5) * b.d / deep;
      window(b.w / 2, y, z, false);
      window(-b.w / 2, y, z, false);
    }
  }
}

void AddChimney(Parts& p, const Building& b) {
  // At z = -d/4 the roof line has climbed half the rise; starting 0.2 below it sinks the chimney's
  // foot into the roof.
  const double bottom = b.wallHeight + b.roofRise / 2 - 0.2, top = b.wallHeight + b.roofRise + 0.9;
  const double x = b.w * 0.28, z = -b.d / 4;
  p.Add("Chimney", "Box", P(x, (bottom + top) / 2, z), P(0.8, top - bottom, 0.8), "#8A4B3C");
  p.Add("ChimneySnow", "Box", P(x, top + 0.11, z), P(1.0, 0.22, 1.0), kSnow, {.shadow = false});
}

void AddDoor(Parts& p, const Building& b) {
  const double half = b.d / 2;
  // Centred 0.03 out and 0.1 thick, the door shows 0.08 in front of the wall and never shares its
  // plane.
  p.Add("Door", "Box", P(0, 1.1, half + 0.03), P(1.4, 2.2, 0.1), b.door, {.shadow = false});
  p.Add("Canopy", "Box", P(0, 2.45, half + 0.45), P(2.0, 0.14, 0.9), b.roof, {.shadow = false});
  p.Add("CanopySnow", "Box", P(0, 2.58, half + 0.43), P(1.9, 0.14, 0.8), kSnow, {.shadow = false});
  p.Add("SnowStep", "Box", P(0, 0.1, half + 0.8), P(2.4, 0.2, 1.4), kSnow, {.shadow = false});
}

void AddSign(Parts& p, Json centre, double base, double diameter, const std::string& face,
             const std::vector<SignPart>& icon, bool lit) {
  // `centre` is an [x, y, z] array as P() makes it, and must lie above `base`, since the
  // difference is the posts' height.
  constexpr double kLean = 15;  // from lying flat, toward the front: seen from above whichever way
  const double a = kLean / kDeg, cx = centre[0].get<double>(), cy = centre[1].get<double>(),
               cz = centre[2].get<double>();
  // The sign's frame: its normal leans toward +z; "up" on its face runs back and up.
  const double ny = std::cos(a), nz = std::sin(a), vy = std::sin(a), vz = -std::cos(a);
  // Maps a point on the face (u across, v up, off along the normal) to the building's frame.
  // Positive v runs toward -z, so the icon reads upright from the front.
  auto at = [&](double u, double v, double off) { return P(cx + u, cy + v * vy + off * ny, cz + v * vz + off * nz); };
  const PartStyle flat{.shadow = false, .pitch = kLean};
  const double postH = cy - base;
  for (double u : {-diameter * 0.3, diameter * 0.3})
    p.Add(u < 0 ? "SignPostL" : "SignPostR", "Box", P(cx + u, base + postH / 2, cz), P(0.25, postH, 0.25), "#3B4048",
          {.shadow = false});
  p.Add("SignRim", "Cylinder", at(0, 0, 0), P(diameter, 0.2, diameter), lit ? kLitPane : "#FFFFFF",
        {.glow = lit, .shadow = true, .pitch = kLean});
  // As thick as the rim but 0.12 further along the normal, so it stands proud and leaves the rim
  // visible as a ring.
  p.Add("SignFace", "Cylinder", at(0, 0, 0.12), P(diameter * 0.84, 0.2, diameter * 0.84), face, flat);
  double lift = 0.26;  // each part a little above the one before
  // Icon measures are fractions of the diameter. Later entries lie on top, so the list's order
  // matters: the coin must follow its rim.
  for (const SignPart& s : icon) {
    p.Add(s.name, s.mesh, at(s.u * diameter, s.v * diameter, lift), P(s.w * diameter, 0.16, s.h * diameter), s.color,
          flat);
    lift += 0.05;
  }
}

}  // namespace pt::levels::kits
