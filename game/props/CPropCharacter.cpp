/*
 * Runs a character's per-frame upkeep and answers its footfalls. Update advances the timers, the
 * expression and the animation system, while PostUpdate turns the frame's motion into a wind
 * source. FootDown checks the ground through OnGround, then passes the class settings to
 * layFootprint and playGroundSound; the wet trail that Update keeps alive while wading decides
 * there which footprint entry is used. The expression and the animation system are built in the
 * last fixup pass and freed by one helper, called from both PreShutdown and the destructor.
 * UserFunction1 and UserFunction2 write and read the same record and must stay in step.
 */
#include "game/props/CPropCharacter.h"

#include <bit>
#include <cmath>

#include "display/renderstate.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/CWindManager.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/presentation/CCharacterExpression.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/crc.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/simulation_contact.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
// Squared speed (per sixtieth) below which a character stirs no wind.
constexpr float kStillSpeedSquared = 0.0001f;
// A wind source's reach: of the body's collision radius, else of the node's bounding radius.
constexpr float kBodyReach = 3.0f;
constexpr float kBoundsReach = 1.5f;

// One expression kind's setup. A false setsValues or setsMouths leaves what the
// CCharacterExpression constructor put there, and a null jaw means no bone is looked up.
struct TExpressionRow {
  int32_t kind;
  bool setsValues;
  int32_t values[3];
  bool setsMouths;
  int32_t mouths[12];
  uint32_t flags;
  const char* jaw;
};
constexpr TExpressionRow kExpressions[] = {
    {1, true, {0, 13, 12}, true, {0, 0, 9, 10, 11, 6, 7, 6, 7, 8, 5, 0}, 0x60000000u, nullptr},
    {3, true, {0, 0, 0}, true, {0, 0, 13, 15, 14, 1, 3, 7, 8, 9, 12, 0}, 0x60000000u, nullptr},
    {4, true, {0, 0, 0}, true, {0, 0, 13, 15, 14, 1, 3, 7, 8, 9, 12, 0}, 0x60000000u, nullptr},
    {6, false, {}, true, {0, 0, 15, 16, 16, 4, 6, 2, 3, 8, 11, 0}, 0x20000000u, nullptr},
    {7, false, {}, false, {}, 0x10000000u, "jaw"},
    {8, false, {}, false, {}, 0x10000000u, "mouth_bottom"},
};
}  // namespace

CPropCharacter::CPropCharacter() = default;

CPropCharacter::~CPropCharacter() { freeCharacterParts(); }

// Nulling the pointers lets this run twice, at shutdown and again in the destructor, without a
// double delete.
void CPropCharacter::freeCharacterParts() {
  delete expression;
  expression = nullptr;
  delete animSystem;
  animSystem = nullptr;
}

TECCharacterParameters* CPropCharacter::CharacterSettings() const {
  return fCharacterSettings(CFWorldNode::entityClass);
}

void CPropCharacter::ParseNode(CFMode_World* w) {
  CPropBase::ParseNode(w);
  if (!body) return;
  collisionGroups = CHARACTER_COLLISION_GROUP;
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(CHARACTER_COLLISION_GROUP), 0, 0, 1,
                                      1);
}

void CPropCharacter::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  // A repeated last pass rebuilds the expression, so the old one is deleted first; the animation
  // system below is kept if it already exists. The create call is virtual, so a subclass can
  // supply its own.
  delete expression;
  expression = CreateCharacterExpression();
  const TECPropBaseParameters* s = PropSettings();
  // A class without prop settings counts as -1 and so gets the character layers, like any set
  // other than 0 and 1.
  const int32_t set = s ? s->renderLayerSet : -1;
  drawLayers[FRENDERPASS_MIDGROUND] = set == 0   ? PROP_BASE_LAYERS_SET0
                                      : set == 1 ? PROP_BASE_LAYERS_SET1
                                                 : CHARACTER_LAYER_MIDGROUND;
  drawLayers[FRENDERPASS_FOREGROUND] = set == 0   ? PROP_BASE_LAYERS_SET0
                                       : set == 1 ? PROP_BASE_LAYERS_SET1
                                                  : CHARACTER_LAYER_FOREGROUND;
  if (actorResource && (actorResource->actorFlags & FACTOR_ANIM_TREE) && !animSystem)
    animSystem = GAME_NEW CPropCharacterAnimSystem(this);
}

