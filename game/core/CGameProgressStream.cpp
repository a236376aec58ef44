// The progress stream: the progress part that snapshots and save slots share,
// and the level snapshot with its node records. A stream read from a buffer is
// untrusted (a save file brings it): its structure is checked whole, against
// the stored length, before any of it is applied.
#include <cstdio>
#include <cstring>

#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/ProgressStreamLayout.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFExpression.h"

// The latest snapshot: SaveLevelStatus writes here, and LoadLevelStatus reads here unless it is
// told to go back to the checkpoint.
alignas(4) uint8_t g_savedTemporaryData[FSAVESTREAM_SIZE];
// The checkpoint's snapshot, a whole copy of g_savedTemporaryData made when SaveLevelStatus is
// called with toCheckpoint set.
alignas(4) uint8_t g_savedData[FSAVESTREAM_SIZE];
alignas(4) uint8_t g_loadedData[FSAVESTREAM_SIZE];

namespace {
using namespace progress_layout;

// A missing node is stored as CRC 0, so 0 stands for "none" in every node field of the progress
// part.
uint32_t crcOf(const CFWorldNode* node) { return node ? node->nameCrc : 0; }

// Must stay in step with readBlock, which expects a bit count, then the bytes, then the padding.
void putBlock(CFSaveCursor* out, const FP_CBitBlock& block) { out->PutBits(block.m_unBitCount, block.m_pbData); }

// A progress part read and checked, not yet applied; bit data points into the stream.
struct TProgressBits {
  // Counted in bits, not bytes; a count of 0 goes with null bytes.
  uint32_t count;
  // Not owned: the stream buffer must stay in place and unchanged until the part has been applied.
  const uint8_t* bytes;
};
struct TProgressPart {
  // Indexed by level, then type, which is the stream's order; the member m_axPickups is indexed
  // the other way round.
  TProgressBits pickups[NOOF_LEVELREFERENCES][NOOF_PICKUPTYPES];
  int32_t seedCountA, seedCountB;
  uint32_t latest, restart, spline, previousSpline, splineRoom;
  float splineCheckpoint[3];
  char pendingNextLevel[FSAVESTREAM_NAMESIZE], pendingTransitionWorld[FSAVESTREAM_NAMESIZE];
  int32_t pendingType;
  char resumeTransitionWorld[FSAVESTREAM_NAMESIZE];
  int32_t resumeType;
  int32_t levelPickupCount[NOOF_PICKUPTYPES];
  TProgressBits levelPickups[NOOF_PICKUPTYPES];
  uint32_t roomCrc;
  int32_t locatorCountA, locatorCountB;
  TProgressBits objectives[NOOF_OBJECTIVEGROUPS];
  int32_t objectiveCount[NOOF_OBJECTIVEGROUPS], objectivesAchieved[NOOF_OBJECTIVEGROUPS];
  uint32_t objectiveText;
  int32_t levelState[NOOF_LEVELREFERENCES];
};

// One bit block of at most `maximum` bits; a larger count fails the cursor with a log line.
TProgressBits readBlock(CFSaveCursor* in, uint32_t maximum, const char* what) {
  TProgressBits bits{in->GetInt(), nullptr};
  if (!in->ok()) return {0, nullptr};
  // The bound is tested before the bytes are viewed, so a damaged count never decides how much is
  // read.
  if (bits.count > maximum) {
    // The count has already been read, so 4 is taken off to log the position of the count itself.
    bkPrintf("CGameProgress: ERROR - %s of %u bits, at most %u, at byte %u\n", what, bits.count, maximum,
             static_cast<unsigned>(in->pos() - 4));
    in->Fail();
    return {0, nullptr};
  }
  if (bits.count) {
    // Bits are rounded up to whole bytes: 13 bits take (13 + 7) / 8 = 2 bytes, and Align then
    // skips the padding. A block of 0 bits has neither bytes nor padding to skip.
    bits.bytes = in->View((size_t(bits.count) + 7) / 8);
    in->Align();
  }
  return bits;
}

// A name as stored: refused (cursor failed) without a terminator, so that nothing unterminated is applied.
void readName(CFSaveCursor* in, char* out, const char* what) {
  // Taken before the view moves the cursor, so that the log line names the start of the name.
  const size_t at = in->pos();
  const uint8_t* p = in->View(FSAVESTREAM_NAMESIZE);
  out[0] = '\0';
  if (!p) return;
  if (!std::memchr(p, 0, FSAVESTREAM_NAMESIZE)) {
    bkPrintf("CGameProgress: ERROR - %s at byte %u has no terminator\n", what, static_cast<unsigned>(at));
    in->Fail();
    return;
  }
  std::memcpy(out, p, FSAVESTREAM_NAMESIZE);
}

// Reads the fields in exactly the order in which SaveGameProgressStatus writes them when
// gamePartOnly is 0; a field added or moved there must be added or moved here too. Single reads
// are not checked one by one: a failed cursor stays failed, so the test at the end refuses the
// whole part. The loops stop early on failure, which saves a log line for each block that would
// follow.
bool readProgressPartAt(CFSaveCursor* in, TProgressPart* part) {
  for (int level = 0; level < NOOF_LEVELREFERENCES && in->ok(); ++level)
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type)
      part->pickups[level][type] = readBlock(in, static_cast<uint32_t>(g_anPickupMaximums[type]), "pickup block");
  part->seedCountA = static_cast<int32_t>(in->GetInt());
  part->seedCountB = static_cast<int32_t>(in->GetInt());
  part->latest = in->GetInt();
  part->restart = in->GetInt();
  part->spline = in->GetInt();
  part->previousSpline = in->GetInt();
  part->splineRoom = in->GetInt();
  for (float& f : part->splineCheckpoint) f = in->GetFloat();
  readName(in, part->pendingNextLevel, "pending next level");
  readName(in, part->pendingTransitionWorld, "pending transition world");
  part->pendingType = static_cast<int32_t>(in->GetInt());
  readName(in, part->resumeTransitionWorld, "resume transition world");
  part->resumeType = static_cast<int32_t>(in->GetInt());
  for (int type = 0; type < NOOF_PICKUPTYPES && in->ok(); ++type) {
    part->levelPickupCount[type] = static_cast<int32_t>(in->GetInt());
    part->levelPickups[type] = readBlock(in, static_cast<uint32_t>(g_anPickupMaximums[type]), "level pickup block");
  }
  part->roomCrc = in->GetInt();
  part->locatorCountA = static_cast<int32_t>(in->GetInt());
  part->locatorCountB = static_cast<int32_t>(in->GetInt());
  for (int group = 0; group < NOOF_OBJECTIVEGROUPS && in->ok(); ++group) {
    part->objectives[group] = readBlock(in, OBJECTIVE_BITS, "objective block");
    part->objectiveCount[group] = static_cast<int32_t>(in->GetInt());
    part->objectivesAchieved[group] = static_cast<int32_t>(in->GetInt());
  }
  part->objectiveText = in->GetInt();
  for (int32_t& state : part->levelState) state = static_cast<int32_t>(in->GetInt());
  return in->ok();
}

