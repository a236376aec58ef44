// The save slot: the progress and options into the save record, and back.
// A slot read from a save file is untrusted: valid word, format, names and the
// progress stream are checked before any state changes.
#include <cstdio>
#include <cstring>

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/gWorldQueries.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "kernel/timer.h"
#include "world/CFMode_World.h"

// Moves a saved game between CGameProgress, the options and the big-endian bytes of a slot, with
// g_loadedData holding the progress stream in between. Saving refreshes that stream from the
// checkpoint copy and the live progress, then packs it with the loose fields. Loading runs in two
// phases, first checks on the slot's own bytes, then assignments, and the progress part parsed by
// the check is the one applied near the end. LoadSavedGame relies on fields a read has filled, so
// it comes after a successful one, and it hands its two names to the hook declared here, which
// stays null until set.
void (*g_pfnResumeSavedGame)(const char* transitionWorld, const char* nextLevel) = nullptr;

namespace {
using namespace slot_layout;

constexpr const char* kGenericTransitionWorld = "Generic Loading Transworld";
constexpr int kBonusSelectionInts = kBonusSelectionSize / 4;
// Rounds up to whole bytes: (184 + 7) / 8 = 23.
constexpr int kBonusBytes = (NOOF_BONUSBITS + 7) / 8;

void putInt(CGameSaveSlot* slot, uint32_t offset, int32_t v) { bePut32(slot->bytes + offset, static_cast<uint32_t>(v)); }
int32_t getInt(const CGameSaveSlot* slot, uint32_t offset) {
  return static_cast<int32_t>(beGet32(slot->bytes + offset));
}
// Cuts the text at 63 characters, and snprintf ends it inside the field, which nameSound demands
// when the slot is read back.
void putName(CGameSaveSlot* slot, uint32_t offset, const char* text) {
  std::snprintf(reinterpret_cast<char*>(slot->bytes + offset), kNameSize, "%.63s", text);
}
// A slot's name is usable when it ends inside its field and names a plain world.
bool nameSound(const CGameSaveSlot* slot, uint32_t offset, const char* what) {
  const char* text = reinterpret_cast<const char*>(slot->bytes + offset);
  // The terminator is looked for first because the path check and the log line below both read the
  // text as a C string and would run on into the next fields.
  if (!std::memchr(text, 0, kNameSize)) {
    bkPrintf("CGameProgress: ERROR - save slot's %s has no terminator, not loaded\n", what);
    return false;
  }
  if (!fIsSafeWorldPath(text)) {
    bkPrintf("CGameProgress: ERROR - save slot's %s \"%s\" is not a plain name, not loaded\n", what, text);
    return false;
  }
  return true;
}
int32_t clampedTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
// Treats a record as twelve consecutive ints, four choices, four needed bits, then four icons. For
// i = 6, 6 / 4 = 1 picks anNeededBit and 6 % 4 = 2 its third slot. The slot stores the ints in
// this order, so changing it would misread existing saves.
int32_t* field(TBONUSSELECTION& record, int i) {
  int32_t* all[3] = {record.anChoice, record.anNeededBit, record.anIcon};
  return &all[i / 4][i % 4];
}
}  // namespace

void CGameProgress::UpdateDataFromInGameSave() {
  const int32_t mode = g_globalData.m_pxLoadSaveManager ? g_globalData.m_pxLoadSaveManager->m_eLoadSaveMode
                                                        : LOADSAVEMODE_IDLE;
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  const bool story = g_globalData.m_unGameFlags & GAMEFLAG_STORYMODE;
  if (story) {
    std::memcpy(g_loadedData, g_savedData, FSAVESTREAM_SIZE);
    // The mode that made the save becomes its kind, and LoadSavedGame later chooses the route back
    // into the game by it.
    m_eSavedKind = mode;
    const char* name = world ? world->worldName : "";
    std::snprintf(m_szWorldName, sizeof m_szWorldName, "%.63s", name);
    std::snprintf(m_szWorldNameCopy, sizeof m_szWorldNameCopy, "%.63s", name);
  } else {
    EQMVLevelReferenceName level = 0;
    // Pickups of the level in play live in separate blocks, so they are committed before the game
    // part is written; otherwise the save would lack them. A world with reference 0 has no block
    // to commit to.
    if (world && gWorldLevelReference(world, &level) && level != 0) CommitLevelPickups(level);
  }
  CFSaveCursor cursor(g_loadedData, FSAVESTREAM_SIZE);
  // Writing starts behind the header, so the copied header and the node records after the progress
  // part stay as they were. The new part must therefore end where the copied one did, or the
  // records would be looked for at the wrong offset.
  cursor.Seek(progress_layout::kHeaderSize);
  CFSaveCursorScope scope(&cursor);
  SaveGameProgressStatus(progress_layout::GamePartOnly(mode));
  // These copies are what the slot gets. They hold the values of the last refresh, so a save that
  // skips the refresh still writes names that belong with g_loadedData.
  if (story) {
    std::memcpy(m_szSavedPendingNextLevel, m_szPendingNextLevel, sizeof m_szSavedPendingNextLevel);
    std::memcpy(m_szSavedPendingTransitionWorld, m_szPendingTransitionWorld, sizeof m_szSavedPendingTransitionWorld);
    std::memcpy(m_szSavedResumeTransitionWorld, m_szResumeTransitionWorld, sizeof m_szSavedResumeTransitionWorld);
    m_eSavedPendingTransitionType = m_ePendingTransitionType;
    m_eSavedResumeTransitionType = m_eResumeTransitionType;
  }
}

