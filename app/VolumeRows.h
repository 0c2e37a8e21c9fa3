#pragma once
// The pause panel's sound settings: a MUSIC and an EFFECTS row, each a label with the volume in
// percent between a "-" and a "+" button (a tenth a press). The game's sound director applies the
// volumes and keeps them in the preferences; without one the rows show their titles and change
// nothing.
namespace pt {

class Engine;
class PauseMenu;

void AddVolumeRows(PauseMenu& menu, Engine& engine);

}  // namespace pt