// Re-sized to the stored count, filled and recounted.
void applyResized(FP_CBitBlock& block, const TProgressBits& bits) {
  // Init comes first because the copy goes by the block's storage and byte size, and Recount comes
  // last because it has to see the copied bits.
  block.Init(bits.count);
  if (bits.count && block.m_pbData) std::memcpy(block.m_pbData, bits.bytes, block.m_unByteSize);
  block.Recount();
}

// The precision stops after 63 characters and snprintf always writes the terminator, so the target
// ends up terminated however long the source is.
void copyName(char* to, const char* from) { std::snprintf(to, FSAVESTREAM_NAMESIZE, "%.63s", from); }

// The records after the progress part, walked without applying: sizes of at least 8, multiples of 4 and
// inside the length; a node CRC of 0 ends them.
}  // namespace

// Needs a stream that is readable up to length. Having no records at all is sound: when from
// equals length the loop does not run. With a length of 112, a record of size 12 at byte 100 leads
// to 112 and ends the walk.
int CGameProgress::recordsSound(const uint8_t* stream, uint32_t from, uint32_t length) {
  for (uint32_t at = from; at < length;) {
    // Both header words must lie inside the length before either is read; at is below length here,
    // so the subtraction cannot wrap.
    if (length - at < kRecordHeaderSize) {
      bkPrintf("CGameProgress: ERROR - record at byte %u cut off by the length %u\n", at, length);
      return false;
    }
    const uint32_t size = beGet32(stream + at + kRecordSize);
    // Tested before the size, so the size word of an end record does not matter.
    if (beGet32(stream + at + kRecordNode) == 0) return true;
    // The size is compared with what is left, not added to at, because a huge size could wrap the
    // sum round to a small number. The lower bound also guarantees that the walk moves forward and
    // ends.
    if (size < kRecordHeaderSize || size % 4 || size > length - at) {
      bkPrintf("CGameProgress: ERROR - record at byte %u has size %u, length %u\n", at, size, length);
      return false;
    }
    at += size;
  }
  return true;
}

