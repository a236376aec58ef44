// Three small data-only classes of the managers' family: "RoofTop Manager"
// (260), whose projectile template and recovery time the roof-top boss reads;
// "FootStep Sound Header" (114), one row of a footstep table, a sound for
// each ground surface for one kind of footfall; and "Revolution Shader
// Texture Bump Map Header" (243), two textures registered and read by no one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

class CFWorldNode;

constexpr EFEntityClassId FENTCLASS_ROOFTOPMANAGER = 260;
constexpr EFEntityClassId FENTCLASS_FOOTSTEPSOUNDHEADER = 114;
constexpr EFEntityClassId FENTCLASS_BUMPMAPHEADER = 243;

/// Surface entries of a footstep row, and the footfall kinds a table has rows for.
constexpr int FOOTSTEP_SURFACES = 15;
constexpr int FOOTSTEP_KINDS = 3;

struct TECRoofTopManagerParameters {
  TFNodeValue roofNodeA;
  TFNodeValue roofNodeB;
  TFNodeValue roofNodeC;
  TFNodeValue projectileNode;  // the boss clones it
  float hurtRecoveryTime;      // seconds
};

struct TECFootStepSoundEntry {
  uint32_t surfaceTag;    // kept; no footfall reads it
  uint32_t surfaceSound;  // 0: silent
};
struct TECFootStepSoundHeaderParameters {
  TECFootStepSoundEntry entries[FOOTSTEP_SURFACES];
};

struct TECBumpMapHeaderParameters {
  TFResourceValue bumpTextureA;
  TFResourceValue bumpTextureB;
};

CFEntityClass* EntityClassFactory_RoofTopManager();
CFEntityClass* EntityClassFactory_FootStepSoundHeader();
CFEntityClass* EntityClassFactory_RevolutionShaderTextureBumpMapHeader();

inline constexpr TFValueDescriptor fRoofTopManagerValues[] = {
    fValueNode(offsetof(TECRoofTopManagerParameters, roofNodeA)),
    fValueNode(offsetof(TECRoofTopManagerParameters, roofNodeB)),
    fValueNode(offsetof(TECRoofTopManagerParameters, roofNodeC)),
    fValueNode(offsetof(TECRoofTopManagerParameters, projectileNode)),
    fValueFloat(offsetof(TECRoofTopManagerParameters, hurtRecoveryTime), 3.0f),
};

struct TFootStepRows {
  TFValueDescriptor rows[2 * FOOTSTEP_SURFACES];
};
constexpr TFootStepRows footStepRows() {
  TFootStepRows r{};
  for (int n = 0; n < FOOTSTEP_SURFACES; ++n) {
    const size_t entry = offsetof(TECFootStepSoundHeaderParameters, entries) + size_t(n) * sizeof(TECFootStepSoundEntry);
    r.rows[2 * n] = fValueHex8(entry + offsetof(TECFootStepSoundEntry, surfaceTag), 0);
    r.rows[2 * n + 1] = fValueHex8(entry + offsetof(TECFootStepSoundEntry, surfaceSound), 0);
  }
  return r;
}
inline constexpr TFootStepRows fFootStepSoundHeaderValues = footStepRows();

inline constexpr TFValueDescriptor fBumpMapHeaderValues[] = {
    fValueResource(offsetof(TECBumpMapHeaderParameters, bumpTextureA), FRESCLIENT_TEXTURE),
    fValueResource(offsetof(TECBumpMapHeaderParameters, bumpTextureB), FRESCLIENT_TEXTURE),
};

inline constexpr TFEntityClassDescriptor fRoofTopManagerDescriptor = fDescribeEntityClass(
    "RoofTop Manager", FENTCLASS_ROOFTOPMANAGER, nullptr, nullptr, 0xB654F6CEu,
    TFValueLayout{fRoofTopManagerValues, 5, sizeof(TECRoofTopManagerParameters)},
    sizeof(TECRoofTopManagerParameters), nullptr, EntityClassFactory_RoofTopManager);
inline constexpr TFEntityClassDescriptor fFootStepSoundHeaderDescriptor = fDescribeEntityClass(
    "FootStep Sound Header", FENTCLASS_FOOTSTEPSOUNDHEADER, nullptr, nullptr, 0xC65125ACu,
    TFValueLayout{fFootStepSoundHeaderValues.rows, 2 * FOOTSTEP_SURFACES, sizeof(TECFootStepSoundHeaderParameters)},
    sizeof(TECFootStepSoundHeaderParameters), nullptr, EntityClassFactory_FootStepSoundHeader);
inline constexpr TFEntityClassDescriptor fBumpMapHeaderDescriptor = fDescribeEntityClass(
    "Revolution Shader Texture Bump Map Header", FENTCLASS_BUMPMAPHEADER, nullptr, nullptr, 0xB740B09Eu,
    TFValueLayout{fBumpMapHeaderValues, 2, sizeof(TECBumpMapHeaderParameters)}, sizeof(TECBumpMapHeaderParameters),
    nullptr, EntityClassFactory_RevolutionShaderTextureBumpMapHeader);

/// The values of a class of id 260, 114 or 243; null for any other class.
TECRoofTopManagerParameters* fRoofTopManagerSettings(CFEntityClass* c);
TECFootStepSoundHeaderParameters* fFootStepSoundHeaderSettings(CFEntityClass* c);
TECBumpMapHeaderParameters* fBumpMapHeaderSettings(CFEntityClass* c);

/// The footstep sound of a footfall of kind (0 to 2) on ground of surface index (0 to 14) from a footstep
/// table (a data-table node whose rows are footstep rows): row by kind, entry by surface. 0 (silent) for
/// no table, a kind outside 0-2 or past the table's rows, a row that is not a footstep row, or a surface past
/// the row's entries.
uint32_t fFootStepSound(CFWorldNode* table, int kind, unsigned surface);
