/*
 * Builds big-endian byte images of a progress stream and of the save slot that carries one. The
 * stream writer appends items to a body, and most calls return the writer so that they chain;
 * bytes() puts the 8-byte header in front only at the end. A node record is usually composed in a
 * second writer, whose body() is then handed to record(). The slot writer works the other way,
 * filling a zeroed block of fixed size at set offsets.
 */
#include "tools/progress_writer.h"

#include <algorithm>
#include <cstring>

#include "game/core/CGameProgress.h"
#include "game/core/ProgressStreamLayout.h"

namespace tools {
namespace {
// Overwrites four bytes that must already exist, highest byte first: 0x01020304 is stored as 01 02
// 03 04.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}
}  // namespace

// Alignment counts from the start of the finished stream, hence the 8 header bytes that the body
// does not hold. A body of 6 bytes gets two zeros.
ProgressStreamWriter& ProgressStreamWriter::align() {
  while ((body_.size() + 8) % 4) body_.push_back(0);
  return *this;
}
ProgressStreamWriter& ProgressStreamWriter::integer(uint32_t v) {
  align();
  for (int i = 0; i < 4; ++i) body_.push_back(uint8_t(v >> (24 - 8 * i)));
  return *this;
}
// The float's bit pattern is copied rather than its value converted, so 1.0f goes out as 3F 80 00
// 00.
ProgressStreamWriter& ProgressStreamWriter::real(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return integer(u);
}
// Shorts do not align, so consecutive ones pack tightly and the next integer supplies the padding.
ProgressStreamWriter& ProgressStreamWriter::shortValue(int16_t v) {
  body_.push_back(uint8_t(uint16_t(v) >> 8));
  body_.push_back(uint8_t(v));
  return *this;
}
// A terminated name keeps at most one character less than the slot, so a zero byte always ends it.
// Otherwise the text repeats to the last byte: "ab" gives "abab" and so on, and an empty text
// gives a run of x.
ProgressStreamWriter& ProgressStreamWriter::name(const std::string& text, bool terminated) {
  for (size_t i = 0; i < slot_layout::kNameSize; ++i)
    body_.push_back(terminated ? (i < text.size() && i + 1 < slot_layout::kNameSize ? uint8_t(text[i]) : 0)
                               : uint8_t(text.empty() ? 'x' : text[i % text.size()]));
  return *this;
}
// The count goes first, then whole bytes, then padding: 9 bits give the word 9, two data bytes and
// two zeros. A count of 0 is followed by nothing.
ProgressStreamWriter& ProgressStreamWriter::bits(uint32_t n, bool allSet) {
  integer(n);
  if (n == 0) return *this;
  for (uint32_t b = 0; b < (n + 7) / 8; ++b) body_.push_back(allSet ? 0xFF : 0);
  return align();
}
// The seven shorts take 14 bytes, so from an aligned start the node flags are preceded by two
// zeros. The hasBody and animation flags are not written themselves; they only decide which items
// follow, while hasQueue is also stored as a word. Each queue record takes 24 bytes, two of them
// padding after the priority.
ProgressStreamWriter& ProgressStreamWriter::propRecord(const PropRecordFields& f) {
  shortValue(f.scale);
  for (int16_t v : f.position) shortValue(v);
  for (int16_t v : f.rotation) shortValue(v);
  integer(f.nodeFlags).integer(f.inSimulation).integer(f.room);
  if (f.hasBody) integer(f.bodyFlags);
  if (!f.animation) return *this;
  real(f.frame).integer(f.segment).integer(f.hasQueue ? 1u : 0u);
  if (!f.hasQueue) return *this;
  for (const PropQueueRecordFields& r : f.queue)
    real(r.frame).shortValue(r.priority).integer(r.segment).integer(r.loop).real(r.speed).integer(r.flags);
  return integer(f.active);
}

// The argument replaces the count of the very first pickup block only, so a caller can make that
// one differ from its maximum. The items carry no tags, so their order is the format.
ProgressStreamWriter& ProgressStreamWriter::progressPart(uint32_t pickupBits0) {
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level)
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type)
      bits(level == 0 && type == 0 ? pickupBits0 : uint32_t(g_anPickupMaximums[type]));
  integer(0).integer(0);                                     // seed counts
  for (int i = 0; i < 5; ++i) integer(0);                    // checkpoint CRCs
  real(0).real(0).real(0);                                   // spline checkpoint
  name("").name("").integer(0).name("").integer(0);          // transition worlds
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) integer(0).bits(uint32_t(g_anPickupMaximums[type]));
  integer(0).integer(0).integer(0);                          // room, locator counts
  for (int group = 0; group < NOOF_OBJECTIVEGROUPS; ++group) bits(OBJECTIVE_BITS, false).integer(0).integer(0);
  integer(0);                                                // objective text
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level) integer(0);
  return *this;
}
// The size word is written as 0 and patched once the body and its padding are in. The true size
// covers both leading words: a 5-byte body gives 8 + 5 + 3 = 16.
ProgressStreamWriter& ProgressStreamWriter::record(uint32_t crc, const std::vector<uint8_t>& body, uint32_t size) {
  align();
  const size_t start = body_.size();
  integer(0).integer(crc);
  body_.insert(body_.end(), body.begin(), body.end());
  align();
  put32(body_, start, size != ~0u ? size : uint32_t(body_.size() + 8 - (start + 8)));
  return *this;
}
// The length is taken before padding and includes the header: 12 body bytes padded to 64 store a
// length of 20. A padTo below the real size cuts nothing.
std::vector<uint8_t> ProgressStreamWriter::bytes(uint32_t length, size_t padTo) const {
  std::vector<uint8_t> out(8 + body_.size(), 0);
  std::copy(body_.begin(), body_.end(), out.begin() + 8);
  put32(out, 0, length == ~0u ? uint32_t(out.size()) : length);
  put32(out, 4, layout_);
  if (out.size() < padTo) out.resize(padTo, 0);
  return out;
}