// The header word at kReserved carries the layout number, and applyRecords later chooses by it how
// much a node's record holds. An unknown layout is refused before anything is read by its rules.
int CGameProgress::recordLayoutKnown(const uint8_t* stream) {
  const uint32_t layout = beGet32(stream + kReserved);
  if (layout == kRecordsCurrent || layout == kRecordsOlder) return true;
  bkPrintf("CGameProgress: ERROR - stream of record layout %u, not read\n", layout);
  return false;
}

namespace {
// While the level is kept to be put back after a refused restore: a record that does not fit was reported
// when the snapshot was taken.
bool s_writingUndo = false;

bool eligible(const CFWorldNode* node) {
  // Entities, portals and conditions qualify by what they are, effects only when they carry
  // FNODE_SNAPSHOTTED.
  const bool kind = node->entityClass || node->type == FNODETYPE_PORTAL || node->type == FNODETYPE_CONDITION ||
                    (node->type == FNODETYPE_EFFECT && (node->nodeFlags & FNODE_SNAPSHOTTED));
  if (!kind) return false;
  // A clone made at run time needs the flag as well: an entity clone without FNODE_SNAPSHOTTED
  // gets no record, although its kind qualifies.
  return !(node->nodeFlags & FNODE_RUNTIMECLONE) || (node->nodeFlags & FNODE_SNAPSHOTTED);
}
}  // namespace

// Writes through g_ppSaveDataPos, which the caller must have set. With gamePartOnly the output
// ends after the two seed counts; readProgressPartAt cannot read that short form, since it goes on
// to expect the level's fields.
void CGameProgress::SaveGameProgressStatus(int gamePartOnly) {
  CFSaveCursor* out = g_ppSaveDataPos;
  // Level is the outer loop because the reader takes the blocks in that order, although the member
  // has the type first.
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level)
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) putBlock(out, m_axPickups[type][level]);
  out->PutInt(static_cast<uint32_t>(m_nSeedCountA));
  out->PutInt(static_cast<uint32_t>(m_nSeedCountB));
  if (gamePartOnly) return;
  // The level's part sits between the seed counts and the objectives; moving the call would shift
  // every field after it for the reader.
  SaveLevelProgressStatus();
  for (int group = 0; group < NOOF_OBJECTIVEGROUPS; ++group) {
    putBlock(out, m_axObjectives[group]);
    out->PutInt(static_cast<uint32_t>(m_anObjectiveCount[group]));
    out->PutInt(static_cast<uint32_t>(m_anObjectivesAchieved[group]));
  }
  out->PutInt(m_unObjectiveTextCRC);
  for (int32_t state : m_anLevelState) out->PutInt(static_cast<uint32_t>(state));
}

