#pragma once
// The binary object format shared by saved records and the preference file.
//
// Layout, little-endian:
//   magic (4 bytes: "PTSV" for a saved record, "PTPF" for preferences), format version (u32),
//   field count (u32), then per field: name length (u8, 1..255), name bytes, type tag (u8,
//   FieldType), value (int32: 4 bytes; bool: 1 byte, 0 or 1; float: 4 bytes IEEE-754 bits;
//   string: u32 length then bytes), and last a CRC-32 (IEEE) of every byte before it.
// Names are unique within a file. Encoding is canonical: decoding then encoding a valid file
// gives back the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/storage/SaveRecord.h"

namespace pt {

inline constexpr uint32_t kRecordFormatVersion = 1;
inline constexpr size_t kRecordMaxFields = 1024;
inline constexpr size_t kRecordMaxNameBytes = 255;
inline constexpr size_t kRecordMaxStringBytes = 64 * 1024;
// A whole encoded file; larger input is rejected before anything is parsed.
inline constexpr size_t kRecordMaxEncodedBytes = 1024 * 1024;

enum class RecordStatus {
  Ok,
  TooShort,            // fewer bytes than an empty record
  TooLarge,            // more than kRecordMaxEncodedBytes
  BadMagic,            // not this kind of file
  UnsupportedVersion,  // written by another format version
  BadChecksum,         // bytes changed or lost
  Malformed,           // checksum fine but the contents break the layout or a limit
};

// A short lower-case description for log lines ("bad checksum").
const char* RecordStatusText(RecordStatus status);

// CRC-32 with the IEEE polynomial (reflected 0xEDB88320, initial and final xor 0xFFFFFFFF).
uint32_t Crc32(std::span<const uint8_t> bytes);

// Encoders replace out with the file's bytes. They return false (out cleared) when the record
// breaks a limit: an empty or over-long name, a duplicate name, too many fields, an over-long
// string, or a total above kRecordMaxEncodedBytes.
bool EncodeSaveRecord(const SaveRecord& record, std::vector<uint8_t>& out);
bool EncodePreferences(const SaveRecord& entries, std::vector<uint8_t>& out);

// Decoders validate every byte of input and fill out only on Ok; otherwise out is unchanged.
// They never read outside input and allocate at most in proportion to its size.
RecordStatus DecodeSaveRecord(std::span<const uint8_t> input, SaveRecord& out);
RecordStatus DecodePreferences(std::span<const uint8_t> input, SaveRecord& out);

}  // namespace pt