void CGameProgress::WriteCommonDataToSave(CGameSaveSlot* slot, ELoadSaveMode mode) {
  // Modes 2 and 7 write g_loadedData and the saved fields as they stand. In other modes the
  // refresh must come first, since the kind, the names and the stream packed below are taken from
  // what it sets.
  if (mode != 2 && mode != 7) UpdateDataFromInGameSave();
  // Every byte the record does not name is zero, so two saves of one game are equal.
  std::memset(slot->bytes, 0, sizeof slot->bytes);
  if (const TGameOptions* o = g_globalData.m_pxGameOptions) {
    const int32_t values[6] = {o->m_nMusicVolume,    o->m_nEffectsVolume,   o->m_nSpeechVolume,
                               o->m_nScreenOffsetX,  o->m_nScreenOffsetY,   static_cast<int32_t>(o->m_unFlags)};
    for (int i = 0; i < 6; ++i) putInt(slot, kOptions + 4 * i, values[i]);
  }
  if (m_xBonusBits.m_pbData)
    std::memcpy(slot->bytes + kBonusBits, m_xBonusBits.m_pbData,
                m_xBonusBits.m_unByteSize < kBonusBytes ? m_xBonusBits.m_unByteSize : kBonusBytes);
  putInt(slot, kFormat, kFormatNumber);
  _TBClock clock{};
  bkReadClock(&clock);
  std::memcpy(slot->bytes + kClock, &clock, sizeof clock);
  putInt(slot, kSavedKind, m_eSavedKind);
  m_nSavedTokens = m_nTokens;
  putInt(slot, kTokens, m_nTokens);
  putInt(slot, kSavedLevel, m_eSavedLevelReference);
  putInt(slot, kPendingTransitionType, m_eSavedPendingTransitionType);
  putName(slot, kWorldName, m_szWorldName);
  putName(slot, kPendingTransitionWorld, m_szSavedPendingTransitionWorld);
  putName(slot, kResumeTransitionWorld, m_szSavedResumeTransitionWorld);
  putName(slot, kPendingNextLevel, m_szSavedPendingNextLevel);
  putInt(slot, kResumeTransitionType, m_eSavedResumeTransitionType);
  // A record takes 12 ints of 4 bytes, hence the stride of 48: group 2, i = 6 lands 48 * 2 + 4 * 6
  // = 120 bytes into the area. Record 11, the pause screen's working copy, is not stored.
  for (int group = 0; group < NOOF_MAJORLEVELS; ++group)
    for (int i = 0; i < kBonusSelectionInts / NOOF_MAJORLEVELS; ++i)
      putInt(slot, kBonusSelection + 48 * group + 4 * i, *field(m_axBonusSelection[group], i));
  std::memcpy(slot->bytes + kStream, g_loadedData, FSAVESTREAM_SIZE);
  putInt(slot, kValid, 1);
  putInt(slot, kSlotWord, m_nSaveSlotWord);
}

bool CGameProgress::SlotOfThisVersion(const CGameSaveSlot* slot) {
  const int32_t format = getInt(slot, kFormat);
  return getInt(slot, kValid) == 1 && (format == kFormatNumber || format == kOlderFormatNumber);
}

