#pragma once
// Debug screenshots: I starts a chain that captures "SS_<n>" once per second, O stops every
// chain. Each press of I starts its own chain.
#include <functional>
#include <string>

#include "platform/routine/Behaviour.h"
#include "platform/routine/Routine.h"

namespace pt {

class TakeSS : public Behaviour {
 public:
  // The screen capture: by default the renderer's (a file in the working directory, written
  // after the frame is drawn). Tests replace it.
  static std::function<void(const std::string& fileName)> capture;

  void OnUpdate() override;
  int ShotNumber() const { return shotNumber; }

 private:
  Routine CaptureRoutine();
  int shotNumber = 0;
};

}  // namespace pt
