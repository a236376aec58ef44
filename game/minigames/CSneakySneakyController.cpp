/*
 * Runs a catching game in which a disguise slides between three places while pickups and a vase
 * drop from above and a sleeping guard may wake. Update sets the game up once, reads the pad and
 * passes a direction to Step. Step moves the disguise first, then the pickups, the vase and the
 * guard, so catches use this frame's position and a vase that lands can wake a sleeping guard
 * within the same frame. Pickups and vase share one faller record and the helpers that drop, place
 * and shelve it. Play ends through endPlay, either from the guard's look or when the timer runs
 * out.
 */
#include "game/minigames/CSneakySneakyController.h"

#include <cmath>
#include <cstdio>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kStill = 1.0f;  // units from its place within which the disguise stands still
constexpr float kCatchNear = 300.0f, kCatchFar = 3000.0f;
const char* const kPlaceNames[SNEAKYSNEAKY_PLACES] = {"left", "middle", "right"};

// The result runs from 0 to 1, both ends included, as long as the draw stays within 0 to 32767.
float random01() { return float(bkRandomDraw()) / 32767.0f; }
float between(float low, float high) { return low + (high - low) * random01(); }

}  // namespace

// One set of values serves the whole class. PostLoadFixup fills them before the first frame and
// Setup fills them again when the game is made ready, so a reader finds the full time and a zero
// count even before play.
float CSneakySneakyController::m_fGameTimer = 0.0f;
float CSneakySneakyController::m_fMaxTimer = 0.0f;
int32_t CSneakySneakyController::m_nPickupsCollected = 0;
int32_t CSneakySneakyController::m_nTargetPickups = 0;

// The class CRC is worked out on the first call and kept. The static_cast does no check of its
// own: it relies on gMiniGameControllerOf returning only a node of that class, or null, which
// stays null through the cast.
CSneakySneakyController* gSneakySneakyControllerOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CSneakySneakyController", 0);
  return static_cast<CSneakySneakyController*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CSneakySneakyController() { return gNodeFactory<CSneakySneakyController>(); }

// The first pass reads the settings and starts the counters; later passes only look up pickups.
// Without settings the first pass stops after registering, and Setup later reports the failure.
void CSneakySneakyController::PostLoadFixup(CFMode_World* world, int pass) {
  CMiniGameController::PostLoadFixup(world, pass);
  const TECSneakySneakyManagerParameters* s = Settings();
  if (pass == fFirstFixupPassNumber) {
    RegisterWithMode(world);
    m_pxWorld = world;
    if (!s) return;
    m_fGameTimer = m_fMaxTimer = s->gameTime;
    m_nTargetPickups = s->targetPickups;
    m_nPickupsCollected = 0;
    if (auto* alert = dynamic_cast<CFWorldNodeStringOverlay*>(s->alertOverlayNode.node)) {
      static const unsigned short kAlert[] = {'!', 0};
      alert->SetString(kAlert);
    }
    return;
  }
  // The pickups by their fixed names, once the names are all known.
  if (!world) return;
  // Names count from 1 while the array counts from 0, so entry 0 looks for "SneakyPickup1". An
  // entry already found is skipped, so running several later passes does no harm, and one still
  // null is tried again.
  for (int i = 0; i < SNEAKYSNEAKY_PLACES; ++i) {
    if (m_axPickups[i].node) continue;
    char name[24];
    std::snprintf(name, sizeof name, "SneakyPickup%d", i + 1);
    m_axPickups[i].node = world->FindNode(name, nullptr, 1);
  }
}

// Places are measured from where the disguise stood at set-up, not from where it is now. With a
// start x of 500 and a side offset of 100, places 0, 1 and 2 lie at 400, 500 and 600. Without
// settings all three fall on the middle.
float CSneakySneakyController::PlaceX(int place) const {
  const TECSneakySneakyManagerParameters* s = Settings();
  return m_afDisguise[0] + float(place - 1) * (s ? s->sideOffset : 0.0f);
}

