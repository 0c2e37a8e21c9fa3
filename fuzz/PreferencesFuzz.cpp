// The preference file reader: any bytes are either rejected with a status or read into entries
// that encode back to the same bytes.
#include "fuzz/RecordFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pt::fuzz::CheckInput(data, size, pt::DecodePreferences, pt::EncodePreferences);
  return 0;
}
