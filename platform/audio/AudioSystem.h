#pragma once
// The mixer. Voices (a clip, volume, pitch, loop, bus) are mixed on the main thread once per
// frame, after the updates, and queued to the sound device (AudioDevice) when there is one. Without a
// device (headless runs, tests, no sound hardware) voices advance by the frame time exactly as
// they would play, so IsPlaying and clip ends behave the same, and nothing is heard.
//
// Mixing rules: every voice fades in and out over a few milliseconds (clip starts, ends and
// stops never click), volume changes are ramped, at most kMaxVoices play at once (a new one-shot
// takes the place of the oldest one-shot), and a peak limiter on the sum keeps every output
// sample within kCeiling however many sounds overlap. Mute and focus loss silence the output.
// A pause (explicit, or game time standing still) holds each bus's voices where they are or lets
// them play on at a set gain (by default effects and music are held, interface sounds go on); a
// bus can be ducked (its gain ramped down and back) whatever the pause.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace pt {

struct AudioConfig {
  bool mute = false;  // --mute
  int sampleRate = 22050;
  // false: with no device and no recorder the frame loop only advances the voices, mixing
  // nothing (headless runs, where no one listens); Mix still renders when called.
  bool renderWithoutDevice = true;
};

// Effects and music follow their own volume; interface sounds use the effects volume and keep
// playing while the game is paused.
enum class AudioBus : uint8_t { Effects, Music, Interface };

struct PlayParams {
  float volume = 1;  // [0, 1]
  float pitch = 1;   // > 0, scales speed
  bool loop = false;
  AudioBus bus = AudioBus::Effects;
  float delay = 0;   // seconds of output before the voice starts
  float fadeIn = 0;  // seconds of a volume ramp from 0 (0: the short click guard only)
};

class AudioSystem final : public System {
 public:
  using VoiceId = uint32_t;  // 0 is no voice
  static constexpr size_t kMaxVoices = 24;
  static constexpr float kCeiling = 0.95f;       // the limiter's output bound
  static constexpr float kEdgeSeconds = 0.004f;  // fade at a clip's start and end
  static constexpr float kStopSeconds = 0.015f;  // fade of a stop and of volume changes
  static constexpr float kDuckSeconds = 0.3f;    // default ramp of a duck and of its release

