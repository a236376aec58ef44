// Where things lie in the progress stream and in the save slot that carries
// it; the game's writers and readers and the fixture writers in tools/ share
// these numbers. Everything is big-endian.
#pragma once
#include <cstdint>

#include "world/fSaveStream.h"

namespace progress_layout {
// Stream header: length (0: no stream), then the layout of its node records: each node's own state and then
// its engine state, or (the snapshots in slots of format 31) only one of the two.
constexpr uint32_t kLength = 0;
constexpr uint32_t kReserved = 4;
constexpr uint32_t kRecordsCurrent = 0;
constexpr uint32_t kRecordsOlder = 31;
constexpr uint32_t kHeaderSize = 8;
// With every bit block at its full count.
constexpr uint32_t kGamePartEnd = 8544;      // items 1 to 3: 492 pickup blocks, two seed counts
constexpr uint32_t kProgressPartEnd = 9552;  // node records of a snapshot start here
// A node record: size, node CRC, then the node's state.
constexpr uint32_t kRecordSize = 0;
constexpr uint32_t kRecordNode = 4;
constexpr uint32_t kRecordHeaderSize = 8;
// Load/save modes that rewrite only the game part of the slot's stream.
constexpr bool GamePartOnly(int32_t mode) { return mode == 5 || (mode >= 9 && mode <= 12); }
}  // namespace progress_layout

namespace slot_layout {
constexpr uint32_t kValid = 0;
constexpr uint32_t kSlotWord = 4;
constexpr uint32_t kClock = 8;
constexpr uint32_t kFormat = 16;
constexpr uint32_t kSavedKind = 20;
constexpr uint32_t kSavedLevel = 24;
constexpr uint32_t kWorldName = 28;
constexpr uint32_t kTokens = 92;
constexpr uint32_t kPendingTransitionWorld = 96;
constexpr uint32_t kPendingNextLevel = 160;
constexpr uint32_t kPendingTransitionType = 224;
constexpr uint32_t kResumeTransitionWorld = 228;
constexpr uint32_t kResumeTransitionType = 292;
constexpr uint32_t kBonusSelection = 296;  // 11 records of 12 ints
constexpr uint32_t kBonusSelectionSize = 528;
constexpr uint32_t kStream = 824;
constexpr uint32_t kBonusBits = 92984;  // 23 bytes of 184 bits, a 24th left zero
constexpr uint32_t kOptions = 93008;    // six ints
constexpr uint32_t kUnused = 93032;
constexpr uint32_t kSize = 93056;
constexpr uint32_t kNameSize = 64;
constexpr int32_t kFormatNumber = 32;
constexpr int32_t kOlderFormatNumber = 31;  // read: its snapshot's records are of the older layout
static_assert(kStream + FSAVESTREAM_SIZE == kBonusBits);
}  // namespace slot_layout

/// The level snapshot, the checkpoint copy of it, and the save slot's stream.
extern uint8_t g_savedTemporaryData[FSAVESTREAM_SIZE];
extern uint8_t g_savedData[FSAVESTREAM_SIZE];
extern uint8_t g_loadedData[FSAVESTREAM_SIZE];
