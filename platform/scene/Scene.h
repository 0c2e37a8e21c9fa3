#pragma once
// A loaded scene: owns its objects and the lists the frame loop walks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace pt {

class SceneManager;

class Scene {
 public:
  Scene(SceneManager& manager, std::string name, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  SceneManager& Manager() const { return manager_; }

  // Creates an object. While the scene is being built (by the loader or a template) the
  // object's lifecycle waits for FinishConstruction; otherwise its components' hooks run as
  // they are added.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // Every live object, in creation order.
  std::vector<GameObject*> AllObjects() const;
  size_t ObjectCount() const { return objects_.size(); }

  // Objects created from here until FinishConstruction get no hooks yet.
  void BeginConstruction();
  // Runs OnCreate/OnEnable for everything built since BeginConstruction, object by object in
  // depth-first order, for the objects that are active in the hierarchy.
  void FinishConstruction();
  // Removes, without hooks, everything built since BeginConstruction (a failed load).
  void AbandonConstruction();
  bool InConstruction() const { return constructing_ > 0; }

  // Frame-loop entry points.
  void RunStarts();
  void RunPhysicsStep();
  void RunUpdate();
  void RunFocus(bool focused);
  // Destroys the objects and components whose destroy was requested this frame.
  void RunDeferredDestroys();

  void RequestDestroy(GameObject& obj);
  void RequestDestroy(Component& c);
  void DestroyImmediate(GameObject& obj);
  // Destroys everything, with OnDisable/OnDestroy hooks.
  void DestroyAll();

  // Moves a root object (and its subtree) into another scene.
  void MoveRootTo(GameObject& obj, Scene& other);

  // Called by GameObject.
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  // Asks for the component's OnStart. Only an active and enabled component waits in the queue;
  // another one gets its place in the start order and joins the queue there once it is both.
  void QueueStart(Component& c);
  void AddRoot(GameObject& o);
  void RemoveRoot(GameObject& o);
  void Adopt(std::unique_ptr<GameObject> o);
  std::unique_ptr<GameObject> Release(GameObject& o);

 private:
  void CompactLists();
  static bool LaterStart(const Component* a, const Component* b);
  void MergeRejoined();
  template <class Pred>
  void DropFromStarts(Pred pred);
  SceneManager& manager_;
  std::string name_;
  int buildIndex_;
  int constructing_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  size_t constructionStart_ = 0;
  bool objectsDirty_ = false;
  std::vector<Component*> updateList_, physicsList_, focusList_;
  // Components waiting for OnStart, in start order. Those coming back to an earlier place wait
  // in startRejoin_ until the next pass merges them in; during a pass, those whose place the
  // pass has not reached yet go to the startAhead_ heap, which the pass draws from in order.
  std::vector<Component*> startQueue_, startRejoin_, startAhead_;
  bool inStartPass_ = false;
  unsigned long long startPassOrder_ = 0;  // start order of the entry the pass is at
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  bool listsDirty_ = false;
};

}  // namespace pt
