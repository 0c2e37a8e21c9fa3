#pragma once
// Shared checks of the two binary record readers. Each input is read twice: as given, and with
// its last four bytes replaced by the right checksum, so that mutations reach the field parser
// instead of stopping at the checksum.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/storage/RecordCodec.h"

namespace pt::fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

using Decoder = RecordStatus (*)(std::span<const uint8_t>, SaveRecord&);
using Encoder = bool (*)(const SaveRecord&, std::vector<uint8_t>&);

// A decoded file encodes back to the same bytes; a rejected one leaves the output untouched.
inline void CheckOne(std::span<const uint8_t> in, Decoder decode, Encoder encode) {
  SaveRecord sentinel;
  sentinel.SetInt("sentinel", 7);
  SaveRecord out = sentinel;
  RecordStatus st = decode(in, out);
  if (st != RecordStatus::Ok) {
    Check(out == sentinel, "a rejected input changed the output record");
    Check(RecordStatusText(st) != nullptr && RecordStatusText(st)[0] != '\0', "status without text");
    return;
  }
  std::vector<uint8_t> again;
  Check(encode(out, again), "a decoded record does not encode");
  Check(again.size() == in.size() && std::memcmp(again.data(), in.data(), in.size()) == 0,
        "decode then encode is not the identity");
  for (const SaveField& f : out.Fields()) Check(out.Find(f.name) == &f, "duplicate field name accepted");
}

inline void CheckInput(const uint8_t* data, size_t size, Decoder decode, Encoder encode) {
  std::span<const uint8_t> raw(data, size);
  CheckOne(raw, decode, encode);
  if (size < 4) return;
  std::vector<uint8_t> fixed(data, data + size);
  uint32_t crc = Crc32(std::span<const uint8_t>(fixed.data(), size - 4));
  for (int i = 0; i < 4; ++i) fixed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  CheckOne(fixed, decode, encode);
}

}  // namespace pt::fuzz
