// The scrap scramble minigame's classes: "Scrap Scramble Manager" (95), the
// nodes, glow colours, tuning and end lists of the controller node, and
// "ScrapScramble Junk Header" (241), one row of the junk table, which the
// controller finds by name itself and deals out in a cycle of 24 rows. Kind 0
// belongs in the good bin, kind 1 in the bad bin, any other kind in neither.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/managers/MinigameTables.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_SCRAPSCRAMBLEMANAGER = 95;
constexpr EFEntityClassId FENTCLASS_SCRAPSCRAMBLEJUNKHEADER = 241;

constexpr int SCRAPSCRAMBLE_JUNKCYCLE = 24;  // rows dealt before the first comes again
constexpr int SCRAPSCRAMBLE_PIECESLOTS = 6;

struct TECScrapScrambleManagerParameters {
  TFNodeValue controllerNode;
  TFNodeValue padStartNode;
  TFNodeValue padEndNode;
  TFNodeValue goodBinNode;
  TFNodeValue badBinNode;
  TFNodeValue craneNode;
  uint32_t junkTableCrc;  // the controller finds the table itself
  uint8_t goodGlowColour[3];
  uint8_t goodGlowAlpha;
  uint8_t badGlowColour[3];
  uint8_t badGlowAlpha;
  uint8_t targetDrops;
  float padHalfWidth;
  float junkInterval;  // seconds between pieces
  float padSmoothing;
  float craneFactor;
  float padSpeed;
  float spareFloatA;
  float spareFloatB;
  CFActionListEntry* winActions;
  CFActionListEntry* loseActions;
};

struct TECScrapScrambleJunkHeaderParameters {
  int32_t junkKind;
  int32_t junkState;  // the piece's switch at the start
};

enum EScrapScrambleBin : int8_t {
  SCRAPBIN_NONE = -1,
  SCRAPBIN_GOOD = 0,
  SCRAPBIN_BAD = 1,
};

/// The meshes a piece of the kind takes one of at random, first and last.
struct TScrapJunkMeshes {
  int first;
  int last;
};
/// Kind 1 meshes 8 to 16, kind 2 17 to 25, any other kind 0 to 7.
TScrapJunkMeshes fScrapJunkMeshes(int32_t kind);
/// The glow's red, green and blue of a piece of the kind: kind 0 the good colour, 1 the bad, else none (null).
const uint8_t* fScrapJunkGlow(const TECScrapScrambleManagerParameters& manager, int32_t kind);
/// The bin the kind belongs in.
EScrapScrambleBin fScrapJunkBin(int32_t kind);
/// Whether a piece of the kind dropped into the bin is a correct drop.
bool fScrapIsCorrectDrop(int32_t kind, EScrapScrambleBin bin);
/// Whether the results are a win: the correct drops reach the target.
bool fScrapScrambleWon(const TECScrapScrambleManagerParameters& manager, int correctDrops);
/// The junk row of the piece'th piece dealt (from 0): row piece mod 24 when the table has it, else null (the
/// piece is not set up).
const TECScrapScrambleJunkHeaderParameters* fScrapJunkRow(const CFWorldNode* junkTable, int piece);

CFEntityClass* EntityClassFactory_ScrapScrambleManager();
CFEntityClass* EntityClassFactory_ScrapScrambleJunkHeader();

namespace scrap_scramble_rows {
using M = TECScrapScrambleManagerParameters;
using J = TECScrapScrambleJunkHeaderParameters;
using namespace minigame_rows;
constexpr TFValueDescriptor blendedByte(size_t offset, uint32_t value) { return byte(offset, value, FBLEND_LERP); }
}  // namespace scrap_scramble_rows

#define SR scrap_scramble_rows
inline constexpr TFValueDescriptor fScrapScrambleManagerValues[] = {
    fValueNode(offsetof(SR::M, controllerNode)),
    fValueNode(offsetof(SR::M, padStartNode)),
    fValueNode(offsetof(SR::M, padEndNode)),
    fValueNode(offsetof(SR::M, goodBinNode)),
    fValueNode(offsetof(SR::M, badBinNode)),
    fValueNode(offsetof(SR::M, craneNode)),
    fValueHex8(offsetof(SR::M, junkTableCrc), 0xB8D23EF1u),
    SR::blendedByte(offsetof(SR::M, goodGlowColour) + 0, 127),
    SR::blendedByte(offsetof(SR::M, goodGlowColour) + 1, 127),
    SR::blendedByte(offsetof(SR::M, goodGlowColour) + 2, 0),
    SR::blendedByte(offsetof(SR::M, goodGlowAlpha), 127),
    SR::blendedByte(offsetof(SR::M, badGlowColour) + 0, 127),
    SR::blendedByte(offsetof(SR::M, badGlowColour) + 1, 0),
    SR::blendedByte(offsetof(SR::M, badGlowColour) + 2, 0),
    SR::blendedByte(offsetof(SR::M, badGlowAlpha), 127),
    SR::blendedByte(offsetof(SR::M, targetDrops), 15),
    fValueFloat(offsetof(SR::M, padHalfWidth), 100.0f),
    fValueFloat(offsetof(SR::M, junkInterval), 5.0f),
    fValueFloat(offsetof(SR::M, padSmoothing), 0.01f),
    fValueFloat(offsetof(SR::M, craneFactor), 0.08f),
    fValueFloat(offsetof(SR::M, padSpeed), 20.0f),
    fValueFloat(offsetof(SR::M, spareFloatA), 10.0f),
    fValueFloat(offsetof(SR::M, spareFloatB), 0.25f),
    fValueActionList(offsetof(SR::M, winActions)),
    fValueActionList(offsetof(SR::M, loseActions)),
};
static_assert(sizeof fScrapScrambleManagerValues / sizeof fScrapScrambleManagerValues[0] == 25,
              "a scrap scramble manager has 25 values");

inline constexpr TFValueDescriptor fScrapScrambleJunkHeaderValues[] = {
    SR::keptInt(offsetof(SR::J, junkKind), 0),
    SR::keptInt(offsetof(SR::J, junkState), 0),
};

inline constexpr TFEntityClassDescriptor fScrapScrambleManagerDescriptor = fDescribeEntityClass(
    "Scrap Scramble Manager", FENTCLASS_SCRAPSCRAMBLEMANAGER, nullptr, "CScrapScrambleController", 0x06BF8DBAu,
    SR::layout(fScrapScrambleManagerValues, sizeof(SR::M)), sizeof(SR::M), nullptr,
    EntityClassFactory_ScrapScrambleManager);
inline constexpr TFEntityClassDescriptor fScrapScrambleJunkHeaderDescriptor = fDescribeEntityClass(
    "ScrapScramble Junk Header", FENTCLASS_SCRAPSCRAMBLEJUNKHEADER, nullptr, nullptr, 0,
    SR::layout(fScrapScrambleJunkHeaderValues, sizeof(SR::J)), sizeof(SR::J), nullptr,
    EntityClassFactory_ScrapScrambleJunkHeader);
#undef SR

/// The values of each class; null for an instance of any other class.
TECScrapScrambleManagerParameters* fScrapScrambleSettings(CFEntityClass* c);
TECScrapScrambleJunkHeaderParameters* fScrapScrambleJunkSettings(CFEntityClass* c);
