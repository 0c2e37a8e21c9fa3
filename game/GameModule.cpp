/*
 * Builds the table of component types that scene files can name. The single function runs the
 * registration functions of the platform modules and then those of the game's folders, ending with
 * the folders that build on the others. It loads no scene and keeps no state of its own.
 */
#include "game/GameModule.h"

#include "game/flow/FlowModule.h"
#include "game/guidance/GuidanceModule.h"
#include "game/services/GameServicesModule.h"
#include "game/snow/SnowModule.h"
#include "game/sound/SoundModule.h"
#include "game/rescue/RescueModule.h"
#include "game/traffic/TrafficModule.h"
#include "game/truck/TruckModule.h"
#include "game/tutorial/TutorialModule.h"
#include "game/ui/HudModule.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiSystem.h"

namespace pt {

// Call this before the first scene load, since the loader finds a component's type by the name
// registered here.
void RegisterAllComponents() {
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  // The game's folders, bottom layer first; each registers only its own types.
  RegisterGameUtilComponents();
  RegisterGameFlowComponents();
  RegisterGameServicesComponents();
  RegisterGuidanceComponents();
  RegisterSnowComponents();
  RegisterTruckComponents();
  RegisterTrafficComponents();
  RegisterRescueComponents();
  RegisterTutorialComponents();
  RegisterHudComponents();
  RegisterSoundComponents();
}

}  // namespace pt