// Everything the per-frame code dereferences unchecked is tested here: the settings, the disguise
// and the three pickups. Each failure reports its reason and returns false with m_boSetUp still 0,
// which keeps Step from running. The vase, the overlays and the guard's attachment are optional
// and are tested where they are used.
bool CSneakySneakyController::Setup() {
  const TECSneakySneakyManagerParameters* s = Settings();
  if (!s) return FailSetup("no \"SneakySneaky Manager\" class"), false;
  if (!s->guardNode.node) return FailSetup("no guard"), false;
  CFWorldNode* disguise = s->disguiseNode.node;
  if (!disguise || !disguise->nextTransform) return FailSetup("no disguise"), false;
  for (const TSneakyFaller& p : m_axPickups)
    if (!p.node) return FailSetup("a pickup missing (\"SneakyPickup1\" to \"SneakyPickup3\")"), false;
  // The start position is copied because Step moves the node itself; the three places, the catch
  // height and the floor are all measured from this copy.
  for (int k = 0; k < 3; ++k) m_afDisguise[k] = disguise->nextTransform->position[k];
  m_fDisguiseX = m_fDisguiseTarget = m_afDisguise[0];
  m_fGameTimer = m_fMaxTimer = s->gameTime;
  m_nTargetPickups = s->targetPickups;
  m_nPickupsCollected = 0;
  for (int i = 0; i < SNEAKYSNEAKY_PLACES; ++i) {
    TSneakyFaller& p = m_axPickups[i];
    // Pickup i belongs to place i for the whole game; only the vase changes place. Each gets its
    // own random delay from the first range, so they need not fall together.
    p.place = i;
    p.timer = between(s->pickupTimeMinA, s->pickupTimeMaxA);
    p.node->ShowNode(0);
  }
  m_xVase.node = s->vaseNode.node;
  m_xVase.timer = between(s->vaseRangeMin, s->vaseRangeMax);
  if (m_xVase.node) m_xVase.node->ShowNode(0);
  if (s->alertOverlayNode.node) s->alertOverlayNode.node->ShowNode(0);
  if (auto* awareness = dynamic_cast<CFWorldNodeOverlay*>(s->awarenessOverlayNode.node))
    awareness->AlterToAlpha(0, 0.0f, 0);
  // The guard's attachment stands where the guard is: a card guard has no actor to attach it to.
  if (s->guardAttachmentNode.node && s->guardNode.node->nextTransform)
    PlaceAt(s->guardAttachmentNode.node, s->guardNode.node->nextTransform->position);
  // Set last, so that it is 1 only when the whole set-up has gone through.
  m_boSetUp = 1;
  return true;
}

// Judged by the distance left to the target, not by the pad. The disguise still counts as moving
// for some frames after the pad changes, until it is within one unit of its place. Letting go of
// left or right also starts a move, back to the middle.
bool CSneakySneakyController::moving() const { return std::fabs(m_fDisguiseTarget - m_fDisguiseX) > kStill; }

void CSneakySneakyController::place(const TSneakyFaller& faller) const {
  const float at[3] = {PlaceX(faller.place), m_afDisguise[1] + faller.height, m_afDisguise[2]};
  PlaceAt(faller.node, at);
}

// Only the flag, the delay and the visibility change here. Height and speed keep their last values
// until the next fall begins and sets them afresh.
void CSneakySneakyController::shelve(TSneakyFaller& faller, float low, float high) {
  faller.falling = 0;
  faller.timer = between(low, high);
  faller.node->ShowNode(0);
}

// Time is turned into sixtieths of a second first, so both speed and acceleration are per
// sixtieth. Speed grows before the height drops: with an acceleration of 0.5 and steps of 1/60 s,
// the first step takes 0.5 off the height and the second takes 1.0, so 320 becomes 319.5 and then
// 318.5.
void CSneakySneakyController::fall(TSneakyFaller& faller, float seconds, float acceleration) {
  // Speeds are in units a sixtieth, as the class's fall terms.
  const float frames = seconds * 60.0f;
  faller.speed += acceleration * frames;
  faller.height -= faller.speed * frames;
}

