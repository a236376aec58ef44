/*
 * Plays a sorting game on one line in space, along which pad, crane and bins are measured as
 * distances from the pad's start. PostLoadFixup finds the nodes, Update calls Setup once and hands
 * the remote's input to Step. Step deals, moves the crane, hangs and drops a piece, moves the
 * pieces and tests for the end, in that order. A slot goes from free through waiting, hanging and
 * falling back to free, and is then dealt again.
 */
#include "game/minigames/CScrapScrambleController.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kWaitingGap = 56.0f;  // units between pieces waiting before the pad's start
constexpr float kHangDrop = 48.0f;    // a piece hangs this far below the crane
char kCopySuffix[] = "CopyOf";
const char* const kBinNames[2] = {"good", "bad"};

float position(const CFWorldNode* node, int k) { return node && node->nextTransform ? node->nextTransform->position[k] : 0.0f; }

}  // namespace

int32_t CScrapScrambleController::m_nNoOfCorrectDrops = 0;
int32_t CScrapScrambleController::m_nNoOfBadBinDrops = 0;
float CScrapScrambleController::m_fCountdown = 0.0f;
int32_t CScrapScrambleController::m_nTargetDrops = 0;

CScrapScrambleController* gScrapScrambleControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CScrapScrambleController", 0);
  return static_cast<CScrapScrambleController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CScrapScrambleController() { return gNodeFactory<CScrapScrambleController>(); }

void CScrapScrambleController::PostLoadFixup(CFMode_World* world, int pass) {
  CMiniGameController::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    RegisterWithMode(world);
    m_pxWorld = world;
    if (const TECScrapScrambleManagerParameters* s = Settings()) m_nTargetDrops = s->targetDrops;
    return;
  }
  // The junk table and the piece are found by name, once the names are all known.
  const TECScrapScrambleManagerParameters* s = Settings();
  if (!s || !world) return;
  if (!m_pxJunkTable) m_pxJunkTable = world->FindNodeByCrc(s->junkTableCrc, nullptr, 1);
  if (!m_pxPieceTemplate) m_pxPieceTemplate = world->FindNode(SCRAPSCRAMBLE_PIECE_NAME, nullptr, 1);
}

void CScrapScrambleController::PadPoint(float along, float* out) const {
  for (int k = 0; k < 3; ++k) out[k] = m_afPadStart[k] + m_afPadAxis[k] * along;
}

// The parts are tested before anything is built, so a refused set-up leaves no copies of the piece
// behind. In `return FailSetup(...), false` the comma runs the report first and then returns
// false. The places of pad and bins are copied here, so moving those nodes later does not move the
// play.
bool CScrapScrambleController::Setup() {
  const TECScrapScrambleManagerParameters* s = Settings();
  if (!s) return FailSetup("no \"Scrap Scramble Manager\" class"), false;
  if (!s->padStartNode.node || !s->padEndNode.node) return FailSetup("no pad start or end"), false;
  if (!s->goodBinNode.node || !s->badBinNode.node) return FailSetup("no good or bad bin"), false;
  if (!s->craneNode.node) return FailSetup("no crane"), false;
  const CFWorldNodeDataTable* table = fMinigameTable(m_pxJunkTable);
  if (!table || table->rowCount <= 0) return FailSetup("no junk table, or one with no rows"), false;
  if (!m_pxPieceTemplate) return FailSetup("no junk piece template"), false;
  float length2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    m_afPadStart[k] = position(s->padStartNode.node, k);
    m_afPadAxis[k] = position(s->padEndNode.node, k) - m_afPadStart[k];
    length2 += m_afPadAxis[k] * m_afPadAxis[k];
  }
  m_fPadLength = std::sqrt(length2);
  if (m_fPadLength <= 0.0f) return FailSetup("a pad whose start and end are one place"), false;
  // With the start at (0, 0, 0) and the end at (300, 0, 400) the length is 500 and the axis
  // becomes (0.6, 0, 0.8). A length of 0 was turned away above, as this would divide by it.
  for (float& a : m_afPadAxis) a /= m_fPadLength;
  for (int k = 0; k < 3; ++k) {
    m_afBin[SCRAPBIN_GOOD][k] = position(s->goodBinNode.node, k);
    m_afBin[SCRAPBIN_BAD][k] = position(s->badBinNode.node, k);
  }
  m_nNoOfCorrectDrops = m_nNoOfBadBinDrops = 0;
  m_nTargetDrops = s->targetDrops;
  // The game lasts one cycle of the junk table: the class gives no play time of its own.
  m_fCountdown = float(SCRAPSCRAMBLE_JUNKCYCLE) * s->junkInterval;
  // The template is the first slot, five copies the others.
  for (int i = 0; i < SCRAPSCRAMBLE_PIECESLOTS; ++i) {
    CFWorldNode* t = m_pxPieceTemplate;
    m_axPieces[i].node = i == 0 ? t : t->ReplicateNode(t, t->sector, FWORLDNODEATTACH_SIBLING, kCopySuffix, 1, 0);
    if (m_axPieces[i].node) m_axPieces[i].node->ShowNode(0);
  }
  float at[3];
  PadPoint(0.0f, at);
  PlaceAt(s->craneNode.node, at);
  // Set last: Step stays idle until it is 1, and Update then stops calling Setup, which would copy
  // the template again.
  m_boSetUp = 1;
  return true;
}

