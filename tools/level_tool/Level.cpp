/*
 * Makes the scene's JSON objects and raises the errors for bad level entries. Object() or
 * TemplateObject() starts an object, the caller completes it, and Add() stores it and hands back
 * its id for wiring.
 */
#include "tools/level_tool/Level.h"

#include <sstream>

namespace pt::levels {

Json Level::Object(const std::string& name, V2 at, float yaw, float y) {
  Json o = Json::object();
  // The id is taken here, not in Add(), so reordering calls renumbers the objects.
  o["id"] = NextId();
  o["name"] = name;
  o["position"] = Vec3J(at.x, y, at.z);
  if (yaw != 0) o["rotation"] = Vec3J(0, yaw, 0);
  return o;
}

Json Level::TemplateObject(const std::string& name, const std::string& templ, V2 at, float yaw, float y) {
  Json o = Object(name, at, yaw, y);
  o["template"] = templ;
  return o;
}

uint64_t Level::Add(Json o) {
  // Read before the move below, which empties `o`.
  uint64_t id = o["id"].get<uint64_t>();
  objects.push_back(std::move(o));
  return id;
}

void Level::Unique(Entry& e, const std::string& name) {
  if (!names.insert(name).second) e.Fail("name", "the name \"" + name + "\" is used twice in this level");
}

void Level::CheckInBounds(Entry& e, const char* field, V2 p) {
  // Bounds are x0, z0, x1, z1 and the edges count as inside: with the defaults x = 60 passes and
  // 60.5 fails.
  if (p.x < bounds[0] || p.x > bounds[2] || p.z < bounds[1] || p.z > bounds[3])
    e.Fail(field, "point [" + Fmt(p.x) + ", " + Fmt(p.z) + "] lies outside the level's bounds");
}

Entry Level::Sub(Entry& parent, const char* key, const std::string& what) {
  // Raw() marks the key as read, so the parent's Done() accepts it. The key must exist, and the
  // new Entry only refers to the parent's JSON.
  return Entry(parent.Raw(key), what, &file);
}

void Level::ForEachEntry(const Json* list, const char* key, const std::function<void(Entry&, size_t)>& build) {
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    // Lives for one pass only, so `build` must not keep a reference to it.
    Entry e((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", &file);
    build(e, i);
  }
}

void Level::Fail(const std::string& what) const { throw LevelError(file + ": " + what); }

Json Comp(const std::string& type, Json fields) {
  Json c = Json::object();
  c["type"] = type;
  if (!fields.empty()) c["fields"] = std::move(fields);
  return c;
}

Json Material(const std::string& color) { return Json{{"shader", "Standard"}, {"_Color", color}}; }

Json Trigger(float w, float h, float d) {
  // Raised by half its height so that its bottom rests on the ground.
  return Comp("BoxCollider", Json{{"center", Vec3J(0, h / 2, 0)}, {"size", Vec3J(w, h, d)}, {"isTrigger", true}});
}

std::string Fmt(float f) {
  std::ostringstream s;
  s << f;
  return s.str();
}

Placed ReadPlaced(Level& lv, Entry& e, const std::function<void(Entry&)>& more) {
  Placed p;
  p.at = e.Point("at");
  p.yaw = e.Num("yaw", 0);
  // Must run before Done(), which rejects every field not read by then.
  if (more) more(e);
  e.Done();
  lv.CheckInBounds(e, "at", p.at);
  return p;
}

uint64_t AddMarker(Level& lv, const std::string& name, V2 at, float yaw) {
  Json marker = lv.TemplateObject(name, "destination_marker", at, yaw);
  marker["active"] = false;
  // Recorded here for the snow layout; a marker made directly with TemplateObject() would not be
  // in this list.
  lv.markerDiscs.push_back(at);
  return lv.Add(marker);
}

}  // namespace pt::levels