// A negative index means the vase, which has an effect and a sound but adds nothing to the count
// and raises no event. It must be called before shelve, while the faller still holds the place and
// height of the catch, since the effect and sound are put there.
void CSneakySneakyController::CollectPickup(int index) {
  const TECSneakySneakyManagerParameters* s = Settings();
  TSneakyFaller& caught = index < 0 ? m_xVase : m_axPickups[index];
  float at[3] = {PlaceX(caught.place), m_afDisguise[1] + caught.height, m_afDisguise[2]};
  if (index >= 0) {
    ++m_nPickupsCollected;
    m_unEventFlags |= SNEAKYSNEAKY_PICKUPCAUGHT;
    bkPrintf("SneakySneaky: pickup %d caught on the %s: %d collected\n", index + 1, kPlaceNames[caught.place],
             m_nPickupsCollected);
  } else {
    bkPrintf("SneakySneaky: the vase caught on the %s\n", kPlaceNames[caught.place]);
  }
  // The count and the event above are kept even without settings; only the effect and the sound
  // need them.
  if (!s) return;
  gStartPooledEffect(s->catchEffect.crc, at, nullptr, nullptr, 0, 0, 1, 0);
  if (m_pxWorld && m_pxWorld->soundContext && s->catchSound)
    m_pxWorld->soundContext->PlaySoundPositional(s->catchSound, 255, at, kCatchNear, kCatchFar, 0);
}

void CSneakySneakyController::UpdatePickups(float seconds) {
  const TECSneakySneakyManagerParameters* s = Settings();
  // The disguise is counted under exactly one place, with borders halfway between them. With the
  // middle at 500 and an offset of 100, an x below 450 is left, above 550 is right, and 450 to 550
  // inclusive is the middle.
  const int under = m_fDisguiseX < PlaceX(1) - 0.5f * s->sideOffset   ? 0
                    : m_fDisguiseX > PlaceX(1) + 0.5f * s->sideOffset ? 2
                                                                      : 1;
  for (int i = 0; i < SNEAKYSNEAKY_PLACES; ++i) {
    TSneakyFaller& p = m_axPickups[i];
    if (!p.falling) {
      p.timer -= seconds;
      if (p.timer > 0.0f) continue;
      // Height and speed are reset as the fall starts, and the faller then takes its first step in
      // this same frame.
      p.falling = 1, p.height = SNEAKYSNEAKY_SHELF_HEIGHT, p.speed = 0.0f;
      p.node->ShowNode(1);
      bkPrintf("SneakySneaky: pickup %d falls on the %s, %.2f s left\n", i + 1, kPlaceNames[p.place], m_fGameTimer);
    }
    fall(p, seconds, s->pickupFall);
    // A catch needs a height above 0 and at most 40 over the disguise's own, with the disguise
    // under that place. From 0 down to -80 the pickup is still seen falling but can no longer be
    // caught, and at -80 it is lost.
    const bool caught = p.height <= SNEAKYSNEAKY_CATCH_HEIGHT && p.height > 0.0f && under == p.place;
    if (caught || p.height <= -SNEAKYSNEAKY_FLOOR_DEPTH) {
      if (caught) CollectPickup(i);
      else bkPrintf("SneakySneaky: pickup %d hit the floor\n", i + 1);
      // Caught or lost, it waits on the shelf again for the second range of times.
      shelve(p, s->pickupTimeMinB, s->pickupTimeMaxB);
      continue;
    }
    place(p);
  }
}

