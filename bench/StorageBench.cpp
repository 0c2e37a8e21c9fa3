// Costs of the progress record: encoding, decoding, and a whole save (atomic replace with
// flush) and load through the save-game package.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/storage/RecordCodec.h"
#include "platform/storage/SaveGamePackage.h"

namespace {

pt::SaveRecord ProgressLike() {
  pt::SaveRecord r;
  const char* ints[] = {"coinCount",         "currentSpeedLevel", "currentPlowLevel", "currentTruckLevel",
                        "currentLevel",      "carsUnblocked",     "carsExited",       "petsRescued",
                        "passengersRescued", "supplyDelivered",   "planesLanded",     "planesDeparted"};
  const char* bools[] = {"sellUnlocked",    "shopUnlocked",    "toll_1_Unlocked",
                         "toll_2_Unlocked", "toll_3_Unlocked", "allTollsUnlocked"};
  // One counter runs through both lists, so the integers become 37, 74 and so on up to 444 (12 *
  // 37). The flags then start at v = 13, which is odd, and alternate true, false.
  int v = 1;
  for (auto* n : ints) r.SetInt(n, v++ * 37);
  for (auto* n : bools) r.SetBool(n, (v++ & 1) != 0);
  return r;
}

void BM_EncodeRecord(benchmark::State& state) {
  pt::SaveRecord r = ProgressLike();
  // Declared outside the loop so that every pass encodes into the same vector, leaving its
  // construction and destruction out of the measured time.
  std::vector<uint8_t> out;
  for (auto _ : state) {
    pt::EncodeSaveRecord(r, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  pt::EncodeSaveRecord(ProgressLike(), bytes);
  for (auto _ : state) {
    // A fresh record per pass keeps entries from an earlier decode out of this one; its
    // construction and destruction are part of the measured time.
    pt::SaveRecord r;
    benchmark::DoNotOptimize(pt::DecodeSaveRecord(bytes, r));
  }
}
BENCHMARK(BM_DecodeRecord);

void BM_SaveAndLoad(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "pt_storage_bench";
  pt::SaveGamePackage pkg(dir.string());
  pt::SaveRecord r = ProgressLike();
  for (auto _ : state) {
    // The key is the same on every pass, so from the second pass on each save replaces the record
    // written by the one before.
    pkg.Save("Data", r);
    pt::SaveRecord back;
    benchmark::DoNotOptimize(pkg.Load("Data", back));
  }
  // Runs after the loop, so deleting the directory and its contents is not timed.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