// Every field is written even without a world, checkpoint or spline, as zeros, so the layout is
// the same in each case. It also changes members: the pending transition fields are brought up to
// date before they are written.
void CGameProgress::SaveCheckpointInfo() {
  CFSaveCursor* out = g_ppSaveDataPos;
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const CCheckpointManager* record = world ? &world->m_xCheckpointInfo : nullptr;
  const CFWorldNode* latest = record ? record->m_pxCurrentCheckpoint : nullptr;
  out->PutInt(crcOf(latest));
  // The active checkpoint counts only when there is a current one; otherwise both go out as 0.
  out->PutInt(latest ? crcOf(record->m_pxActiveCheckpoint) : 0);
  // A spline checkpoint without a spline is treated as none, and its room, time and values then go
  // out as zeros together.
  const TSplineCheckpoint* active = record && record->m_xActiveSpline.spline ? &record->m_xActiveSpline : nullptr;
  out->PutInt(active ? crcOf(active->spline) : 0);
  out->PutInt(record ? crcOf(record->m_xPreviousSpline.spline) : 0);
  out->PutInt(active ? crcOf(active->room) : 0);
  out->PutFloat(active ? active->time : 0.0f);
  out->PutFloat(active ? active->values[0] : 0.0f);
  out->PutFloat(active ? active->values[1] : 0.0f);

  // A running transition world is the source of the pending fields. Without one they are cleared,
  // except under GAMEFLAG_RESUME, where the values already held are kept and written.
  if (CGameMode_TransitionWorld* transition = g_globalData.m_pxTransitionWorld) {
    copyName(m_szPendingNextLevel, transition->m_szNextLevel);
    copyName(m_szPendingTransitionWorld, transition->worldName);
    m_ePendingTransitionType = transition->m_eTransitionType;
  } else if (!(g_globalData.m_unGameFlags & GAMEFLAG_RESUME)) {
    m_szPendingNextLevel[0] = m_szPendingTransitionWorld[0] = '\0';
    m_ePendingTransitionType = QMVTRANSITION_GENERIC;
  }
  out->PutName(m_szPendingNextLevel);
  out->PutName(m_szPendingTransitionWorld);
  out->PutInt(static_cast<uint32_t>(m_ePendingTransitionType));
  out->PutName(m_szResumeTransitionWorld);
  out->PutInt(static_cast<uint32_t>(m_eResumeTransitionType));
}

void CGameProgress::SaveLevelProgressStatus() {
  SaveCheckpointInfo();
  CFSaveCursor* out = g_ppSaveDataPos;
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    out->PutInt(static_cast<uint32_t>(m_anLevelPickupCount[type]));
    putBlock(out, m_axLevelPickups[type]);
  }
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  // The room of the first player is stored, and applyProgressPart puts it into
  // m_unCheckpointRoomCRC; it is 0 without a player or a room.
  out->PutInt(player ? crcOf(player->room) : 0);
  // No seed locator keeps counts of its own yet: the counts loaded last go back out unchanged.
  out->PutInt(static_cast<uint32_t>(m_nLoadedLocatorCountA));
  out->PutInt(static_cast<uint32_t>(m_nLoadedLocatorCountB));
}

namespace {
// Read into here (about 9 kB, kept off the stack) and applied only when whole.
TProgressPart s_part;
}  // namespace

// Reading and applying are separate steps, so a damaged stream returns 0 with no member changed.
int CGameProgress::LoadGameProgressStatus() {
  if (!readProgressPart()) return 0;
  applyProgressPart();
  return 1;
}

// Fills the shared s_part, so only one part can be pending at a time. On success the cursor stands
// at the end of the progress part, which LoadLevelStatus takes as the start of the records.
int CGameProgress::readProgressPart() {
  s_part = TProgressPart{};
  if (readProgressPartAt(g_ppSaveDataPos, &s_part)) return 1;
  bkPrintf("CGameProgress: ERROR - progress stream damaged at byte %u, nothing restored\n",
           static_cast<unsigned>(g_ppSaveDataPos->pos()));
  return 0;
}

