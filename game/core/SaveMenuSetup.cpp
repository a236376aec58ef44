#include "game/core/SaveMenuSetup.h"

#include <cstring>

#include "framework/CFStringTableResource.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/ProgressStreamLayout.h"
#include "kernel/crc.h"
#include "kernel/strings.h"
#include "save/savemenu.h"

const char g_savePrefix[] = "FENNE";
const uint32_t g_detectIDs[1] = {0};

namespace {
constexpr char kSaveTitle[] = "Quellan: QDRWZ";
constexpr char kMakerCode[] = "QD";  // the build's maker code: two characters
// Modes of the load-save flow (ELoadSaveMode) that ask for a description.
constexpr int32_t kModeLevelSave = 1;
constexpr int32_t kModeFrontEndSaveA = 2;
constexpr int32_t kModeFrontEndSaveB = 7;

// The boot check is handed a whole save slot's bytes: the checkpoint copy is a progress stream only, shorter
// than that, so it goes at the head of a buffer of the full size.
alignas(4) uint8_t s_bootCheckData[GAMESAVESLOT_SIZE];

const unsigned short* levelSaveName() {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  EQMVMajorLevelName group = MAJORLEVEL_NONE;
  if (progress) {
    group = CGameProgress::ConvertMiniGameNameToLevelMajorName(bkStringCRC(progress->m_szWorldName, 0));
    if (group == MAJORLEVEL_NONE)
      group = CGameProgress::ConvertLevelReferenceToLevelMajorName(progress->m_eSavedLevelReference);
  }
  return CGameProgress::GetLevelGroupSaveName(group);
}

// Copies a description, cut to its 17 characters; null when there is no text.
const uint16_t* keepDescription(const unsigned short* text) {
  if (!text) return nullptr;
  bkStringCopy16Safe(g_globalData.m_auSaveDescription, text, SAVEDESCRIPTION_CHARS + 1);
  return g_globalData.m_auSaveDescription;
}

const uint16_t* description(ESaveStructureType type) {
  if (type != SAVESTRUCTURE_SAVE || (bLanguage != BLANGUAGE_UK && bLanguage != BLANGUAGE_US)) return nullptr;
  const CGlobalData& g = g_globalData;
  const int32_t mode = g.m_pxLoadSaveManager ? g.m_pxLoadSaveManager->m_eLoadSaveMode : LOADSAVEMODE_IDLE;
  if (g.m_pxCurrentWorld) {
    if (mode == kModeLevelSave)
      return keepDescription(g.m_pxGameProgress ? g.m_pxGameProgress->GetLevelSaveDescription(g.m_pxCurrentWorld)
                                                : nullptr);
    return keepDescription(levelSaveName());
  }
  if (mode == kModeFrontEndSaveB || mode == kModeFrontEndSaveA) return keepDescription(levelSaveName());
  return nullptr;
}

// A save of another version, or of a level the disc lacks, is not reported loaded: the load-save flow says so at
// once (and logs why).
int loadedPlayable(const void* data, int32_t size) {
  if (!data || size < GAMESAVESLOT_SIZE) return 0;
  const auto* slot = static_cast<const CGameSaveSlot*>(data);
  return CGameProgress::SlotOfThisVersion(slot) && CGameProgress::SlotWorldsOnDisc(slot, false);
}

_TBTexture* resolvedTexture(CFResourceClient* client) {
  auto* texture = static_cast<CFTextureResource*>(client);
  return texture ? texture->texture : nullptr;
}
}  // namespace

void SetupSaveStructure(ESaveStructureType type, _TBSaveMenuInfo* info) {
  if (!info) return;
  const CGlobalData& g = g_globalData;
  std::memset(info, 0, sizeof *info);
  info->saveName = g_savePrefix;
  auto* saveText = static_cast<CFStringTableResource*>(g.m_pxSaveTextStringTable);
  for (int k = 0; k < 3; ++k) info->slotDisplayNames[k] = saveText ? saveText->FindString("SAVE_SLOT_1", k) : nullptr;
  info->description = description(type);
  info->iconTexture = resolvedTexture(g.m_pxSaveIconTexture);
  info->bannerTexture = resolvedTexture(g.m_pxSaveBannerTexture);
  for (int i = 0; i < 2 && kMakerCode[i]; ++i) info->menuInfo[i] = uint8_t(kMakerCode[i]);
  info->bannerTitle = kSaveTitle;
  if (type == SAVESTRUCTURE_BOOTCHECK) {
    std::memcpy(s_bootCheckData, g_savedData, sizeof g_savedData);
    info->data = s_bootCheckData;
  } else {
    info->data = g.m_pxLoadSaveManager ? g.m_pxLoadSaveManager->m_pBuffer : nullptr;
  }
  info->dataSize = GAMESAVESLOT_SIZE;
  if (type == SAVESTRUCTURE_LOAD) info->loadedAccepted = loadedPlayable;
  auto* font = static_cast<CFResource*>(g.m_pxFontResource);
  info->font = font && font->resource ? reinterpret_cast<_TBFont*>(font->resource) : nullptr;
  info->stringTable = saveText ? saveText->table : nullptr;
  info->messageIDs = nullptr;
  if (type == SAVESTRUCTURE_DETECT) {
    info->detectIDs = g_detectIDs;
    info->detectCount = 1;
    info->detectResults = reinterpret_cast<uint32_t*>(&g_globalData.m_nDetectSaveResult);
  }
}
