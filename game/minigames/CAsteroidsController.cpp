/*
 * Runs the asteroid game: schedule rows launch items from fixed slots per kind, the items fly at
 * the station, and laser hits or arrivals take them out again. The first Update calls Setup, and
 * Step does nothing until that has succeeded and the game is playing. Items live in a flat field
 * with the station at its origin, index 1 being the height and index 2 the sideways lane;
 * WorldPosition turns this into world space for nodes and effects. Destroy and reachStation both
 * offer action lists to a single pending place, which Step works off.
 */
#include "game/minigames/CAsteroidsController.h"

#include <cmath>

#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/minigames/CAsteroidsTurret.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"

namespace {
// Shooting kind 5 destroys everything near it as well. Kinds 4 and 5 and all craft, from 6 up,
// fall at one hit point.
constexpr int kBlastKind = 5;
constexpr int kFirstCraft = 6;
constexpr int kHardKinds = 4;  // kinds 0 to 3 take the class's hit points; the others one
constexpr float kDegreesToRadians = 2.0f * 3.14159265f / 360.0f;
char kCopySuffix[] = "CopyOf";

float random01() { return float(bkRandomDraw()) / 32767.0f; }
bool isCraft(int kind) { return kind >= kFirstCraft; }
}  // namespace

// Setup writes the two limits, and Step copies in the health and the time left on each frame it
// plays.
float CAsteroidsController::ms_fStationHealth = 0.0f;
float CAsteroidsController::ms_fMaxStationHealth = 0.0f;
float CAsteroidsController::ms_fTimeRemaining = 0.0f;
float CAsteroidsController::ms_fGameDuration = 0.0f;

CAsteroidsController* gAsteroidsControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CAsteroidsController", 0);
  return static_cast<CAsteroidsController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CAsteroidsController() { return gNodeFactory<CAsteroidsController>(); }

void CAsteroidsController::PostLoadFixup(CFMode_World* world, int pass) {
  CMiniGameController::PostLoadFixup(world, pass);
  // Registration happens at this one pass only; the world is kept because Setup needs its camera
  // context.
  if (pass != fFirstFixupPassNumber) return;
  RegisterWithMode(world);
  m_pxWorld = world;
}

// All checks come before the first change to camera, turret or slots, so a refused set-up has
// altered none of them here.
bool CAsteroidsController::Setup() {
  const TECAsteroidsControllerParameters* s = Settings();
  if (!s) return FailSetup("no \"Asteroids Controller\" class"), false;
  const TAsteroidItemKinds kinds = fAsteroidItemKinds(s->itemTableNode.node);
  if (!fMinigameTable(s->itemTableNode.node) || fMinigameTable(s->itemTableNode.node)->rowCount <= 0)
    return FailSetup("no item table, or one with no rows"), false;
  CAsteroidsTurret* turret = gAsteroidsTurretOf(s->turretNode.node);
  if (!turret) return FailSetup("no turret"), false;
  if (!s->cameraNode.node || !s->cameraNode.node->ViewportCamera()) return FailSetup("no camera"), false;
  // Every scheduled kind needs its template, and every lane must start inside the field.
  for (int i = 0; const TECAsteroidsControllerHeaderParameters* row = fAsteroidScheduleRow(this, i); ++i) {
    const int kind = fAsteroidScheduledKind(*row);
    if (kind < 0 || !kinds.row[kind] || !kinds.row[kind]->templateNode.node)
      return FailSetup("a scheduled item of a kind without a template"), false;
    // The sideways start must stay below the spawn distance: with a distance of 100 and lanes 10
    // wide, lane 9 passes and lane 10 is refused.
    if (ASTEROIDS_LANE_WIDTH * float(row->lane) >= s->spawnDistance)
      return FailSetup("a scheduled item on a lane outside the field"), false;
  }
  CFCamera* camera = s->cameraNode.node->ViewportCamera();
  if (m_pxWorld && m_pxWorld->cameraContext) m_pxWorld->cameraContext->SetActiveCamera(camera, FCHANGE_NONE, 0.0f);
  m_fDuration = m_fTimeRemaining = s->gameDuration;
  m_fFieldAngle = s->fieldAngle * kDegreesToRadians;
  // Kept squared so that Destroy can compare distances without a root.
  m_fBlastRadiusSquared = s->blastRadius * s->blastRadius;
  m_fStationHealth = float(s->stationHealth);
  ms_fMaxStationHealth = m_fStationHealth;
  ms_fGameDuration = m_fDuration;
  // The turret gets the same angle in radians that WorldPosition uses, so both work in one rotated
  // field.
  turret->m_pxController = this;
  turret->m_fFieldAngle = m_fFieldAngle;
  for (int kind = 0; kind < ASTEROIDS_ITEMKINDS; ++kind) {
    // The template itself serves as slot 0 and the other slots get sibling copies of it. A kind
    // without a template keeps null nodes, which is why later code tests the node before using it.
    CFWorldNode* first = kinds.row[kind] ? kinds.row[kind]->templateNode.node : nullptr;
    for (int slot = 0; slot < ASTEROIDS_SLOTSPERKIND; ++slot) {
      TAsteroidsItem& item = m_axItems[kind][slot];
      item.friendly = kinds.Friendly(kind);
      item.points = kinds.Points(kind);
      item.node = slot == 0 || !first
                      ? first
                      : first->ReplicateNode(first, first->sector, FWORLDNODEATTACH_SIBLING, kCopySuffix, 1, 0);
      UtilSetFinishedRecursive(item.node, 1);
      // Templates and copies stay hidden until Launch shows them.
      if (item.node) item.node->ShowNode(0);
    }
  }
  // Set last: this flag lets Step run and keeps Update from calling Setup again.
  m_boSetUp = 1;
  return true;
}

