/*
 * Flashes one race message at a time, chosen from the flags in the first player's driving state.
 * Update either runs the current flash or, when none is running, takes the first set flag and
 * passes its kind to DisplayMessage, which sets the texts and restarts the flash counters. Texts
 * come from the level's string table and are looked up on the first Update, so messages displayed
 * earlier have none.
 */
#include "game/hud/overlays/COverlayDrivingGeneralMessage.h"

#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "game/hud/overlays/DrivingNumberLine.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr float kFlashTime = 0.5f;
// Counts toggles, not appearances: four half-second steps make two on and two off.
constexpr int kFlashes = 4;

struct TMessageName {
  const char* text;
  const char* numberFormat;
};
// Indexed by EDrivingGeneralMessages, so the rows must stay in the enum's order. A null format
// means the message has no number line.
constexpr TMessageName kNames[DRIVINGMESSAGE_COUNT] = {
    {"DRIVING_CHECKPOINT", "DRIVING_TIME_GAINED"}, {"DRIVING_LAP_COMPLETE", "DRIVING_LAP_TIME"},
    {"DRIVING_WRONG_WAY", nullptr},                {"DRIVING_LOW_TIME", nullptr},
    {"DRIVING_LOSER", nullptr},
};

/// The flags in the order they are taken, each with its message and whether showing it clears the flag.
struct TMessageFlag {
  uint32_t flag;
  EDrivingGeneralMessages kind;
  bool cleared;
};
// Order is priority: while the out-of-time flag stays set, the rows below it aren't reached. Flags
// marked false aren't cleared here, so their message repeats for as long as the flag is set.
constexpr TMessageFlag kFlagOrder[] = {
    {RACEFLAG_OUTOFTIME, DRIVINGMESSAGE_LOSER, false},
    {RACEFLAG_CHECKPOINT, DRIVINGMESSAGE_CHECKPOINT, true},
    {RACEFLAG_NEWLAP, DRIVINGMESSAGE_LAPCOMPLETE, true},
    {RACEFLAG_WRONGWAY, DRIVINGMESSAGE_WRONGWAY, false},
    {RACEFLAG_LOWTIME, DRIVINGMESSAGE_LOWTIME, true},
};

void show(CFWorldNode* overlay, bool on) {
  if (!overlay) return;
  // ShowNode is called only when the shown state really changes.
  if (((overlay->nodeFlags & FNODE_SHOWN) != 0) != on) overlay->ShowNode(on ? 1 : 0);
}
}  // namespace

CFWorldNode* NodeFactory_COverlayDrivingGeneralMessage() { return gNodeFactory<COverlayDrivingGeneralMessage>(); }

void COverlayDrivingGeneralMessage::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const auto* c = fWorldOverlayClassSettings<TECDrivingOverlayParameters>(entityClass,
                                                                           FENTCLASS_DRIVINGGENERALMESSAGEOVERLAYSET);
  m_pxMainOverlay = c ? fAsStringOverlay(c->first.node) : nullptr;
  m_pxNumberOverlay = c ? fAsStringOverlay(c->second.node) : nullptr;
  show(m_pxMainOverlay, false);
  show(m_pxNumberOverlay, false);
}

void COverlayDrivingGeneralMessage::fixupStrings() {
  // Set before the table is looked for, so the lookup is tried once; without a table the texts
  // stay null and DisplayMessage skips them.
  m_boStringsFixed = 1;
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CFStringTableResource* table = level ? level->m_pxLevelStringTable : nullptr;
  if (!table) return;
  for (int k = 0; k < DRIVINGMESSAGE_COUNT; ++k) {
    m_axMessages[k].text = table->FindStringByCRC(bkStringCRC(kNames[k].text, 0), 0);
    if (kNames[k].numberFormat)
      m_axMessages[k].numberFormat = table->FindStringByCRC(bkStringCRC(kNames[k].numberFormat, 0), 0);
  }
}

void COverlayDrivingGeneralMessage::Update() {
  CFWorldNodeOverlaySet::Update();
  if (!m_boStringsFixed) fixupStrings();
  if (m_nFlashesLeft > 0) {
    m_fFlashTimer -= CFSystem::deltaTSeconds;
    if (m_fFlashTimer < 0.0f) {
      --m_nFlashesLeft;
      m_fFlashTimer = kFlashTime;
      m_boFlashState = !m_boFlashState;
      // The steps go hidden, shown, hidden, and the fourth flips the state without applying it.
      // That leaves the overlays hidden when the count reaches 0.
      if (m_nFlashesLeft > 0) {
        show(m_pxMainOverlay, m_boFlashState);
        if (m_boNumberShown) show(m_pxNumberOverlay, m_boFlashState);
      }
    }
    // Flags raised during a flash stay set and are looked at once it has ended.
    return;
  }
  CPropMainCharacter* mc = CPropMainCharacter::FirstPlayer();
  if (!mc) return;
  // A reference, so that clearing a bit below changes the player's own flags and the event isn't
  // announced twice.
  uint32_t& flags = mc->states.Drive.raceFlags;
  for (const TMessageFlag& f : kFlagOrder) {
    if (!(flags & f.flag)) continue;
    if (f.cleared) flags &= ~f.flag;
    DisplayMessage(f.kind);
    return;
  }
}

void COverlayDrivingGeneralMessage::DisplayMessage(EDrivingGeneralMessages kind) {
  if (kind < 0 || kind >= DRIVINGMESSAGE_COUNT) return;
  // Cleared first so that a message without a number line doesn't flash the previous message's
  // number.
  m_boNumberShown = 0;
  const TMessage& m = m_axMessages[kind];
  if (m.text && m_pxMainOverlay) {
    m_pxMainOverlay->SetString(m.text);
    show(m_pxMainOverlay, true);
  }
  if (m.numberFormat && (kind == DRIVINGMESSAGE_CHECKPOINT || kind == DRIVINGMESSAGE_LAPCOMPLETE)) {
    // The lap time is the race clock's running time: the lap message starts it again.
    CPropMainCharacter* mc = CPropMainCharacter::FirstPlayer();
    CDrivingCheckpointTimer* timer = mc ? &mc->states.Drive.checkpointTimer : nullptr;
    int32_t number = timer ? timer->lastBonus : 0;
    if (kind == DRIVINGMESSAGE_LAPCOMPLETE) {
      // The elapsed time must be read before it is reset, or the lap would be reported as 0.
      number = timer ? fTruncatedToInt(timer->elapsed) : 0;
      if (timer) timer->elapsed = 0.0f;
    }
    unsigned short line[FDRIVINGNUMBERLINE_SIZE];
    fFormatDrivingNumberLine(line, m.numberFormat, number);
    if (m_pxNumberOverlay) {
      show(m_pxNumberOverlay, true);
      m_pxNumberOverlay->SetString(line);
    }
    m_boNumberShown = 1;
  }
  m_nFlashesLeft = kFlashes;
  m_fFlashTimer = kFlashTime;
  m_boFlashState = 1;
}