// Call it only after readProgressPart has succeeded, and while the buffer it read still holds the
// same bytes, because the bit blocks in s_part point into it.
void CGameProgress::applyProgressPart() {
  const TProgressPart& part = s_part;
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level)
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) applyResized(m_axPickups[type][level], part.pickups[level][type]);
  m_nSeedCountA = part.seedCountA;
  m_nSeedCountB = part.seedCountB;
  m_unLatestCheckpointCRC = part.latest;
  m_unRestartCheckpointCRC = part.restart;
  m_unSplineCheckpointCRC = part.spline;
  m_unPreviousSplineCRC = part.previousSpline;
  m_unSplineRoomCRC = part.splineRoom;
  for (int i = 0; i < 3; ++i) m_afSplineCheckpoint[i] = part.splineCheckpoint[i];
  copyName(m_szPendingNextLevel, part.pendingNextLevel);
  copyName(m_szPendingTransitionWorld, part.pendingTransitionWorld);
  m_ePendingTransitionType = static_cast<EQMVTransitionType>(part.pendingType);
  copyName(m_szResumeTransitionWorld, part.resumeTransitionWorld);
  m_eResumeTransitionType = static_cast<EQMVTransitionType>(part.resumeType);
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    m_anLevelPickupCount[type] = part.levelPickupCount[type];
    applyResized(m_axLevelPickups[type], part.levelPickups[type]);
  }
  g_globalData.m_unCheckpointRoomCRC = part.roomCrc;
  m_nLoadedLocatorCountA = part.locatorCountA;
  m_nLoadedLocatorCountB = part.locatorCountB;
  for (int group = 0; group < NOOF_OBJECTIVEGROUPS; ++group) {
    FP_CBitBlock& block = m_axObjectives[group];
    const TProgressBits& bits = part.objectives[group];
    // Unlike the pickup blocks, objective blocks keep their own size, so the smaller of the two
    // byte counts is copied: 12 stored bits make 2 bytes, of which a block of 1 byte would take 1.
    const uint32_t bytes = (bits.count + 7) / 8;
    if (block.m_pbData && bits.count) std::memcpy(block.m_pbData, bits.bytes, bytes < block.m_unByteSize ? bytes : block.m_unByteSize);
    block.Recount();
    m_anObjectiveCount[group] = part.objectiveCount[group];
    m_anObjectivesAchieved[group] = part.objectivesAchieved[group];
  }
  m_unObjectiveTextCRC = part.objectiveText;
  // The committed states are set along with the current ones, so the two agree after a load.
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level)
    m_anLevelState[level] = m_anCommittedLevelState[level] = part.levelState[level];
}

// Appends one record for each eligible node that has something to save and returns how many were
// kept.
int CGameProgress::SaveSectorNodeData(CFWorldSector* sector, unsigned int) {
  CFSaveCursor* out = g_ppSaveDataPos;
  int written = 0;
  for (int type = 0; type < FNODE_NUMTYPES; ++type) {
    CFWorldNode* head = sector->typeRings[type];
    CFWorldNode* node = head;
    while (node) {
      if (eligible(node)) {
        // Each record is written through a cursor of its own, so that one that does not fit leaves the
        // stream as it was.
        const size_t start = out->pos();
        CFSaveCursor record(out->data() + start, out->size() - start);
        // The size word is skipped for now, as it is known only once the node has written its
        // state.
        record.Seek(kRecordNode);
        record.PutInt(node->nameCrc);
        // The node's hook and AdditionalNodeSave both write through the global cursor, so it
        // points at the record while they run. The hook goes first, and applyRecords reads back in
        // the same order.
        g_ppSaveDataPos = &record;
        node->UserFunction1(nullptr);
        AdditionalNodeSave(node);
        g_ppSaveDataPos = out;
        // Still standing at the header's end means that nothing was saved. The main cursor has not
        // moved, so the next record simply overwrites this header.
        if (record.pos() != kRecordHeaderSize) {
          // Padding comes before the size is stored, because recordsSound refuses sizes that are
          // not multiples of 4: 13 bytes become a record of 16.
          record.Align();
          if (record.ok()) {
            bePut32(record.data() + kRecordSize, static_cast<uint32_t>(record.pos()));
            out->Seek(start + record.pos());
            ++written;
          } else if (!s_writingUndo) {
            bkPrintf("CGameProgress: ERROR - record of node 0x%08x does not fit in the snapshot, dropped\n",
                     node->nameCrc);
          }
        }
      }
      node = node->nextOfType;
      // The nodes of one type form a ring, so coming back to the head ends the walk, as a null
      // link does.
      if (node == head) break;
    }
  }
  return written;
}