// The first two axes turn by the field angle, then the offset comes off the world's first axis. At
// 90 degrees with an offset of 5, field (0, 100, 20) becomes (-105, 0, 20). Only three floats are
// written, so callers that need a fourth set it themselves.
void CAsteroidsController::WorldPosition(const float* field, float* world) const {
  const float c = std::cos(m_fFieldAngle), s = std::sin(m_fFieldAngle);
  const TECAsteroidsControllerParameters* p = Settings();
  world[0] = c * field[0] - s * field[1] - (p ? p->fieldOffsetX : 0.0f);
  world[1] = s * field[0] + c * field[1];
  world[2] = field[2];
}

void CAsteroidsController::placeNode(TAsteroidsItem& item) const {
  if (!item.node || !item.node->nextTransform) return;
  WorldPosition(item.position, item.node->nextTransform->position);
  // The spin: a turn of `spin` radians about the item's axis.
  const float h = 0.5f * item.spin, sh = std::sin(h);
  float* q = item.node->nextTransform->rotation;
  q[0] = item.spinAxis[0] * sh, q[1] = item.spinAxis[1] * sh, q[2] = item.spinAxis[2] * sh, q[3] = std::cos(h);
}

// Takes the first free slot of the kind and returns false when all are in flight.
bool CAsteroidsController::Launch(int kind, int lane) {
  const TECAsteroidsControllerParameters* s = Settings();
  if (!s || kind < 0 || kind >= ASTEROIDS_ITEMKINDS) return false;
  for (TAsteroidsItem& item : m_axItems[kind]) {
    if (item.live) continue;
    item.live = 1;
    item.position[0] = 0.0f, item.position[1] = s->spawnDistance, item.position[2] = ASTEROIDS_LANE_WIDTH * lane;
    // Straight at the station, at the origin of the field.
    const float length = std::sqrt(item.position[1] * item.position[1] + item.position[2] * item.position[2]);
    // The velocity points from the start back to the origin at the item speed: from height 400 and
    // sideways 300 at speed 50, the length is 500 and the velocity (0, -40, -30).
    for (int k = 0; k < 3; ++k) item.velocity[k] = length > 0.0f ? -item.position[k] / length * s->itemSpeed : 0.0f;
    float axis[3] = {random01() - 0.5f, random01() - 0.5f, random01() - 0.5f};
    const float a = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // If all three draws cancel out there is no direction to normalise, so the third axis is used
    // instead.
    for (int k = 0; k < 3; ++k) item.spinAxis[k] = a > 0.0f ? axis[k] / a : (k == 2 ? 1.0f : 0.0f);
    // Between 0.5 and 2.5 radians per second of game time.
    item.spinSpeed = 0.5f + 2.0f * random01();
    item.spin = 0.0f;
    item.hitPoints = kind < kHardKinds ? s->itemHitPoints : 1;
    if (item.node) {
      // Placed before it is shown, so a reused slot does not appear where its last item ended.
      placeNode(item);
      item.node->ShowNode(1);
      UtilSwitchOnEffectRecursive(item.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
    }
    bkPrintf("Asteroids: launched kind %d lane %d at %.2f\n", kind, lane, m_fClock);
    return true;
  }
  return false;
}

int CAsteroidsController::LiveItems() const {
  int n = 0;
  for (const auto& kind : m_axItems)
    for (const TAsteroidsItem& item : kind) n += item.live;
  // The live flag is 0 or 1, so the sum is a count.
  return n;
}

void CAsteroidsController::takePending(CFActionListEntry* list) {
  // One list at a time: a new one waits for nothing and is dropped while another runs.
  if (list && !m_pxPendingList) {
    // The list starts from its beginning each time it is taken; Step frees the place once the list
    // has finished.
    frResetActionList(list);
    m_pxPendingList = list;
  }
}

void CAsteroidsController::Destroy(int kind, int slot) {
  TAsteroidsItem& item = m_axItems[kind][slot];
  if (!item.live) return;
  // Cleared before anything else, because a blast can call back into this method: an item already
  // going is skipped, which ends the chain.
  item.live = 0;
  const TECAsteroidsControllerParameters* s = Settings();
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  WorldPosition(item.position, at);
  if (item.node) {
    UtilSwitchOffEffectRecursive(item.node, 0, 0, 0);
    item.node->ShowNode(0);
  }
  // Craft leave without an explosion and are not counted among the destroyed.
  if (isCraft(kind)) {
    bkPrintf("Asteroids: craft of kind %d shot down\n", kind);
    if (s) takePending(s->craftShotActions);
    return;
  }
  ++m_nDestroyed;
  m_unEventFlags |= ASTEROIDS_DESTROYED;
  bkPrintf("Asteroids: asteroid of kind %d destroyed\n", kind);
  if (!s) return;
  // The named effect started where the asteroid was: the effect node itself is moved there.
  UtilSwitchOnEffectRecursive(kind == kBlastKind ? s->blastExplosionNode.node : s->explosionNode.node, at, nullptr,
                              0, 0, nullptr, 0, nullptr, 1, 0, 0);
  if (kind != kBlastKind) return;
  // Everything live within the radius goes at once, craft included, whatever its hit points, and
  // another blast item sets off its own blast. With a radius of 50, an item 30 and 40 away is at
  // exactly 2500 and is spared; one 30 and 30 away, at 1800, is destroyed.
  for (int k = 0; k < ASTEROIDS_ITEMKINDS; ++k)
    for (int j = 0; j < ASTEROIDS_SLOTSPERKIND; ++j) {
      const TAsteroidsItem& other = m_axItems[k][j];
      if (!other.live) continue;
      float d2 = 0.0f;
      for (int c = 0; c < 3; ++c) d2 += (other.position[c] - item.position[c]) * (other.position[c] - item.position[c]);
      if (d2 < m_fBlastRadiusSquared) Destroy(k, j);
    }
}

int CAsteroidsController::FireLaser(float yaw) {
  const TECAsteroidsControllerParameters* s = Settings();
  if (!s || !Playing()) return 0;
  // Yaw 0 points straight up the field, and a positive yaw leans toward the positive lanes.
  const float dy = std::cos(yaw), dz = std::sin(yaw);
  int hits = 0;
  for (int kind = 0; kind < ASTEROIDS_ITEMKINDS; ++kind)
    for (int slot = 0; slot < ASTEROIDS_SLOTSPERKIND; ++slot) {
      TAsteroidsItem& item = m_axItems[kind][slot];
      if (!item.live) continue;
      // The distance of the item from the ray out of the station (items behind it are not hit).
      const float along = item.position[1] * dy + item.position[2] * dz;
      if (along <= 0.0f) continue;
      // The cross product with the unit direction is the sideways distance from the beam. At yaw 0
      // an item at height 100 and sideways 8 is 8 off, a hit for a radius of 10. The beam goes on
      // through, so several items can be hit by one shot.
      const float across = item.position[2] * dy - item.position[1] * dz;
      if (std::fabs(across) >= s->laserRadius) continue;
      ++hits;
      item.hitPoints -= s->laserDamage;
      // A blast here can remove items the loop has yet to reach; they fail the live test and do
      // not add to the hits.
      if (item.hitPoints <= 0) Destroy(kind, slot);
    }
  return hits;
}

void CAsteroidsController::reachStation(TAsteroidsItem& item, int kind) {
  const TECAsteroidsControllerParameters* s = Settings();
  item.live = 0;
  if (item.node) item.node->ShowNode(0);
  if (item.friendly) {
    m_nScore += item.points;
    if (isCraft(kind)) ++m_anCraftHome[kind - kFirstCraft];
    bkPrintf("Asteroids: kind %d reached the station: score %d\n", kind, m_nScore);
    if (s) takePending(s->craftArrivedActions);
    return;
  }
  // Each hostile arrival costs one point of health, whatever its kind or remaining hit points.
  m_fStationHealth -= 1.0f;
  m_unEventFlags |= ASTEROIDS_SHIELDHIT;
  // The counter keeps growing and its remainder picks the entry, so once the table is full the
  // newest hit replaces the oldest.
  float* hit = m_aafShieldHits[m_nShieldHits % ASTEROIDS_SHIELD_HITS];
  WorldPosition(item.position, hit);
  ++m_nShieldHits;
  bkPrintf("Asteroids: kind %d hit the station: health %d\n", kind, int(m_fStationHealth));
  if (s) {
    float at[4] = {hit[0], hit[1], hit[2], 1.0f};
    UtilSwitchOnEffectRecursive(s->shieldNode.node, at, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  }
}

void CAsteroidsController::flyItems(float seconds) {
  for (int kind = 0; kind < ASTEROIDS_ITEMKINDS; ++kind)
    for (TAsteroidsItem& item : m_axItems[kind]) {
      if (!item.live) continue;
      for (int k = 0; k < 3; ++k) item.position[k] += item.velocity[k] * seconds;
      item.spin += item.spinSpeed * seconds;
      // It reaches the station when it crosses the station's line (height 0).
      if (item.position[1] <= 0.0f)
        reachStation(item, kind);
      else
        placeNode(item);
    }
}

void CAsteroidsController::end(bool stationStanding) {
  const TECAsteroidsControllerParameters* s = Settings();
  // The chosen list is executed to completion here, apart from the pending place, before the game
  // is declared over.
  if (s) frExecCompleteActionList(stationStanding ? s->gameEndActions : s->stationLostActions);
  EndGame(stationStanding);
}

void CAsteroidsController::Step(float seconds) {
  const TECAsteroidsControllerParameters* s = Settings();
  if (!s || !m_boSetUp || !Playing()) return;
  // Everything below runs on scaled time: at a scale of 2 a frame of 0.02 seconds advances clock,
  // flight and end delay by 0.04.
  const float dt = seconds * s->timeScale;
  m_fClock += dt;
  m_fTimeRemaining = m_fDuration - m_fClock;
  const TECAsteroidsControllerHeaderParameters* row;
  // The loop stops at the first row not yet due, so rows must be in order of spawn time. After a
  // long frame several may launch together.
  while ((row = fAsteroidScheduleRow(this, m_nNextRow)) && row->spawnTime < m_fClock) {
    // The row is used up before the launch is tried, so one that finds no free slot is dropped and
    // not tried again.
    ++m_nNextRow;
    if (!Launch(row->itemKind, row->lane))
      bkPrintf("Asteroids: no free slot of kind %d at %.2f, not launched\n", int(row->itemKind), m_fClock);
  }
  flyItems(dt);
  // Copied after the flight and before the end checks, so the last frame's damage is included.
  ms_fStationHealth = m_fStationHealth;
  ms_fTimeRemaining = m_fTimeRemaining;
  if (m_pxPendingList && frExecActionList(&m_pxPendingList)) m_pxPendingList = nullptr;
  // Health is tested before time, so losing the last point on the final frame counts as a loss.
  if (m_fStationHealth <= 0.0f) return end(false);
  if (m_fClock >= m_fDuration) return end(true);
  // With an empty schedule the field is always clear, so that game runs to its full duration
  // instead of ending early.
  const bool scheduled = m_nNextRow > 0 || fAsteroidScheduleRow(this, 0);
  if (scheduled && !fAsteroidScheduleRow(this, m_nNextRow) && LiveItems() == 0) {
    // A negative timer means the wait has not begun; it starts from 0 once no rows are left and
    // the field is empty.
    if (m_fEndTimer < 0.0f) m_fEndTimer = 0.0f;
    m_fEndTimer += dt;
    if (m_fEndTimer >= ASTEROIDS_END_DELAY) end(true);
  }
}

void CAsteroidsController::Update() {
  // Set up on the first frame, before the intro: a broken set-up then goes straight to the results.
  if (!m_boSetUp && !m_boSetupFailed) Setup();
  CMiniGameController::Update();
  Step(CFSystem::deltaTSeconds);
}

void CAsteroidsController::FillScreen(EMINIGAMECALLBACKREASON reason) {
  if (reason != MINIGAMECALLBACK_RESULTS) return;
  // The score, the friendly craft brought home and the station's health left.
  AddResult("ASTEROIDS_SCORE", m_nScore);
  AddResult("ASTEROIDS_CRAFT", m_anCraftHome[0] + m_anCraftHome[1] + m_anCraftHome[2]);
  // Health is shown as a whole number and never below 0.
  AddResult("ASTEROIDS_HEALTH", m_fStationHealth > 0.0f ? int(m_fStationHealth) : 0);
}
