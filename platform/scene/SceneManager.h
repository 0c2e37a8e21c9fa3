#pragma once
// The loaded scenes (the level scene plus a persistent scene for objects kept across loads),
// the build list, scene loading at the end of the frame and the scene-loaded event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Scene.h"

namespace pt {

class SceneManager {
 public:
  // Fills a freshly made scene from its build-list entry; returns false with a message on bad data.
  using Loader = std::function<bool(Scene& scene, const std::string& entry, std::string& error)>;

  SceneManager();
  ~SceneManager();

  void SetBuildList(std::vector<std::string> entries) { buildList_ = std::move(entries); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  void SetLoader(Loader loader) { loader_ = std::move(loader); }

  // Asks for the scene at this build index to replace the level scene at the end of the frame.
  // An index outside the build list is refused with an error in the log; play goes on.
  void LoadScene(int buildIndex);
  bool LoadPending() const { return pendingLoad_ >= 0; }
  // Performs a requested load now (the frame loop calls this last in each frame). Returns false
  // when the load failed; the message is in LastError() and the previous scene is gone.
  bool ProcessPendingLoad();
  // Loads immediately (start-up and tests).
  bool LoadSceneNow(int buildIndex);
  const std::string& LastError() const { return lastError_; }

  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  // The active scene's name (the build-list entry's file stem).
  const std::string& ActiveSceneName() const { return active_->Name(); }
  int ActiveBuildIndex() const { return active_->BuildIndex(); }

  // Raised after a loaded scene's OnCreate/OnEnable hooks, before any of its OnStart.
  Event OnSceneLoaded;

  // Marks a root object to survive scene loads (moves it to the persistent scene).
  void KeepAcrossLoads(GameObject& obj);

  // Instantiates a template into the active scene (or under parent, in parent's scene); its
  // OnCreate/OnEnable run inside this call. Returns nullptr (and logs) if the template fails.
  GameObject* Instantiate(const ObjectTemplate& tpl, GameObject* parent = nullptr);
  GameObject* Instantiate(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);

  // Destroys at the end of the frame.
  void Destroy(GameObject& obj) { obj.GetScene().RequestDestroy(obj); }
  void Destroy(Component& c) { c.gameObject().GetScene().RequestDestroy(c); }
  void DestroyImmediate(GameObject& obj) { obj.GetScene().DestroyImmediate(obj); }

  // Finds over the persistent and the active scene, in that order.
  GameObject* FindByName(std::string_view name, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
      found = o.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& o) {
      if (!includeInactive && !o.ActiveInHierarchy()) return;
      for (auto* c : o.GetComponents<T>()) out.push_back(c);
    });
    return out;
  }
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  std::vector<Scene*> Scenes() const { return {persistent_.get(), active_.get()}; }

  // Frame-loop entry points over both scenes.
  void RunStarts();
  void RunPhysicsStep();
  void RunUpdate();
  void RunFocus(bool focused);
  void RunDeferredDestroys();

  // Engine hooks for systems that keep per-scene state (physics worlds, navmeshes): after a
  // scene's objects are built but before any of their hooks; once the loaded scene's objects
  // have had OnCreate and OnEnable (just before OnSceneLoaded fires); before a scene is destroyed.
  std::function<void(Scene&)> onSceneBuilt;
  std::function<void(Scene&)> onSceneLoaded;
  std::function<void(Scene&)> onSceneUnloading;

 private:
  GameObject* InstantiateAt(const ObjectTemplate& tpl, const Vec3* position, const Quat* rotation, GameObject* parent);
  bool DoLoad(int buildIndex);
  std::vector<std::string> buildList_;
  Loader loader_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  int pendingLoad_ = -1;
  std::string lastError_;
};

}  // namespace pt
