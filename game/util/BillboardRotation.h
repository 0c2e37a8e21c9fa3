#pragma once
// Keeps its object turned parallel to the main camera's view: every frame the object's forward
// axis is set to the camera's forward axis (not toward the camera's position).
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace pt {

class BillboardRotation : public Component {
 public:
  void OnStart() override;
  void OnUpdate() override;

 private:
  Ref<GameObject> cameraTransform;  // the main camera's object; its transform is followed
};

}  // namespace pt
