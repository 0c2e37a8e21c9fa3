#pragma once
// --trace: a line per frame with a digest of the simulation (every object's world position and
// rotation and every body's velocity) and the game time, so two runs
// of the same seed, e.g. on two architectures, can be compared frame by frame. Frames in the
// detail range also list each object's values as exact hexadecimal floats, to find the object
// and value where two runs part.
#include <string>

#include "platform/core/SafeFile.h"

namespace pt {

class Engine;

class FrameTrace {
 public:
  // Opens FILE for writing; detail frames are [detailFrom, detailTo] (none when from > to).
  bool Open(const std::string& path, long long detailFrom, long long detailTo, std::string& error);
  // After frame `frame` (0-based) has run.
  void AfterFrame(Engine& engine, long long frame);
  // Completes the file at the end of the run (an unfinished run leaves an old one untouched);
  // true when no trace was asked for.
  bool Close(std::string& error);

 private:
  OutputFile file_;
  long long detailFrom_ = 1, detailTo_ = 0;
};

}  // namespace pt
