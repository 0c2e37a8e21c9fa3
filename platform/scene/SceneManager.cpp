/*
 * Keeps two scenes, one that survives loads and one that each load replaces, and runs finds and
 * frame phases over both, the surviving one first. LoadScene only notes a request;
 * ProcessPendingLoad carries it out later, so asking destroys nothing by itself. Loading and
 * instantiating share one pattern: begin construction, build, then finish, or abandon on failure,
 * so hooks meet a fully built set of objects.
 */
#include "platform/scene/SceneManager.h"

#include <filesystem>

#include "platform/core/Log.h"

namespace pt {

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>(*this, "Persistent", -1)),
      active_(std::make_unique<Scene>(*this, "Untitled", -1)) {}

SceneManager::~SceneManager() {
  active_->DestroyAll();
  persistent_->DestroyAll();
}

// Each accepted request overwrites the one before; a refused one leaves an earlier request
// pending. With 3 entries, 0 to 2 are accepted and 3 is refused.
void SceneManager::LoadScene(int buildIndex) {
  // A request for a scene that does not exist keeps the current one playing.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::Error("scene build index " + std::to_string(buildIndex) + " is not in the build list (" +
               std::to_string(buildList_.size()) + " scenes); staying in \"" + ActiveSceneName() + "\"");
    return;
  }
  pendingLoad_ = buildIndex;
}

bool SceneManager::ProcessPendingLoad() {
  if (pendingLoad_ < 0) return true;
  int index = pendingLoad_;
  // Cleared before loading, because DoLoad runs hooks that may call LoadScene; clearing afterwards
  // would lose their request.
  pendingLoad_ = -1;
  return DoLoad(index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  pendingLoad_ = -1;
  return DoLoad(buildIndex);
}

bool SceneManager::DoLoad(int buildIndex) {
  lastError_.clear();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    lastError_ = "scene build index " + std::to_string(buildIndex) + " is not in the build list (" +
                 std::to_string(buildList_.size()) + " scenes)";
    return false;
  }
  const std::string& entry = buildList_[buildIndex];
  if (onSceneUnloading) onSceneUnloading(*active_);
  // The old objects' hooks run while active_ still points to their scene.
  active_->DestroyAll();
  std::string name = std::filesystem::path(entry).stem().string();
  active_ = std::make_unique<Scene>(*this, name, buildIndex);
  if (!loader_) {
    lastError_ = "no scene loader is set";
    return false;
  }
  active_->BeginConstruction();
  std::string error;
  if (!loader_(*active_, entry, error)) {
    // Half-built objects go without hooks, then an empty scene with build index -1 takes the
    // place, so active_ is not left null after a failed load.
    active_->AbandonConstruction();
    active_ = std::make_unique<Scene>(*this, "Untitled", -1);
    lastError_ = error.empty() ? entry + ": the scene failed to load" : error;
    return false;
  }
  if (onSceneBuilt) onSceneBuilt(*active_);
  active_->FinishConstruction();
  if (onSceneLoaded) onSceneLoaded(*active_);
  OnSceneLoaded.Invoke();
  return true;
}

// Climbs to the root first, so passing a child keeps its whole hierarchy.
void SceneManager::KeepAcrossLoads(GameObject& obj) {
  GameObject* root = &obj;
  while (root->Parent()) root = root->Parent();
  if (&root->GetScene() == persistent_.get()) return;
  root->GetScene().MoveRootTo(*root, *persistent_);
}

GameObject* SceneManager::Instantiate(const ObjectTemplate& tpl, GameObject* parent) {
  return InstantiateAt(tpl, nullptr, nullptr, parent);
}

GameObject* SceneManager::Instantiate(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation,
                                      GameObject* parent) {
  return InstantiateAt(tpl, &position, &rotation, parent);
}

GameObject* SceneManager::InstantiateAt(const ObjectTemplate& tpl, const Vec3* position, const Quat* rotation,
                                        GameObject* parent) {
  Scene& scene = parent ? parent->GetScene() : *active_;
  scene.BeginConstruction();
  std::string error;
  GameObject* root = tpl.Build(scene, error);
  if (!root) {
    scene.AbandonConstruction();
    log::Error("template " + tpl.Name() + ": " + (error.empty() ? "failed to build" : error));
    return nullptr;
  }
  // The parent comes before the pose, since SetPose converts world to local through it. Under an
  // unrotated, unscaled parent at x = 10, position x = 12 is stored as local x = 2.
  if (parent) root->SetParent(parent, false);
  // The pose is set before the hooks run, so OnCreate sees where the object stands.
  if (position) root->transform().SetPose(*position, *rotation);
  scene.FinishConstruction();
  return root;
}

// AllObjects returns its own list, so objects fn adds to the scene being walked do not disturb the
// loop and are not visited.
void SceneManager::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  for (Scene* s : {persistent_.get(), active_.get()})
    for (GameObject* o : s->AllObjects()) fn(*o);
}

GameObject* SceneManager::FindByName(std::string_view name, bool includeInactive) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    // The walk cannot stop early, so the first match is held and later ones are ignored.
    if (!found && o.Name() == name && (includeInactive || o.ActiveInHierarchy())) found = &o;
  });
  return found;
}

GameObject* SceneManager::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && o.Tag() == tag && o.ActiveInHierarchy()) found = &o;
  });
  return found;
}

std::vector<GameObject*> SceneManager::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) {
    if (o.Tag() == tag && o.ActiveInHierarchy()) out.push_back(&o);
  });
  return out;
}

void SceneManager::RunStarts() {
  persistent_->RunStarts();
  active_->RunStarts();
}
void SceneManager::RunPhysicsStep() {
  persistent_->RunPhysicsStep();
  active_->RunPhysicsStep();
}
void SceneManager::RunUpdate() {
  persistent_->RunUpdate();
  active_->RunUpdate();
}
void SceneManager::RunFocus(bool focused) {
  persistent_->RunFocus(focused);
  active_->RunFocus(focused);
}
void SceneManager::RunDeferredDestroys() {
  persistent_->RunDeferredDestroys();
  active_->RunDeferredDestroys();
}

}  // namespace pt