  // device: the sound output, opened by the platform backend; null plays silently.
  explicit AudioSystem(const AudioConfig& config, std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioSystem() override;
  static AudioSystem* Find();

  void OnLateUpdate(Engine& engine) override;
  // Out of focus the output is silent and the device paused; back in focus both resume.
  void OnFocus(Engine& engine, bool focused) override;

  void AddClip(std::shared_ptr<AudioClip> clip);
  // A clip made on first use (large clips such as the music, which most runs never play).
  void AddClipFactory(const std::string& name, std::function<std::shared_ptr<AudioClip>()> make);
  // A clip added, made by its factory or from the registered catalogue (ClipSynth.h) on first
  // use; nullptr when none has the name.
  std::shared_ptr<AudioClip> FindClip(const std::string& name) const;

  // Starts a voice; 0 when the clip is missing or empty, or every voice is taken by loops.
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop);
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, const PlayParams& p);
  VoiceId Play(const std::string& clipName, const PlayParams& p) { return Play(FindClip(clipName), p); }
  // Fades the voice out over `seconds` (at least kStopSeconds) and removes it.
  void Stop(VoiceId id, float seconds = kStopSeconds);
  // True from Play until a stop or the clip's end (a delayed voice counts as playing).
  bool IsPlaying(VoiceId id) const;
  void SetVolume(VoiceId id, float volume);
  // Ramps the voice's volume to `volume` over `seconds`.
  void FadeTo(VoiceId id, float volume, float seconds);
  void SetPitch(VoiceId id, float pitch);
  // The voice's pitch and the volume it is at or ramping to; 0 for no voice.
  float Pitch(VoiceId id) const;
  float Volume(VoiceId id) const;
  // A one-shot at a world point, softened with distance from the listener (1 / (1 + d / 20)).
  VoiceId PlayClipAtPoint(const std::string& clipName, const Vec3& point, float volume = 1.0f);
  void ListenerPosition(const Vec3& p) { listener_ = p; }

  bool Muted() const { return mute_; }
  void Muted(bool m) { mute_ = m; }
  // Focus loss silences the output (the frame loop passes the engine's focus on).
  bool Focused() const { return focused_; }
  void Focused(bool f) { focused_ = f; }
  // An explicit pause; game time standing still pauses too.
  bool Paused() const { return pauseRequested_ || timeStopped_; }
  void Paused(bool p) { pauseRequested_ = p; }
  // What a pause does to a bus: 0 holds its voices where they are (silent), a gain in (0, 1]
  // lets them play on at that gain. Defaults: effects and music 0, interface 1.
  void PausedGain(AudioBus bus, float gain);
  // Ramps a bus's gain to `gain` in [0, 1] over `seconds` (1 releases the duck); a ducked bus
  // plays on, its voices only quieter. Ducks and the pause's gain multiply.
  void Duck(AudioBus bus, float gain, float seconds = kDuckSeconds);
  // Bus volumes in [0, 1] (the player's preferences).
  float MusicVolume() const { return musicVolume_; }
  void MusicVolume(float v);
  float EffectsVolume() const { return effectsVolume_; }
  void EffectsVolume(float v);

  bool HasDevice() const { return device_ != nullptr; }
  // Whether the frame loop renders sound: a device, a recorder or renderWithoutDevice.
  bool Rendering() const { return device_ || recorder_ || renderWithoutDevice_; }
  int SampleRate() const { return rate_; }
  // Voices playing (those fading out after a stop not counted).
  size_t ActiveVoices() const;
  // Mixes n samples now (the frame loop's step; tests may call it directly).
  void Mix(size_t n);
  // The samples of the last mix, and a sink that receives every mix (recording, tests).
  const std::vector<float>& LastMix() const { return buffer_; }
  void Recorder(std::function<void(const float*, size_t)> sink) { recorder_ = std::move(sink); }
  // Every sample mixed so far and the loudest output sample of the last mix (after mute).
  uint64_t SamplesMixed() const { return mixed_; }
  float LastPeak() const { return peak_; }

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<AudioClip> clip;
    double pos;
    float volume, gain, ramp;  // target volume, current gain, gain change per sample
    float pitch;
    bool loop;
    AudioBus bus;
    bool stopping;
    uint64_t delay;   // samples before it starts
    uint64_t played;  // samples played so far
  };
  Voice* FindVoice(VoiceId id);
  const Voice* FindVoice(VoiceId id) const;
  // A bus's pause and duck: its current gain ramps toward target by step a sample.
  struct BusState {
    float pausedGain = 0;
    float duck = 1;
    float gain = 1, target = 1, step = 0;
  };
  static constexpr size_t kBuses = 3;
  BusState& Bus(AudioBus b) { return buses_[static_cast<size_t>(b)]; }
  const BusState& Bus(AudioBus b) const { return buses_[static_cast<size_t>(b)]; }
  // A pause holds the bus's voices where they are (from when its gain has ramped down to 0).
  bool Holds(const BusState& b) const { return Paused() && b.pausedGain <= 0; }
  // Sets the bus's target from its duck and the pause, reached over `seconds`.
  void Retarget(BusState& b, float seconds);
  // Retargets every bus when the pause has begun or ended since the last call.
  void FollowPause();
  void MakeRoom();
  // The frame loop's step when nothing is rendered: voices move on as they would play.
  void Advance(size_t n);
  float BusGain(AudioBus b) const;

  mutable std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
  mutable std::unordered_map<std::string, std::function<std::shared_ptr<AudioClip>()>> factories_;
  std::vector<Voice> voices_;
  std::vector<float> buffer_;
  std::vector<float> busGains_[kBuses];  // each bus's gain for each sample of a mix
  BusState buses_[kBuses];
  std::function<void(const float*, size_t)> recorder_;
  Vec3 listener_{0};
  std::unique_ptr<AudioDevice> device_;
  int rate_;
  bool mute_;
  bool renderWithoutDevice_;
  bool focused_ = true;
  bool pauseRequested_ = false, timeStopped_ = false, wasPaused_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  float master_ = 1;   // current output gain (ramps to 0 on mute and focus loss)
  float limiter_ = 1;  // current limiter gain
  VoiceId next_ = 1;
  double carry_ = 0;
  uint64_t mixed_ = 0;
  float peak_ = 0;
};

// Adds the AudioSystem with the game's synthesised clips and the "Music" clip from the score at
// scorePath (empty: no music), each made on first use, playing on device (null: silently). Null
// with a message naming the file and field when the score cannot be read.
AudioSystem* InstallAudio(Engine& engine, const AudioConfig& config, const std::string& scorePath, std::string& error,
                          std::unique_ptr<AudioDevice> device = nullptr);
// The clips without music (tests, tools).
AudioSystem& InstallAudio(Engine& engine, const AudioConfig& config);
// Adds AudioSource to the component registry.
void RegisterAudioComponents();

}  // namespace pt
