// Fixture writers for the progress stream and the save slot that carries it,
// big-endian as the game keeps them; offsets come from the game's layout
// header. Tests build valid, damaged and oversized streams and slots with them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ProgressStreamLayout.h"

namespace tools {

/// One animation-queue record of the common prop record.
struct PropQueueRecordFields {
  float frame = 0.0f;
  int16_t priority = 0;
  uint32_t segment = 0;
  uint32_t loop = 0;
  float speed = 0.0f;
  uint32_t flags = 0x80000000u;
};

/// The common prop record a saving prop begins its node record with; place and rotation as stored.
struct PropRecordFields {
  int16_t scale = 1;
  int16_t position[3] = {};
  int16_t rotation[3] = {};
  uint32_t nodeFlags = 0x00C00000u;  // shown and enabled
  uint32_t inSimulation = 0;
  uint32_t room = 0;
  bool hasBody = false;
  uint32_t bodyFlags = 0;
  bool animation = false;  // the animation part follows
  float frame = 0.0f;
  uint32_t segment = 0;
  bool hasQueue = false;  // then every queue record and the active count
  std::vector<PropQueueRecordFields> queue;
  uint32_t active = 0;
};

/// A progress stream written item by item; align() and the int-like items align to 4 as the game does.
class ProgressStreamWriter {
 public:
  ProgressStreamWriter& integer(uint32_t v);
  ProgressStreamWriter& real(float v);
  ProgressStreamWriter& shortValue(int16_t v);
  /// 64 bytes: the text cut or zero-padded; `terminated` false fills all 64 with the text's characters.
  ProgressStreamWriter& name(const std::string& text, bool terminated = true);
  /// A bit block of `bits` bits, all set or all clear.
  ProgressStreamWriter& bits(uint32_t bits, bool allSet = true);
  ProgressStreamWriter& align();
  /// The whole progress part with every block at its full count and all bits set, the names empty.
  ProgressStreamWriter& progressPart(uint32_t pickupBits0 = 128);
  /// The common prop record's items.
  ProgressStreamWriter& propRecord(const PropRecordFields& fields);
  /// The items written so far (after the header): a node record's body when written for one.
  const std::vector<uint8_t>& body() const { return body_; }
  /// A node record: size (the true one unless given), CRC, the body's bytes.
  ProgressStreamWriter& record(uint32_t crc, const std::vector<uint8_t>& body, uint32_t size = ~0u);
  /// The header's record layout word (0, the current layout, unless set).
  ProgressStreamWriter& recordLayout(uint32_t word) {
    layout_ = word;
    return *this;
  }
  /// The stream: header with `length` (the true length when ~0u), padded with zeros to `padTo` bytes.
  std::vector<uint8_t> bytes(uint32_t length = ~0u, size_t padTo = 0) const;
  size_t size() const { return body_.size() + 8; }

 private:
  std::vector<uint8_t> body_;  // after the 8-byte header
  uint32_t layout_ = 0;
};

/// The fields of a save slot; unnamed bytes are zero.
struct SaveSlotFields {
  int32_t valid = 1;
  int32_t slotWord = 0;
  int32_t format = slot_layout::kFormatNumber;
  int32_t savedKind = 1;
  int32_t savedLevel = 0;
  std::string worldName = "demolevel";
  bool worldNameTerminated = true;
  int32_t tokens = 0;
  std::string pendingTransitionWorld, pendingNextLevel, resumeTransitionWorld;
  int32_t pendingTransitionType = 0, resumeTransitionType = 0;
  std::vector<int32_t> bonusSelection;  // up to 132 ints, the rest 0
  std::vector<uint8_t> stream;          // up to 92,160 bytes, the rest 0
  std::vector<uint8_t> bonusBits;       // up to 23 bytes
  int32_t options[6] = {};
};
/// The slot's 93,056 bytes.
std::vector<uint8_t> writeSaveSlot(const SaveSlotFields& fields);

}  // namespace tools
