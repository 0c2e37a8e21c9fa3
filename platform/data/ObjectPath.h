#pragma once
// Object paths, shared by the scene loader's references, the level scripts and the HUD:
//   "Player Truck"            the first object of that name
//   "Player Truck/Headlights" its first descendant named Headlights (parts of a template instance)
//   "Car#2", "HUD/Shop/Speed/UpgradeButton#1"   the k-th (from 1) of the objects of that name at
//                             that step, in search order (scripts only: the loader reads '#' as
//                             part of a name)
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class GameObject;
class SceneManager;

struct PathStep {
  std::string name;
  int index = 1;  // k-th match, from 1
};

// Splits a path at its slashes; false with a message for an empty step or a bad "#k". With
// indices false, '#' belongs to the name and every step takes the first match.
bool SplitObjectPath(std::string_view path, bool indices, std::vector<PathStep>& out, std::string& error);

// The k-th descendant named name, in GameObject::FindChild's order (children first, then each
// child's descendants), or nullptr.
GameObject* FindDescendant(const GameObject& o, std::string_view name, int k);

// The object at the end of the steps; root finds the first step's object.
GameObject* ResolveObjectPath(const std::vector<PathStep>& steps,
                              const std::function<GameObject*(const PathStep&)>& root);

// The object at the end of a path that starts below `from` ("Outline/Circle/Icon": a descendant
// of `from` named Outline, then one of that named Circle, ...), with the scene loader's rules
// ('#' is part of a name); nullptr when the path is empty, malformed or names nothing.
GameObject* FindBelow(const GameObject& from, std::string_view path);

// Over the running scenes (persistent first, then active), inactive and pending-destroy
// objects included; nullptr when the path is malformed or names nothing.
GameObject* FindObjectByPath(const SceneManager& scenes, std::string_view path);

}  // namespace pt
