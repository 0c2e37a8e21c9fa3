#pragma once
// The --save-every test hook: the record gains a coin (so consecutive saves differ) and goes
// through the focus-loss save; stdout names each record, by its file's checksum, before it is
// written ("save N crc XXXXXXXX"), so a crash-safety test can tell which records the file may
// hold.
namespace pt {

class Engine;

void ForcedSave(Engine& engine, long long n);

}  // namespace pt