void CPropCharacter::PreShutdown(int pass) {
  CPropGameObject::PreShutdown(pass);
  if (pass == 0) freeCharacterParts();
}

CCharacterExpression* CPropCharacter::CreateCharacterExpression() {
  const TECCharacterParameters* c = CharacterSettings();
  if (!c) return nullptr;
  const TExpressionRow* row = nullptr;
  for (const TExpressionRow& r : kExpressions)
    if (r.kind == c->expressionKind) row = &r;
  if (!row) return nullptr;
  CCharacterExpression* e = GAME_NEW CCharacterExpression(actorResource);
  if (!e) return nullptr;
  if (row->setsValues)
    for (int k = 0; k < 3; ++k) e->values[k] = row->values[k];
  if (row->setsMouths)
    for (int k = 0; k < 12; ++k) e->mouthShapes[k] = row->mouths[k];
  e->flags |= row->flags;
  if (row->jaw && actorResource) e->jawNode = actorResource->FindNode(bkStringCRC(row->jaw, 0));
  return e;
}

void CPropCharacter::Update() {
  CPropGameObject::Update();
  // Wading refills the time every frame, so the five seconds effectively run from the moment the
  // character leaves the water.
  if (character && (character->characterFlags & CHARACTER_CONTROLLER_WADING)) {
    trailKind = 0;
    trailTime = CHARACTER_TRAIL_DURATION;
  }
  // Without an expression or an animation system, and with neither the trail nor the footstep mute running
  // (a trail time of +0 exactly), nothing below changes anything: two tests instead of four for most
  // characters in most frames.
  if ((uint32_t(footstepSoundsOff) | std::bit_cast<uint32_t>(trailTime)) == 0 &&
      (reinterpret_cast<uintptr_t>(expression) | reinterpret_cast<uintptr_t>(animSystem)) == 0)
    return;
  if (trailTime > 0.0f) {
    trailTime -= CFSystem::deltaTSeconds;
    // The clamp must give exactly +0: the early return above tests the raw bits and layFootprint
    // tests for non-zero. With 0.01 left and a step of 0.02, a remainder of -0.01 would otherwise
    // keep the trail alive.
    if (trailTime < 0.0f) trailTime = 0.0f;
  }
  if (expression) expression->Update();
  if (animSystem) animSystem->Update();
  if (footstepSoundsOff) {
    // The mute time runs down only while the flag is set. Setting the flag without a time mutes
    // until the next Update.
    footstepSoundsOffTime -= CFSystem::deltaTSeconds;
    if (footstepSoundsOffTime <= 0.0f) footstepSoundsOff = 0;
  }
}

void CPropCharacter::PostUpdate() {
  CPropGameObject::PostUpdate();
  auto* wind = static_cast<CWindManager*>(g_globalData.m_pxWindManager);
  CFTransform* t = currentTransform;
  // The moving flag is what makes the cast below valid: only such a transform is a
  // CFMovingTransform with a motion row.
  if (!wind || wind->Full() || !t || !(t->flags & FTRANSFORM_MOVING)) return;
  const float* v = static_cast<CFMovingTransform*>(t)->motion[0];
  // Comparing squares avoids a root: 0.0001 stands for a speed of 0.01 units per sixtieth.
  if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < kStillSpeedSquared) return;
  // Motion is stored per sixtieth of a second, so 2 units become 120 per second.
  const float perSecond[3] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f};
  const float radius =
      body && body->geometry ? kBodyReach * body->geometry->radius : kBoundsReach * boundingRadius;
  // The reach is passed squared: a body radius of 40 gives a reach of 120 and an argument of
  // 14400.
  wind->AddSource(t->position, perSecond, radius * radius, WINDSOURCE_DIRECTIONAL);
}

// The altitude only decides which fields are refreshed. nearGroundNormal keeps the last normal
// seen close to the ground, while groundNormal follows whatever ground was found. The stored
// height is worked out from the transform instead: a character at y 130 over a hit at y 100 is 30
// up.
void CPropCharacter::HeightCalculated(float altitude, float, float* hitPosition, float* hitNormal) {
  if (altitude < CHARACTER_NEAR_GROUND && hitNormal)
    for (int k = 0; k < 4; ++k) nearGroundNormal[k] = hitNormal[k];
  if (altitude > GAMEOBJECT_NO_GROUND && hitPosition && hitNormal) {
    heightAboveGround = currentTransform ? currentTransform->position[1] - hitPosition[1] : 0.0f;
    for (int k = 0; k < 4; ++k) groundNormal[k] = hitNormal[k];
  }
}