void CSneakySneakyController::UpdateVase(float seconds) {
  const TECSneakySneakyManagerParameters* s = Settings();
  TSneakyFaller& v = m_xVase;
  // The vase is optional: without its node nothing falls, and this cause of waking the guard never
  // arises.
  if (!v.node) return;
  if (!v.falling) {
    v.timer -= seconds;
    if (v.timer > 0.0f) return;
    v.falling = 1, v.height = SNEAKYSNEAKY_SHELF_HEIGHT, v.speed = 0.0f;
    // The place is drawn anew for each fall, so the vase can come down along with the pickup of
    // that place.
    v.place = int(bkRandomDraw() % SNEAKYSNEAKY_PLACES);
    v.node->ShowNode(1);
    bkPrintf("SneakySneaky: the vase falls on the %s, %.2f s left\n", kPlaceNames[v.place], m_fGameTimer);
  }
  fall(v, seconds, s->vaseFall);
  // The vase is caught within half an offset to either side of its place, borders excluded. For a
  // vase over 400 and an offset of 100, that is an x between 350 and 450.
  const bool under = std::fabs(m_fDisguiseX - PlaceX(v.place)) < 0.5f * s->sideOffset;
  const bool caught = v.height <= SNEAKYSNEAKY_CATCH_HEIGHT && v.height > 0.0f && under;
  if (caught || v.height <= -SNEAKYSNEAKY_FLOOR_DEPTH) {
    if (caught) {
      CollectPickup(-1);
    } else {
      // The guard is not woken directly: the flag is left for UpdateDumrel, which Step calls next
      // and which reads it while the guard sleeps.
      m_unEventFlags |= SNEAKYSNEAKY_VASEHITFLOOR;
      m_boVaseWakes = 1;
      bkPrintf("SneakySneaky: the vase hit the floor\n");
    }
    shelve(v, s->vaseRangeMin, s->vaseRangeMax);
    return;
  }
  place(v);
}

void CSneakySneakyController::UpdateDumrel(float seconds) {
  const TECSneakySneakyManagerParameters* s = Settings();
  CFWorldNode* alert = s->alertOverlayNode.node;
  // Awareness is counted in seconds and moves at the same rate both ways: 1.5 s of moving followed
  // by 0.5 s of standing leaves 1.0. It is kept from going below zero, so a long rest earns no
  // credit against later moves.
  if (m_eGuard == SNEAKYGUARD_ASLEEP) {
    // Moving stirs it, standing still lets it settle; at the threshold it wakes and looks.
    m_fAwareness += moving() ? seconds : -seconds;
    if (m_fAwareness < 0.0f) m_fAwareness = 0.0f;
    if (auto* awareness = dynamic_cast<CFWorldNodeOverlay*>(s->awarenessOverlayNode.node)) {
      // The overlay's alpha shows how near waking is, up to 127. With a threshold of 2 s, an
      // awareness of 1 s gives a share of 0.5 and an alpha of 63. A threshold of zero counts as a
      // full share, which avoids dividing by it.
      const float share = s->wakeThreshold > 0.0f ? m_fAwareness / s->wakeThreshold : 1.0f;
      awareness->AlterToAlpha(uint8_t(127.0f * (share > 1.0f ? 1.0f : share)), 0.0f, 0);
    }
    if (m_fAwareness < s->wakeThreshold && !m_boVaseWakes) return;
    m_eGuard = SNEAKYGUARD_LOOKING;
    m_fLookTimer = 0.0f;
    m_boVaseWakes = 0;
    if (alert) alert->ShowNode(1);
    bkPrintf("SneakySneaky: the guard wakes (sleep_wake) and looks\n");
    // The frame in which the guard wakes does not test for movement. The next one does, so a
    // disguise still sliding by then is squashed.
    return;
  }
  if (moving()) {
    m_unEventFlags |= SNEAKYSNEAKY_SQUASHED;
    bkPrintf("SneakySneaky: squashed by the guard\n");
    endPlay(true);
    return;
  }
  // Reached only while the disguise is still. After one second of this the guard sleeps again with
  // its awareness back at zero, so the next waking by movement needs the full threshold.
  m_fLookTimer += seconds;
  if (m_fLookTimer < SNEAKYSNEAKY_LOOK_TIME) return;
  m_unEventFlags |= SNEAKYSNEAKY_NOTDETECTED;
  m_eGuard = SNEAKYGUARD_ASLEEP;
  m_fAwareness = 0.0f;
  if (alert) alert->ShowNode(0);
  bkPrintf("SneakySneaky: not detected; the guard sleeps\n");
}

