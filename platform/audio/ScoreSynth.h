#pragma once
// Music from a short score: a JSON file with a tempo, the loop's length in beats and a few
// voices, each an instrument ("pad", "bass", "bell", "pluck"), a volume and a line of notes
// ("C3+E3+G3:4 A4:1.5 -:0.5", pitch names with octave, '+' for a chord, '-' a rest, beats after
// the colon). Every voice must fill the loop exactly; notes that ring past the end wrap to the
// start, so the clip loops without a seam. Synthesis is deterministic.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace pt {

struct ScoreNote {
  std::vector<float> frequencies;  // empty: a rest
  float beat = 0, beats = 0;       // start and length in beats
};

struct ScoreVoice {
  std::string name, instrument;
  float volume = 0.2f;
  std::vector<ScoreNote> notes;
};

struct Score {
  float tempo = 80;  // beats a minute
  float loopBeats = 0;
  std::vector<ScoreVoice> voices;
};

// Parses score text; false with "FILE: FIELD: problem" in error.
bool ParseScore(const std::string& text, const std::string& file, Score& out, std::string& error);
// Reads the score through the asset reader (at most 1 MB) and parses it.
bool LoadScore(const std::string& path, Score& out, std::string& error);
// The loop, peak-normalised to 0.8.
std::shared_ptr<AudioClip> SynthesizeScore(const Score& score, const std::string& name, int sampleRate);

}  // namespace pt