int CPropCharacter::OnGround(float* position, float* normal) {
  // Without a controller, a true Grounded also proves that body and its groundContact are set,
  // which the code below relies on. A 0 return leaves both outputs untouched.
  if (!Grounded()) return 0;
  if (character) {
    for (int k = 0; k < 3; ++k) {
      // With a controller the position is the character's own, not a contact point.
      if (position && currentTransform) position[k] = currentTransform->position[k];
      if (normal) normal[k] = character->groundNormal[k];
    }
    return 1;
  }
  const _TBSimulationContact* c = body->groundContact;
  // The contact's normal is relative to its body order, so it is flipped when this body is the
  // second one: (0, -1, 0) becomes (0, 1, 0).
  const float sign = c->bodyB == body ? -1.0f : 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (position) position[k] = c->collision.point[k];
    if (normal) normal[k] = sign * c->collision.normal[k];
  }
  return 1;
}

unsigned CPropCharacter::contactSurface() const {
  const _TBSimulationContact* c = body ? body->groundContact : nullptr;
  if (!c) return 0;
  const _TBBody* other = c->bodyA == body ? c->bodyB : c->bodyA;
  // The low eight bits of the material are the surface, so 0x0103 gives 3. Surface 0 also stands
  // for no contact.
  return other ? unsigned(other->material) & 0xFFu : 0;
}

// Both inline into FootDown: a footfall is one call however many steps it takes.
[[gnu::always_inline]] inline void CPropCharacter::layFootprint(const TECCharacterParameters& c,
                                                                 const float* footPosition, int variant, int foot) {
  CDecalSystemAdvanced* decals = gDecalSystemAdvancedOf(c.footprintDecalSystem.node);
  if (!decals) return;
  heightAboveGround = -1.0f;
  float position[3] = {0.0f, 0.0f, 0.0f};
  if (footPosition)
    for (int k = 0; k < 3; ++k) position[k] = footPosition[k];
  else if (currentTransform)
    for (int k = 0; k < 3; ++k) position[k] = currentTransform->position[k];
  // These defaults hold when the ray hits nothing or there is no world: the print is then laid at
  // the foot itself, facing up, as surface 0.
  float normal[3] = {kUp[0], kUp[1], kUp[2]};
  unsigned surface = 0;
  bool allowed = true;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const float start[4] = {position[0], position[1], position[2], 1.0f};
  const float sweep[4] = {0.0f, -CHARACTER_FOOTPRINT_RAY, 0.0f, 0.0f};
  CSweptVolumeCollisioninfo hit;
  if (w && w->TraceRayIntoWorld(start, sweep, &hit, 1, body, 0, 0, 0)) {
    for (int k = 0; k < 3; ++k) {
      normal[k] = hit.m_xCollision.normal[k];
      position[k] = hit.m_xCollision.point[k];
    }
    // For a unit normal, 0.2 rejects ground tilted more than about 78 degrees from level.
    allowed = normal[1] >= CHARACTER_FOOTPRINT_MIN_NORMAL_Y;
    surface = hit.m_unSurface;
  }
  // A running trail overrides the surface the ray found, so wet prints appear on any ground whose
  // slope is allowed. An entry outside the table falls back to 0.
  unsigned entry = trailTime != 0.0f && trailKind != CHARACTER_NO_TRAIL ? unsigned(CHARACTER_TRAIL_ENTRY + trailKind)
                                                                        : (surface & 0xFFu);
  if (entry >= unsigned(CHARACTER_FOOTPRINT_ENTRIES)) entry = 0;
  const int kind = c.footprintKind[entry];
  // Kinds count from 1 with 0 for no print, so kind 3 becomes cell 2 below. A kind beyond the
  // system's cell count is dropped.
  if (kind == 0 || !allowed || kind > decals->CellCount()) return;
  for (int k = 0; k < 3; ++k) position[k] += FOOTPRINT_Y_OFFSET * normal[k];
  float angle = 0.0f;
  if (currentTransform) {
    const float* q = currentTransform->rotation;
    // These are the sine and cosine of the heading for a turn about y. A quarter turn, q = (0,
    // 0.7071, 0, 0.7071), gives y = 1 and x = 0, hence a heading of pi/2.
    const float y = -2.0f * (q[0] * q[2] - q[3] * q[1]);
    const float x = 1.0f - 2.0f * (q[0] * q[0] + q[1] * q[1]);
    const uint32_t terms[2] = {std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(x)};
    // Comparing bits rather than floats keeps +0 and -0 apart, which matters because atan2(+0, -1)
    // is pi and atan2(-0, -1) is -pi.
    if (terms[0] != headingTerms[0] || terms[1] != headingTerms[1]) {
      heading = std::atan2(y, x);
      headingTerms[0] = terms[0];
      headingTerms[1] = terms[1];
    }
    angle = heading;
  }
  if (CDecalSystemAdvanced::SDecal* d = decals->AddDecal(position, normal, variant, foot > 0, angle, 1))
    d->cell = kind - 1;
}