// The squash and the end of the timer both come here. A win needs settings, no squash and a count
// that fSneakySneakyWon accepts.
void CSneakySneakyController::endPlay(bool squashed) {
  // What falls and the guard's alert go with the play: the results screen stands alone.
  const TECSneakySneakyManagerParameters* s = Settings();
  for (TSneakyFaller& p : m_axPickups)
    if (p.node) p.node->ShowNode(0);
  if (m_xVase.node) m_xVase.node->ShowNode(0);
  if (s && s->alertOverlayNode.node) s->alertOverlayNode.node->ShowNode(0);
  bkPrintf("SneakySneaky: play over: %d collected of %d\n", m_nPickupsCollected, m_nTargetPickups);
  // Squashed, the game is lost whatever was collected.
  EndGame(!squashed && s && fSneakySneakyWon(*s, m_nPickupsCollected));
}

void CSneakySneakyController::Step(float seconds, int where) {
  const TECSneakySneakyManagerParameters* s = Settings();
  if (!s || !m_boSetUp || !Playing()) return;
  // The pad's -1, 0 or 1 becomes place 0, 1 or 2. The disguise covers only a share of the
  // remaining distance each frame, so it slows as it nears its place.
  m_fDisguiseTarget = PlaceX(where + 1);
  m_fDisguiseX += (m_fDisguiseTarget - m_fDisguiseX) * SmoothingOver(s->moveSmoothing, seconds);
  const float at[3] = {m_fDisguiseX, m_afDisguise[1], m_afDisguise[2]};
  PlaceAt(s->disguiseNode.node, at);
  UpdatePickups(seconds);
  UpdateVase(seconds);
  UpdateDumrel(seconds);
  // UpdateDumrel may have ended the play just above. Going on could then reach endPlay a second
  // time in the same frame if the timer ran out too.
  if (m_boGameOver) return;
  m_fGameTimer -= seconds;
  if (m_fGameTimer > 0.0f) return;
  // The overshoot is dropped so that the timer never shows a value below zero.
  m_fGameTimer = 0.0f;
  endPlay(false);
}

void CSneakySneakyController::Update() {
  // Set up on the first frame, before the intro: a broken set-up then goes straight to the results.
  if (!m_boSetUp && !m_boSetupFailed) Setup();
  CMiniGameController::Update();
  const auto* settings = Settings();
  const int port = RemotePort(settings ? settings->controllerNode.node : nullptr);
  int left = 0, right = 0;
  bReadInput(int(biMakeCode(BI_KEY_DPAD_LEFT, port)), 1, &left);
  bReadInput(int(biMakeCode(BI_KEY_DPAD_RIGHT, port)), 1, &right);
  // Left and right held together cancel out and give 0, the middle, the same as neither.
  Step(CFSystem::deltaTSeconds, (right ? 1 : 0) - (left ? 1 : 0));
}

void CSneakySneakyController::FillScreen(EMINIGAMECALLBACKREASON reason) {
  // The result lines and the action list belong to the results screen alone; for other reasons
  // nothing is added or run.
  if (reason != MINIGAMECALLBACK_RESULTS) return;
  AddResult("SNEAKY_SNEAKY_COLLECTED", m_nPickupsCollected);
  AddResult("SNEAKY_SNEAKY_TARGET", m_nTargetPickups);
  const TECSneakySneakyManagerParameters* s = Settings();
  if (s) frExecCompleteActionList(fSneakySneakyWon(*s, m_nPickupsCollected) ? s->winActions : s->loseActions);
}
