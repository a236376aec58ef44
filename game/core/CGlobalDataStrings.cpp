// String lookup across the tables loaded at the moment: the level's own, its
// speech group's and the resident one.
#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"

namespace {
TECWorldSectorParameters* levelSettings(const CGameMode_World* world) {
  return world ? world->WorldSettings() : nullptr;
}

CFStringTableResource* levelTable(const CGameMode_World* world) { return world ? world->m_pxLevelStringTable : nullptr; }

CSpeechManager* speechManager() {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxSpeechManager : nullptr;
}

// A table's text, the placeholder counting as not found.
unsigned short* found(CFStringTableResource* table, unsigned int crc, int offset) {
  // The placeholder is recognised by its address, not its text. Turning it into null lets a caller
  // try the next table with a plain null test.
  if (!table) return nullptr;
  const unsigned short* text = table->FindStringByCRC(crc, offset);
  return text == CFStringTableResource::badString ? nullptr : const_cast<unsigned short*>(text);
}
}  // namespace

// The first hit wins, so a level can override a resident text that has the same CRC.
// skipLevelTable leaves out just the level's own table; its speech group is still searched.
// Without a current world the resident table alone is asked.
unsigned short* CGlobalData::GetStringByCRC(unsigned int crc, int offset, int skipLevelTable) {
  unsigned short* result = nullptr;
  if (const CGameMode_World* world = m_pxCurrentWorld) {
    if (!skipLevelTable) result = found(levelTable(world), crc, offset);
    const TECWorldSectorParameters* s = levelSettings(world);
    CSpeechManager* speech = speechManager();
    if (!result && s && s->speechGroup != SPEECHGROUP_NONE && speech)
      result = found(speech->GroupStringTable(s->speechGroup), crc, offset);
  }
  auto* resident = static_cast<CFStringTableResource*>(m_pxResidentStringTable);
  // Not passed through found(), so that a miss in this last table hands the placeholder to the
  // caller.
  if (!result && resident) result = const_cast<unsigned short*>(resident->FindStringByCRC(crc, offset));
  return result;
}

// The search order differs from GetStringByCRC: resident table first, and the speech manager's
// current group instead of the one in the level's settings. For a CRC held by both the resident
// and the level table, this returns the resident one.
CFStringTableResource* CGlobalData::FindStringTableForString(unsigned int crc) {
  CSpeechManager* speech = speechManager();
  CFStringTableResource* const tables[] = {
      static_cast<CFStringTableResource*>(m_pxResidentStringTable),
      levelTable(m_pxCurrentWorld),
      speech ? speech->GroupStringTable(speech->m_nCurrentGroup) : nullptr,
  };
  for (CFStringTableResource* table : tables)
    if (found(table, crc, 0)) return table;
  return nullptr;
}
