#include "game/GameModule.h"

#include "game/flow/FlowModule.h"
#include "game/services/GameServicesModule.h"
#include "game/snow/SnowModule.h"
#include "game/sound/SoundModule.h"
#include "game/rescue/RescueModule.h"
#include "game/traffic/TrafficModule.h"
#include "game/truck/TruckModule.h"
#include "game/ui/HudModule.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiSystem.h"

namespace pt {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterGameServicesComponents();
  RegisterGameUtilComponents();
  RegisterGameFlowComponents();
  RegisterSnowComponents();
  RegisterTruckComponents();
  RegisterHudComponents();
  RegisterRescueComponents();
  RegisterTrafficComponents();
  RegisterSoundComponents();
}

}  // namespace pt