std::vector<uint8_t> writeSaveSlot(const SaveSlotFields& f) {
  using namespace slot_layout;
  std::vector<uint8_t> out(kSize, 0);
  auto name = [&](uint32_t at, const std::string& text, bool terminated) {
    for (size_t i = 0; i < kNameSize; ++i)
      out[at + i] = terminated ? (i < text.size() && i + 1 < kNameSize ? uint8_t(text[i]) : 0)
                               : uint8_t(text.empty() ? 'x' : text[i % text.size()]);
  };
  put32(out, kValid, uint32_t(f.valid));
  put32(out, kSlotWord, uint32_t(f.slotWord));
  put32(out, kFormat, uint32_t(f.format));
  put32(out, kSavedKind, uint32_t(f.savedKind));
  put32(out, kSavedLevel, uint32_t(f.savedLevel));
  name(kWorldName, f.worldName, f.worldNameTerminated);
  put32(out, kTokens, uint32_t(f.tokens));
  name(kPendingTransitionWorld, f.pendingTransitionWorld, true);
  name(kPendingNextLevel, f.pendingNextLevel, true);
  put32(out, kPendingTransitionType, uint32_t(f.pendingTransitionType));
  name(kResumeTransitionWorld, f.resumeTransitionWorld, true);
  put32(out, kResumeTransitionType, uint32_t(f.resumeTransitionType));
  // Input past the room for it is dropped and short input leaves zeros, so no list length can push
  // these copies beyond their fields.
  for (size_t i = 0; i < f.bonusSelection.size() && i < kBonusSelectionSize / 4; ++i)
    put32(out, kBonusSelection + 4 * uint32_t(i), uint32_t(f.bonusSelection[i]));
  std::copy_n(f.stream.begin(), std::min<size_t>(f.stream.size(), FSAVESTREAM_SIZE), out.begin() + kStream);
  std::copy_n(f.bonusBits.begin(), std::min<size_t>(f.bonusBits.size(), 23), out.begin() + kBonusBits);
  for (int i = 0; i < 6; ++i) put32(out, kOptions + 4 * i, uint32_t(f.options[i]));
  return out;
}

}  // namespace tools
