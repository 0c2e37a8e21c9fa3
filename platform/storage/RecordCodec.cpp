/*
 * Turns a SaveRecord into a checksummed byte buffer and back. One Encode and one Decode serve both
 * file kinds, and the public wrappers differ only in the magic they pass. Encode appends fields in
 * record order and finishes with a CRC over all it wrote. Decode checks size, magic, version and
 * checksum before it walks the fields, filling a local record that replaces the caller's only at
 * the very end. Layout and limits are enforced on both sides, so a change to one needs the
 * matching change in the other.
 */
#include "platform/storage/RecordCodec.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/core/BitCast.h"

namespace pt {
namespace {

using Magic = std::array<uint8_t, 4>;
constexpr Magic kSaveMagic = {'P', 'T', 'S', 'V'};
constexpr Magic kPreferencesMagic = {'P', 'T', 'P', 'F'};

constexpr size_t kHeaderBytes = 4 + 4 + 4;  // magic, version, count
constexpr size_t kChecksumBytes = 4;
// Smallest field: one-byte name length, one name byte, tag, one-byte bool.
constexpr size_t kMinFieldBytes = 1 + 1 + 1 + 1;

// Each entry is the result of eight shift steps on one byte value, worked out ahead so that Crc32
// needs one lookup per byte. For 128, seven plain shifts give 1, and the eighth step yields
// 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Shifting fixes the byte order whatever the host uses: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// Bounds-checked cursor over the input; every read fails once past the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Reads advance pos_ only after checking this value, so pos_ stays within size_ and the
  // subtraction cannot wrap.
  size_t Remaining() const { return size_ - pos_; }
  bool U8(uint8_t& v) {
    if (Remaining() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U32(uint32_t& v) {
    if (Remaining() < 4) return false;
    v = 0;
    // The cast comes before the shift because a byte would otherwise promote to signed int, and a
    // high byte moved by 24 could reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  // The view points into the input rather than a copy, so it is valid only as long as those bytes
  // are.
  bool Bytes(size_t n, std::string_view& v) {
    if (Remaining() < n) return false;
    v = std::string_view(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool Encode(const Magic& magic, const SaveRecord& record, std::vector<uint8_t>& out) {
  out.clear();
  const auto& fields = record.Fields();
  if (fields.size() > kRecordMaxFields) return false;
  std::unordered_set<std::string_view> seen;
  seen.reserve(fields.size());
  out.insert(out.end(), magic.begin(), magic.end());
  PutU32(out, kRecordFormatVersion);
  PutU32(out, static_cast<uint32_t>(fields.size()));
  for (const SaveField& f : fields) {
    // The length test also guarantees that the size fits the single length byte. The insert fails
    // on a name already seen, which rejects duplicates.
    if (f.name.empty() || f.name.size() > kRecordMaxNameBytes || !seen.insert(f.name).second) {
      out.clear();
      return false;
    }
    PutU8(out, static_cast<uint8_t>(f.name.size()));
    PutBytes(out, f.name);
    PutU8(out, static_cast<uint8_t>(f.Type()));
    switch (f.Type()) {
      case FieldType::Int32: PutU32(out, static_cast<uint32_t>(std::get<int32_t>(f.value))); break;
      case FieldType::Bool: PutU8(out, std::get<bool>(f.value) ? 1 : 0); break;
      // Storing the raw bits keeps values such as negative zero and NaN exact.
      case FieldType::Float: PutU32(out, BitCast<uint32_t>(std::get<float>(f.value))); break;
      case FieldType::String: {
        const std::string& s = std::get<std::string>(f.value);
        if (s.size() > kRecordMaxStringBytes) {
          out.clear();
          return false;
        }
        PutU32(out, static_cast<uint32_t>(s.size()));
        PutBytes(out, s);
        break;
      }
    }
    // Checked after each field with room kept for the checksum, so an oversized record stops at
    // the field that crosses the limit.
    if (out.size() + kChecksumBytes > kRecordMaxEncodedBytes) {
      out.clear();
      return false;
    }
  }
  PutU32(out, Crc32(out));
  return true;
}

RecordStatus Decode(const Magic& magic, std::span<const uint8_t> input, SaveRecord& out) {
  // At least 16 bytes are required, 12 of header and 4 of checksum. This keeps bodySize from
  // wrapping and is why the results of the checksum, version and count reads can be ignored.
  if (input.size() < kHeaderBytes + kChecksumBytes) return RecordStatus::TooShort;
  if (input.size() > kRecordMaxEncodedBytes) return RecordStatus::TooLarge;
  if (std::memcmp(input.data(), magic.data(), magic.size()) != 0) return RecordStatus::BadMagic;

  const size_t bodySize = input.size() - kChecksumBytes;
  Reader tail(input.data() + bodySize, kChecksumBytes);
  uint32_t storedCrc = 0;
  tail.U32(storedCrc);

  // This reader ends where the checksum starts, so a field with a false length cannot consume it.
  Reader r(input.data() + magic.size(), bodySize - magic.size());
  uint32_t version = 0;
  r.U32(version);
  // Tested before the checksum, so a file with another version number is reported as such even if
  // its checksum does not match either.
  if (version != kRecordFormatVersion) return RecordStatus::UnsupportedVersion;
  if (Crc32(input.first(bodySize)) != storedCrc) return RecordStatus::BadChecksum;

  uint32_t count = 0;
  r.U32(count);
  // Bounds the count by what the remaining bytes could hold before reserving for it: 20 bytes
  // allow at most 5 fields. Dividing avoids the overflow a multiplication could have.
  if (count > kRecordMaxFields || count > r.Remaining() / kMinFieldBytes) return RecordStatus::Malformed;

  SaveRecord record;
  // These views refer to the input, so they stay valid while fields are moved into the record.
  std::unordered_set<std::string_view> seen;
  seen.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t nameLength = 0;
    std::string_view name;
    uint8_t tag = 0;
    if (!r.U8(nameLength) || nameLength == 0 || !r.Bytes(nameLength, name) || !r.U8(tag))
      return RecordStatus::Malformed;
    if (!seen.insert(name).second) return RecordStatus::Malformed;
    SaveField field{std::string(name), int32_t{0}};
    switch (static_cast<FieldType>(tag)) {
      case FieldType::Int32: {
        uint32_t v = 0;
        if (!r.U32(v)) return RecordStatus::Malformed;
        field.value = static_cast<int32_t>(v);
        break;
      }
      case FieldType::Bool: {
        uint8_t v = 0;
        // Accepting other non-zero bytes as true would let a file decode and then encode to
        // different bytes.
        if (!r.U8(v) || v > 1) return RecordStatus::Malformed;
        field.value = v == 1;
        break;
      }
      case FieldType::Float: {
        uint32_t v = 0;
        if (!r.U32(v)) return RecordStatus::Malformed;
        field.value = BitCast<float>(v);
        break;
      }
      case FieldType::String: {
        uint32_t length = 0;
        std::string_view s;
        if (!r.U32(length) || length > kRecordMaxStringBytes || !r.Bytes(length, s)) return RecordStatus::Malformed;
        field.value = std::string(s);
        break;
      }
      default: return RecordStatus::Malformed;
    }
    // The checks skipped here were made above: the name is non-empty, at most 255 bytes by its
    // length byte, and not seen before.
    record.AppendUnchecked(std::move(field));
  }
  // Bytes left over mean the count and the contents disagree, even though the checksum matched.
  if (r.Remaining() != 0) return RecordStatus::Malformed;
  out = std::move(record);
  return RecordStatus::Ok;
}

}  // namespace

const char* RecordStatusText(RecordStatus status) {
  switch (status) {
    case RecordStatus::Ok: return "ok";
    case RecordStatus::TooShort: return "too short";
    case RecordStatus::TooLarge: return "too large";
    case RecordStatus::BadMagic: return "not a record file";
    case RecordStatus::UnsupportedVersion: return "unsupported format version";
    case RecordStatus::BadChecksum: return "bad checksum";
    case RecordStatus::Malformed: return "malformed contents";
  }
  return "unknown";
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  // The low byte of the running value, mixed with the input byte, picks the table entry that
  // stands for eight single-bit steps. Empty input skips the loop and gives 0.
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool EncodeSaveRecord(const SaveRecord& record, std::vector<uint8_t>& out) { return Encode(kSaveMagic, record, out); }
bool EncodePreferences(const SaveRecord& entries, std::vector<uint8_t>& out) {
  return Encode(kPreferencesMagic, entries, out);
}
RecordStatus DecodeSaveRecord(std::span<const uint8_t> input, SaveRecord& out) {
  return Decode(kSaveMagic, input, out);
}
RecordStatus DecodePreferences(std::span<const uint8_t> input, SaveRecord& out) {
  return Decode(kPreferencesMagic, input, out);
}

}  // namespace pt