namespace {
// The level as it stood before a restore, put back when the snapshot's records do not fit the level's nodes.
alignas(4) uint8_t s_undo[FSAVESTREAM_SIZE];
}  // namespace

// Writes a whole stream: header, progress part, then the records of each sector. Without a world
// it holds no records and 0 is returned.
int CGameProgress::writeLevelStatus(uint8_t* buffer) {
  int records = 0;
  CFSaveCursor cursor(buffer, FSAVESTREAM_SIZE);
  CFSaveCursorScope scope(&cursor);
  bePut32(buffer + kReserved, kRecordsCurrent);
  cursor.Seek(kHeaderSize);
  SaveGameProgressStatus();
  if (CGameMode_World* world = g_globalData.m_pxCurrentWorld) {
    for (int s = 0; s < world->sectorCount; ++s)
      if (CFWorldSector* sector = world->sectorTable[s])
        records += SaveSectorNodeData(sector, static_cast<unsigned int>(FSAVESTREAM_SIZE - cursor.pos()));
  }
  cursor.Align();
  // Written last, when the end is known; the length counts the header too.
  bePut32(buffer + kLength, static_cast<uint32_t>(cursor.pos()));
  return records;
}

int CGameProgress::SaveLevelStatus(int toCheckpoint) {
  const int records = writeLevelStatus(g_savedTemporaryData);
  if (toCheckpoint) std::memcpy(g_savedData, g_savedTemporaryData, FSAVESTREAM_SIZE);
  return records;
}

// Trusts the sizes in the stream, so recordsSound must have passed the same range first. A record
// whose node is not in the level is stepped over and is no error. After a mismatch the remaining
// records are still applied, and 0 is returned at the end.
int CGameProgress::applyRecords(uint8_t* stream, uint32_t from, uint32_t length, uint32_t layout) {
  CFSaveCursor* outer = g_ppSaveDataPos;
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  int sound = 1;
  for (uint32_t at = from; at < length;) {
    const uint32_t size = beGet32(stream + at + kRecordSize);
    const uint32_t crc = beGet32(stream + at + kRecordNode);
    if (crc == 0) break;
    if (CFWorldNode* node = world ? world->FindNodeByCrc(crc, nullptr, 0) : nullptr) {
      // The cursor covers this record alone, so positions count from its start and its end is the
      // record's end.
      CFSaveCursor record(stream + at, size);
      record.Seek(kRecordHeaderSize);
      g_ppSaveDataPos = &record;
      node->UserFunction2(nullptr);
      // The older layout holds the engine's state only where the node's own hook wrote nothing.
      const bool engine = layout == kRecordsCurrent || ((record.pos() + 3) & ~size_t(3)) < size;
      // With a size of 24, a hook that stopped at 21 is rounded up to 24: nothing is left for the
      // engine, and the record counts as read.
      const int read = engine ? AdditionalNodeLoad(node) : 1;
      // The record's cursor is local to this turn of the loop, so the global pointer must leave it
      // before the turn ends.
      g_ppSaveDataPos = outer;
      record.Align();
      // The record must be used up exactly. Reading too little is as wrong as reading too much,
      // since either shows that the node and the record disagree about the contents.
      if (!read || !record.ok() || record.pos() != size) {
        bkPrintf("CGameProgress: ERROR - node 0x%08x read %s of its %u-byte record\n", crc,
                 record.ok() ? "less" : "past the end", size);
        sound = 0;
      }
    }
    at += size;
  }
  return sound;
}

