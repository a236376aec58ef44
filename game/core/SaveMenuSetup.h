// The record the engine's save menu needs before it checks, detects, loads or
// writes the game's save file.
#pragma once
#include <cstdint>

struct _TBSaveMenuInfo;

/// The kind of save-menu run the record is prepared for.
enum ESaveStructureType : int32_t {
  SAVESTRUCTURE_BOOTCHECK = 0,
  SAVESTRUCTURE_DETECT = 1,
  SAVESTRUCTURE_LOAD = 2,
  SAVESTRUCTURE_SAVE = 3,
};

/// Characters of a save description before its terminator.
constexpr int SAVEDESCRIPTION_CHARS = 17;

/// The save files' base name.
extern const char g_savePrefix[];
/// The one identifier a detect looks for.
extern const uint32_t g_detectIDs[1];

/// Fills `info` anew for a run of `type`: names, slot names, description (English saves only), textures,
/// maker code, title, data and size, font and string table, and for a detect its list.
void SetupSaveStructure(ESaveStructureType type, _TBSaveMenuInfo* info);