bool CScrapScrambleController::SetupJunkPiece(int slot) {
  const TECScrapScrambleManagerParameters* s = Settings();
  const TECScrapScrambleJunkHeaderParameters* row = fScrapJunkRow(m_pxJunkTable, int(m_unDealt));
  // Counted before the row is tested, so a missing row uses up its place in the cycle and dealing
  // goes on to the next.
  const uint32_t dealt = m_unDealt++;
  if (!s || !row) {
    bkPrintf("ScrapScramble: no junk row %u: no piece\n", dealt % SCRAPSCRAMBLE_JUNKCYCLE);
    return false;
  }
  TScrapPiece& piece = m_axPieces[slot];
  const TScrapJunkMeshes meshes = fScrapJunkMeshes(row->junkKind);
  piece.state = SCRAPPIECE_WAITING;
  piece.kind = row->junkKind;
  // Both ends of the range can be drawn: meshes 4 to 6 give a remainder by 3 of 0 to 2, hence 4, 5
  // or 6. The range's last must not lie below its first.
  piece.mesh = meshes.first + int(bkRandomDraw() % uint32_t(meshes.last - meshes.first + 1));
  piece.junkState = row->junkState;
  piece.dealt = dealt;
  // The glow: kinds 0 and 1 take their colour, alpha as it was; the others none (the card's own colour).
  if (auto* card = dynamic_cast<CFWorldNodeOverlay*>(piece.node)) {
    const uint8_t* glow = fScrapJunkGlow(*s, piece.kind);
    const uint8_t plain[3] = {127, 127, 127};
    // Slots are used again, so a piece without a glow must overwrite the colour left by the one
    // before it.
    if (!glow) glow = plain;
    card->AlterToRGB(glow[0], glow[1], glow[2], 0.0f, 0);
  }
  if (piece.node) piece.node->ShowNode(1);
  bkPrintf("ScrapScramble: piece %u kind %d mesh %d\n", dealt + 1, int(piece.kind), int(piece.mesh));
  return true;
}

