// The settings a world's sectors carry in their entity classes, as the game's
// world modes read them: the normal sector's (wind, screen wobble, dynamic
// music, music volumes, reverb) and the world sector's, which the global
// sector "World" holds for the level as a whole. The classes themselves, with
// their rows, are in game/entityclasses/sectors.
#pragma once
#include <cstdint>

#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_NORMALSECTOR = 80;
constexpr EFEntityClassId FENTCLASS_WORLDSECTOR = 200;
constexpr EFEntityClassId FENTCLASS_ROOMBASE = 286;  // a room's class, with the normal sector's block

/// One reverb setting of a sector.
struct TSectorReverb {
  uint8_t m_bEnabled;
  int32_t m_nType;
  uint8_t m_aucParams[3];
};

struct TECNormalSectorParameters {
  TFResourceValue texture;  // of the global sector: the environment map of props whose class names none
  uint8_t windEnabled;
  float windDirection;  // degrees
  float windDirectionRange;
  float windChangeRate;
  float windMinStrength;
  float windMaxStrength;
  uint8_t wibbleEnabled;
  float wibble[10];  // edge ramp, centre ramp, waves x, y, amplitudes x, y, speeds x, y, fade time (w1 to w9)
  uint8_t musicExcitement;
  float excitement[11];  // e1 to e11 in record order
  int8_t excitementFlags[2];
  uint8_t excitedVolume[4];
  uint8_t ambienceEnabled;
  TSectorReverb reverb[5];  // reverb 4 is used before reverb 1; 2, 3 and 5 are kept only
};

struct TECWorldSectorParameters {
  TECNormalSectorParameters normal;  // first: the world sector's block begins with its parent's
  TFNodeValue playerCameraNode;
  TFNodeValue defaultCameraNode;
  TFNodeValue focusNode;
  TFNodeValue lightingRigNode;
  TFNodeValue characterLightNode;
  int32_t gameType;  // 1 on foot, 2 driving, 3 flight, 4 spline travel
  uint8_t driveStateFlag;
  uint8_t driveCheckpointFlag;
  float raceTime;
  TFNodeValue driveNode;
  TFNodeValue splineTravelNode;
  TFNodeValue startRoom;
  TFNodeValue platformNode;
  TFNodeValue introCutsceneNode;
  CFActionListEntry* levelActions;
  char musicPackage[32];
  uint32_t musicTrack;
  float musicVolume[4];  // 0 to 255
  int32_t levelReference;
  float bloomFactor;
  uint8_t bloomColour[4];
  uint8_t bloomCount;
  uint16_t bloomValue[2];
  TFResourceValue levelStringTable;
  TFResourceValue speechStringTable;
  uint8_t loadSpeechGroup;
  int32_t speechGroup;
  uint8_t lock30Fps;
  TFNodeValue controllerHelpNode;
};

/// The normal-sector settings of a class of id 80 or derived from it, or of a room base, else null.
inline TECNormalSectorParameters* fNormalSectorSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_NORMALSECTOR && c->classId != FENTCLASS_ROOMBASE &&
             !c->HasParentClass(FENTCLASS_NORMALSECTOR)))
    return nullptr;
  return reinterpret_cast<TECNormalSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The world-sector settings of a class of id 200, else null.
inline TECWorldSectorParameters* fWorldSectorSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_WORLDSECTOR) return nullptr;
  return reinterpret_cast<TECWorldSectorParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