// True does not mean the slot can be loaded: slots of another version and malformed names pass
// here and are left to ReadDataFromSave.
bool CGameProgress::SlotWorldsOnDisc(const CGameSaveSlot* slot, bool report) {
  if (!SlotOfThisVersion(slot)) return true;  // the read refuses it, saying why
  const struct {
    uint32_t offset;
    const char* what;
  } names[] = {{kWorldName, "level"}, {kPendingNextLevel, "next level"}};
  // Only the levels: a transition world the disc lacks is stood in for by the generic one when the save is played.
  for (const auto& n : names) {
    const char* text = reinterpret_cast<const char*>(slot->bytes + n.offset);
    // Unterminated or unsafe names are the read's to refuse; an empty one names nothing.
    if (!std::memchr(text, 0, kNameSize) || !text[0] || !fIsSafeWorldPath(text)) continue;
    // The longest terminated name has kNameSize - 1 characters; with the five of the suffix and
    // the terminator it needs kNameSize + 5 bytes, so it fits.
    char package[kNameSize + 8];
    std::snprintf(package, sizeof package, "%s_fetm", text);
    if (bkPackageFileLength(nullptr, package, 1) > 0) continue;
    if (report) bkPrintf("CGameProgress: ERROR - save slot's %s \"%s\" is not on the disc, not loaded\n", n.what, text);
    return false;
  }
  return true;
}

// Nothing in the progress or options may be assigned before the last check has passed, since
// callers take 0 to mean that the running game is untouched.
int CGameProgress::ReadDataFromSave(CGameSaveSlot* slot) {
  const int32_t format = getInt(slot, kFormat);
  if (!SlotOfThisVersion(slot)) {
    bkPrintf("CGameProgress: ERROR - save slot not valid (valid %d, format %d), not loaded\n", getInt(slot, kValid),
             getInt(slot, kFormat));
    return 0;
  }
  if (!nameSound(slot, kWorldName, "world name") || !nameSound(slot, kPendingTransitionWorld, "transition world") ||
      !nameSound(slot, kPendingNextLevel, "next level") || !nameSound(slot, kResumeTransitionWorld, "resume world"))
    return 0;
  const uint8_t* stream = slot->bytes + kStream;
  const uint32_t length = beGet32(stream + progress_layout::kLength);
  // A length of 0 is an empty stream, not an error: options, bonus bits, tokens and names are
  // still restored, but no progress part is applied.
  if (length != 0) {
    if (length < progress_layout::kHeaderSize || length > FSAVESTREAM_SIZE) {
      bkPrintf("CGameProgress: ERROR - save slot's stream length %u outside %u to %u, not loaded\n", length,
               progress_layout::kHeaderSize, FSAVESTREAM_SIZE);
      return 0;
    }
    // The progress part is read (and so checked) from the slot itself, before anything else changes.
    // A slot of the older format wrote its records in the older layout whatever its stream says.
    const uint32_t layout = beGet32(stream + progress_layout::kReserved);
    // An older-format slot must carry the current layout's number here, although its records are
    // older; the copy is relabelled further down. A current-format slot may carry either number,
    // because saves in modes 2 and 7 pass on a loaded stream unchanged.
    if (layout != progress_layout::kRecordsCurrent &&
        (format == kOlderFormatNumber || layout != progress_layout::kRecordsOlder)) {
      bkPrintf("CGameProgress: ERROR - save slot's stream of record layout %u, not loaded\n", layout);
      return 0;
    }
    CFSaveCursor check(slot->bytes + kStream, length);
    check.Seek(progress_layout::kHeaderSize);
    CFSaveCursorScope scope(&check);
    // The order matters: reading the progress part leaves the cursor at the first node record,
    // where the second check starts. It also keeps the parsed part for applyProgressPart, so no
    // other part may be read in between.
    if (!readProgressPart() || !recordsSound(stream, static_cast<uint32_t>(check.pos()), length)) {
      bkPrintf("CGameProgress: ERROR - save slot's progress damaged, not loaded\n");
      return 0;
    }
  }

  if (TGameOptions* o = g_globalData.m_pxGameOptions) {
    o->m_nMusicVolume = clampedTo(getInt(slot, kOptions), 0, 255);
    o->m_nEffectsVolume = clampedTo(getInt(slot, kOptions + 4), 0, 255);
    o->m_nSpeechVolume = clampedTo(getInt(slot, kOptions + 8), 0, 255);
    o->m_nScreenOffsetX = clampedTo(getInt(slot, kOptions + 12), -50, 50);
    o->m_nScreenOffsetY = clampedTo(getInt(slot, kOptions + 16), -50, 50);
    o->m_unFlags = static_cast<uint32_t>(getInt(slot, kOptions + 20));
  }
  if (m_xBonusBits.m_pbData) {
    std::memcpy(m_xBonusBits.m_pbData, slot->bytes + kBonusBits,
                m_xBonusBits.m_unByteSize < kBonusBytes ? m_xBonusBits.m_unByteSize : kBonusBytes);
    // The raw copy bypasses Set, so the block's own count has to be rebuilt from the new bits.
    m_xBonusBits.Recount();
  }
  m_nTokens = m_nSavedTokens = getInt(slot, kTokens);
  std::memcpy(g_loadedData, stream, FSAVESTREAM_SIZE);
  // Only the copy in g_loadedData is relabelled, so that its records are later read in the older
  // layout; the slot keeps its bytes.
  if (length != 0 && format == kOlderFormatNumber)
    bePut32(g_loadedData + progress_layout::kReserved, progress_layout::kRecordsOlder);
  std::memcpy(m_szWorldName, slot->bytes + kWorldName, kNameSize);
  std::memcpy(m_szWorldNameCopy, m_szWorldName, kNameSize);
  m_nSavedFormat = getInt(slot, kFormat);
  m_eSavedKind = getInt(slot, kSavedKind);
  m_eSavedLevelReference = getInt(slot, kSavedLevel);
  std::memcpy(m_szSavedResumeTransitionWorld, slot->bytes + kResumeTransitionWorld, kNameSize);
  std::memcpy(m_szSavedPendingNextLevel, slot->bytes + kPendingNextLevel, kNameSize);
  std::memcpy(m_szSavedPendingTransitionWorld, slot->bytes + kPendingTransitionWorld, kNameSize);
  m_eSavedPendingTransitionType = static_cast<EQMVTransitionType>(getInt(slot, kPendingTransitionType));
  for (int group = 0; group < NOOF_MAJORLEVELS; ++group) {
    for (int i = 0; i < kBonusSelectionInts / NOOF_MAJORLEVELS; ++i) {
      int32_t v = getInt(slot, kBonusSelection + 48 * group + 4 * i);
      // Any non-zero choice becomes 1. A needed bit of 200 is pulled down to 184, BONUSBIT_NONE,
      // so the slot is not offered, and an icon outside 0 to 29 becomes 29, no icon.
      if (i < 4) v = v ? 1 : 0;
      else if (i < 8) v = clampedTo(v, 0, BONUSBIT_NONE);
      else if (v < 0 || v > BONUSICON_NONE) v = BONUSICON_NONE;
      *field(m_axBonusSelection[group], i) = v;
    }
  }
  m_nSaveSlotWord = getInt(slot, kSlotWord);
  if (length != 0) applyProgressPart();
  if (g_globalData.m_pxGameOptions) g_globalData.ApplyGameOptions();
  return 1;
}