// The slot is freed and hidden at once, for a miss as well as a hit. The piece's kind and place
// can still be read below, as they stay in the slot until the next deal.
void CScrapScrambleController::CheckPieceInBucket(int slot) {
  const TECScrapScrambleManagerParameters* s = Settings();
  TScrapPiece& piece = m_axPieces[slot];
  piece.state = SCRAPPIECE_FREE;
  if (piece.node) piece.node->ShowNode(0);
  if (!s) return;
  // A bin reaches the pad's half width either side of where the piece was dropped, along the pad's line.
  EScrapScrambleBin bin = SCRAPBIN_NONE;
  for (int b = SCRAPBIN_GOOD; b <= SCRAPBIN_BAD; ++b) {
    float along = 0.0f;
    // The dot product with the unit axis gives the bin's distance along the line: a bin (180, 0,
    // 240) away from the start, on the axis (0.6, 0, 0.8), lies at 108 + 192 = 300.
    for (int k = 0; k < 3; ++k) along += (m_afBin[b][k] - m_afPadStart[k]) * m_afPadAxis[k];
    // With a half width of 40, a bin at 300 takes a piece dropped at 260 or 270 but not at 250.
    // The loop goes on after a hit, so where both bins reach the piece the bad one is chosen.
    if (std::fabs(along - piece.along) <= s->padHalfWidth) bin = EScrapScrambleBin(b);
  }
  if (bin == SCRAPBIN_NONE) {
    bkPrintf("ScrapScramble: piece %u missed the bins\n", piece.dealt + 1);
    return;
  }
  CFWorldNode* binNode = bin == SCRAPBIN_GOOD ? s->goodBinNode.node : s->badBinNode.node;
  // Every drop: the bin swallows (a card bin pulses).
  if (auto* card = dynamic_cast<CFWorldNodeOverlay*>(binNode)) card->AlterScale(1.2f, 1.2f, 1.0f, 1.0f, 0.3f, 0.0f, 0, 0, 0);
  if (piece.kind != 2) ++m_nDropped;
  if (fScrapIsCorrectDrop(piece.kind, bin)) {
    ++m_nNoOfCorrectDrops;
    ++m_anBinDrops[bin];
    // The per-bin counts rise on correct drops alone, so the HUD's number is the pieces that
    // belonged in the bad bin and got there, not whatever was thrown into it.
    if (bin == SCRAPBIN_BAD) m_nNoOfBadBinDrops = m_anBinDrops[bin];
    m_unEventFlags |= SCRAPSCRAMBLE_CORRECTBUCKET;
    UtilSwitchOnEffectRecursive(binNode, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
    bkPrintf("ScrapScramble: piece %u kind %d into the %s bin: %d correct\n", piece.dealt + 1, int(piece.kind),
             kBinNames[bin], m_nNoOfCorrectDrops);
    return;
  }
  if (fScrapJunkBin(piece.kind) != SCRAPBIN_NONE) m_unEventFlags |= SCRAPSCRAMBLE_WRONGBUCKET;
  bkPrintf("ScrapScramble: piece %u kind %d into the %s bin: wrong\n", piece.dealt + 1, int(piece.kind),
           kBinNames[bin]);
}

void CScrapScrambleController::placePiece(TScrapPiece& piece) const {
  PlaceAt(piece.node, piece.position);
}

void CScrapScrambleController::endPlay() {
  for (TScrapPiece& piece : m_axPieces)
    if (piece.node) piece.node->ShowNode(0);
  const TECScrapScrambleManagerParameters* s = Settings();
  bkPrintf("ScrapScramble: play over: %d correct of %d\n", m_nNoOfCorrectDrops, m_nTargetDrops);
  EndGame(s && fScrapScrambleWon(*s, m_nNoOfCorrectDrops));
}

void CScrapScrambleController::Step(float seconds, int steer, bool drop) {
  const TECScrapScrambleManagerParameters* s = Settings();
  if (!s || !m_boSetUp || !Playing()) return;
  m_fCountdown -= seconds;
  // Dealing: each junk interval the first free slot takes the next row; none free, the row waits.
  m_fDealTimer += seconds;
  if (m_unDealt < uint32_t(SCRAPSCRAMBLE_JUNKCYCLE) && m_fDealTimer >= s->junkInterval) {
    for (int i = 0; i < SCRAPSCRAMBLE_PIECESLOTS; ++i)
      if (m_axPieces[i].state == SCRAPPIECE_FREE) {
        // Subtracting keeps the remainder: at an interval of 2, a timer of 2.03 leaves 0.03. With
        // the slots full the timer runs on, so rows held back come one a step once slots are free:
        // from 5 it goes to 3, then to 1.
        m_fDealTimer -= s->junkInterval;
        SetupJunkPiece(i);
        break;
      }
  }
  // The pad follows the remote, the crane the pad.
  m_fPadTarget += float(steer) * s->padSpeed * seconds * 60.0f;
  // A padSpeed of 4 over 1/30 second has moved the target 4 * 2 = 8 units; the clamp then keeps it
  // on the pad, so holding a direction at the end builds up no distance to undo.
  m_fPadTarget = m_fPadTarget < 0.0f ? 0.0f : (m_fPadTarget > m_fPadLength ? m_fPadLength : m_fPadTarget);
  m_fPad += (m_fPadTarget - m_fPad) * SmoothingOver(s->padSmoothing, seconds);
  m_fCrane += (m_fPad - m_fCrane) * SmoothingOver(s->craneFactor, seconds);
  float crane[3];
  PadPoint(m_fCrane, crane);
  PlaceAt(s->craneNode.node, crane);
  // The crane takes the first piece dealt of those waiting.
  if (m_nHanging < 0) {
    // The order of dealing decides, not the slot number, as slots are used again: with piece 7 in
    // slot 0 and piece 4 in slot 3, slot 3 goes first.
    int first = -1;
    for (int i = 0; i < SCRAPSCRAMBLE_PIECESLOTS; ++i)
      if (m_axPieces[i].state == SCRAPPIECE_WAITING && (first < 0 || m_axPieces[i].dealt < m_axPieces[first].dealt))
        first = i;
    if (first >= 0) m_axPieces[first].state = SCRAPPIECE_HANGING, m_nHanging = first;
  }
  if (drop && m_nHanging >= 0) {
    m_axPieces[m_nHanging].state = SCRAPPIECE_FALLING;
    m_axPieces[m_nHanging].along = m_fCrane;
    m_nHanging = -1;
  }
  int waiting = 0;
  const float binLine = m_afBin[SCRAPBIN_GOOD][1] < m_afBin[SCRAPBIN_BAD][1] ? m_afBin[SCRAPBIN_BAD][1]
                                                                              : m_afBin[SCRAPBIN_GOOD][1];
  for (int i = 0; i < SCRAPSCRAMBLE_PIECESLOTS; ++i) {
    TScrapPiece& piece = m_axPieces[i];
    switch (piece.state) {
      case SCRAPPIECE_WAITING:
        // In a row before the pad's start, the next piece nearest.
        PadPoint(-kWaitingGap * float(++waiting), piece.position);
        break;
      case SCRAPPIECE_HANGING:
        for (int k = 0; k < 3; ++k) piece.position[k] = crane[k];
        piece.position[1] -= kHangDrop;
        break;
      case SCRAPPIECE_FALLING:
        // It falls straight down to the bins' line (the higher bin's, when they differ).
        piece.position[1] -= SCRAPSCRAMBLE_FALL_SPEED * seconds;
        if (piece.position[1] <= binLine) CheckPieceInBucket(i);
        break;
      default:
        break;
    }
    if (piece.state != SCRAPPIECE_FREE) placePiece(piece);
  }
  bool inPlay = false;
  for (const TScrapPiece& piece : m_axPieces) inPlay = inPlay || piece.state != SCRAPPIECE_FREE;
  // The else keeps endPlay to one call when both ends come in the same step. The countdown is cut
  // to 0 so that the HUD shows no negative time.
  if (m_fCountdown <= 0.0f) {
    m_fCountdown = 0.0f;
    endPlay();
  } else if (m_unDealt >= uint32_t(SCRAPSCRAMBLE_JUNKCYCLE) && !inPlay) {
    endPlay();
  }
}

void CScrapScrambleController::Update() {
  // Set up on the first frame, before the intro: a broken set-up then goes straight to the results.
  if (!m_boSetUp && !m_boSetupFailed) Setup();
  CMiniGameController::Update();
  const auto* settings = Settings();
  const int port = RemotePort(settings ? settings->controllerNode.node : nullptr);
  int left = 0, right = 0, drop = 0;
  bReadInput(int(biMakeCode(BI_KEY_DPAD_LEFT, port)), 1, &left);
  bReadInput(int(biMakeCode(BI_KEY_DPAD_RIGHT, port)), 1, &right);
  bReadInput(int(biMakeCode(BI_KEY_B, port)), 1, &drop);
  // A press drops once: B must be let go before the next.
  const bool fresh = drop && !m_boDropHeld;
  // Noted in each frame, played or not, so a B held since the intro is not a fresh press when play
  // begins.
  m_boDropHeld = drop != 0;
  Step(CFSystem::deltaTSeconds, (right ? 1 : 0) - (left ? 1 : 0), fresh);
}

// The win is judged by the same test as in endPlay, so the list matches the result given to
// EndGame. Each call for the results runs that list.
void CScrapScrambleController::FillScreen(EMINIGAMECALLBACKREASON reason) {
  if (reason != MINIGAMECALLBACK_RESULTS) return;
  AddResult("SCRAP_SCRAMBLE_CORRECT", m_nNoOfCorrectDrops);
  AddResult("SCRAP_SCRAMBLE_DROPPED", m_nDropped);
  AddResult("SCRAP_SCRAMBLE_TARGET", m_nTargetDrops);
  const TECScrapScrambleManagerParameters* s = Settings();
  if (s) frExecCompleteActionList(fScrapScrambleWon(*s, m_nNoOfCorrectDrops) ? s->winActions : s->loseActions);
}