// Returns 1 only when the progress part and all the records were taken. The structure is checked
// first, then the present level is saved to s_undo, and only then is anything applied; a node that
// disagrees with its record brings the saved level back.
int CGameProgress::LoadLevelStatus(int fromCheckpoint) {
  uint8_t* stream = fromCheckpoint ? g_savedData : g_savedTemporaryData;
  // Going back to the checkpoint makes it the latest snapshot too, so a later restore without
  // fromCheckpoint starts from the same state.
  if (fromCheckpoint) std::memcpy(g_savedTemporaryData, g_savedData, FSAVESTREAM_SIZE);
  const uint32_t length = beGet32(stream + kLength);
  // A buffer that was never written has length 0: there is no snapshot, which is not worth an
  // error line.
  if (length == 0) return 0;
  if (length < kHeaderSize || length > FSAVESTREAM_SIZE) {
    bkPrintf("CGameProgress: ERROR - snapshot length %u outside %u to %u, not restored\n", length, kHeaderSize,
             FSAVESTREAM_SIZE);
    return 0;
  }
  if (!recordLayoutKnown(stream)) return 0;
  // The whole structure first: the progress part read to its end, then the records walked.
  uint32_t records = 0;
  {
    CFSaveCursor cursor(stream, length);
    CFSaveCursorScope scope(&cursor);
    cursor.Seek(kHeaderSize);
    if (!readProgressPart() || !recordsSound(stream, static_cast<uint32_t>(cursor.pos()), length)) {
      bkPrintf("CGameProgress: ERROR - snapshot damaged, not restored\n");
      return 0;
    }
    records = static_cast<uint32_t>(cursor.pos());
  }
  // Whether every node reads its record whole is known only by reading: the level as it stands is kept to
  // be put back. Writing it brings the pending transition fields into line; they are kept as they were.
  char pendingNext[FSAVESTREAM_NAMESIZE], pendingWorld[FSAVESTREAM_NAMESIZE];
  std::memcpy(pendingNext, m_szPendingNextLevel, sizeof pendingNext);
  std::memcpy(pendingWorld, m_szPendingTransitionWorld, sizeof pendingWorld);
  const EQMVTransitionType pendingType = m_ePendingTransitionType;
  // The undo stream stores the player's present room in this field's place, so applying it would
  // overwrite the checkpoint room; the old value is therefore kept by hand.
  const uint32_t roomCrc = g_globalData.m_unCheckpointRoomCRC;
  s_writingUndo = true;
  // Comes between reading and applying the snapshot. It writes to a buffer of its own and leaves
  // s_part alone, so the part read above is still good.
  writeLevelStatus(s_undo);
  s_writingUndo = false;
  std::memcpy(m_szPendingNextLevel, pendingNext, sizeof pendingNext);
  std::memcpy(m_szPendingTransitionWorld, pendingWorld, sizeof pendingWorld);
  m_ePendingTransitionType = pendingType;

  CFSaveCursor cursor(stream, length);
  CFSaveCursorScope scope(&cursor);
  applyProgressPart();
  if (!applyRecords(stream, records, length, beGet32(stream + kReserved))) {
    bkPrintf("CGameProgress: ERROR - snapshot's records do not match the level's nodes, the level is put back\n");
    const uint32_t undoLength = beGet32(s_undo + kLength);
    CFSaveCursor undo(s_undo, undoLength);
    g_ppSaveDataPos = &undo;
    undo.Seek(kHeaderSize);
    // This refills s_part from the undo stream, replacing the refused snapshot's part.
    if (readProgressPart()) {
      applyProgressPart();
      // The layout is given as current because writeLevelStatus has just written this stream.
      applyRecords(s_undo, static_cast<uint32_t>(undo.pos()), undoLength, kRecordsCurrent);
    }
    std::memcpy(m_szPendingNextLevel, pendingNext, sizeof pendingNext);
    std::memcpy(m_szPendingTransitionWorld, pendingWorld, sizeof pendingWorld);
    m_ePendingTransitionType = pendingType;
    g_globalData.m_unCheckpointRoomCRC = roomCrc;
    return 0;
  }
  gReturnAllProjectiles();

  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (world) {
    for (int s = 0; s < world->sectorCount; ++s) {
      CFWorldSector* sector = world->sectorTable[s];
      CFWorldNode* head = sector ? sector->typeRings[FNODETYPE_CONDITION] : nullptr;
      for (CFWorldNode* node = head; node;) {
        // Conditions are evaluated only after every record has been applied, so that they see the
        // restored state and not a mixture of old and new.
        frEvaluateExpression(&static_cast<CFWorldNodeCondition*>(node)->expression);
        node = node->nextOfType;
        if (node == head) break;
      }
    }
  }
  return 1;
}