void CGameProgress::LoadSavedGame() {
  if (g_globalData.m_pxCurrentWorld) return;
  const char* transitionWorld;
  const char* nextLevel;
  // Kinds 3 and 4 go on to the pending next level, so the resume flag is cleared. Other kinds
  // return to the level named in the save with the flag set.
  if (m_eSavedKind == 3 || m_eSavedKind == 4) {
    std::memcpy(m_szResumeTransitionWorld, m_szPendingTransitionWorld, sizeof m_szResumeTransitionWorld);
    transitionWorld = m_szPendingTransitionWorld;
    nextLevel = m_szPendingNextLevel;
    g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_RESUME);
  } else {
    // Only kind 1 keeps its stored resume world, and only when there is one; a save of kind 0 goes
    // through the generic world even if a name is stored.
    if (m_eSavedKind != 1 || m_szResumeTransitionWorld[0] == '\0')
      std::snprintf(m_szResumeTransitionWorld, sizeof m_szResumeTransitionWorld, "%s", kGenericTransitionWorld);
    transitionWorld = m_szResumeTransitionWorld;
    nextLevel = m_szWorldName;
    g_globalData.m_unGameFlags |= GAMEFLAG_RESUME;
  }
  // Both pointers refer to this object's own name fields, so the hook sees later changes to them.
  // Without a front end the names and the flag are still set.
  if (g_globalData.m_pxFullFrontEnd && g_pfnResumeSavedGame) g_pfnResumeSavedGame(transitionWorld, nextLevel);
}