// Neither the footstep mute nor lastFootstepSound plays a part here; FootDown handles both itself.
uint32_t CPropCharacter::PlayGroundSound(int row, CFTransform* transform, const float* position) {
  const TECCharacterParameters* c = CharacterSettings();
  return c ? playGroundSound(*c, row, transform, position) : 0;
}

[[gnu::always_inline]] inline uint32_t CPropCharacter::playGroundSound(const TECCharacterParameters& c, int row,
                                                                       CFTransform* transform,
                                                                       const float* position) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if (!sfx) return 0;
  // The surface comes from the body's current contact, not from the footprint ray, so sound and
  // print are chosen independently.
  const uint32_t sound = fFootStepSound(c.footstepSoundNode.node, row, contactSurface());
  if (!sound) return 0;
  if (transform || position)
    sfx->PlayPositionalRangeSound(sound, CHARACTER_FOOTSTEP_VOLUME, 0, CHARACTER_FOOTSTEP_NEAR,
                                  CHARACTER_FOOTSTEP_FAR, transform, position, 1, 0, 0, 0xFFFFFFFFu, 0.0f);
  else
    sfx->PlayAdvancedSound(sound, CHARACTER_FOOTSTEP_VOLUME, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  return sound;
}

void CPropCharacter::FootDown(float* footPosition, int variant, int foot, int force) {
  // Cleared first so that each early return below reports that no sound was played.
  lastFootstepSound = 0;
  // Force skips the ground test alone; the foot range, the sprint rule and the settings still
  // apply.
  if (!force && !OnGround(nullptr, nullptr)) return;
  if (foot < 0 || foot > 2) return;
  if (CFWorldNode::entityClass && CFWorldNode::entityClass->classId == FENTCLASS_MAINCHARACTER && sprinting &&
      foot != 2)
    return;
  const TECCharacterParameters* c = CharacterSettings();
  if (!c) return;
  if (c->footprintDecalSystem.node) layFootprint(*c, footPosition, variant, foot);
  CFCameraContext* camera = world ? world->cameraContext : nullptr;
  if (c->footstepWobble && camera) {
    // Foot 0 has its own wobble values; feet 1 and 2 share the second set.
    if (foot == 0)
      camera->Wobble(c->wobbleAmplitude, c->wobbleDuration, c->wobbleMode, c->wobbleFrequency);
    else
      camera->Wobble(c->wobbleAmplitudeOther, c->wobbleDurationOther, c->wobbleModeOther, c->wobbleFrequencyOther);
  }
  // The mute silences the sound only, after print and wobble are done. The foot number doubles as
  // the row of the sound table.
  if (!footstepSoundsOff) lastFootstepSound = playGroundSound(*c, foot, nullptr, footPosition);
}

int CPropCharacter::UserFunction1(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  c->Align();
  c->PutInt(uint32_t(defeated));
  // The graphic status is written only when GetType reports the plain type. The load side makes
  // the same test, so an overridden GetType changes both records alike.
  if (GetType() == QMVPROPTYPE_PROPBASE) SaveGraphicStatus(cursor);
  return 0;
}

int CPropCharacter::UserFunction2(void* cursor) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  c->Align();
  defeated = int32_t(c->GetInt());
  if (GetType() == QMVPROPTYPE_PROPBASE) LoadGraphicStatus(cursor);
  return 0;
}

void CPropCharacter::Render_Foreground(TFRoomViewInfo* view) {
  if (!outlineOn) {
    CPropBase::Render_Foreground(view);
    return;
  }
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  // The lock keeps the base pass from switching depth write off again. It has to be released
  // before the final set, which leaves depth write off whatever it was before.
  bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
  CPropBase::Render_Foreground(view);
  bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

CFWorldNode* NodeFactory_CPropCharacter() { return gNodeFactory<CPropCharacter>(); }
