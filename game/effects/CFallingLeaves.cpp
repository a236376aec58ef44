/*
 * Simulates and draws a shower of leaves inside a trigger's volume or, without one, the node's own
 * bounds. PostLoadFixup settles the area, the template quad and the leaf arrays, and a copied node
 * duplicates them in fReplicateNodeData. Update gathers the leaves in play into activeList, moves
 * a share of them that shrinks with camera distance, and lands, respawns or retires them.
 * Render_Foreground then writes the leaves in play into one vertex buffer. Positions are kept in
 * the node's frame, main leaves come first in the array, and usedFlags and activeCount must change
 * together.
 */
#include "game/effects/CFallingLeaves.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CLeafManager.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kTwoPi = 6.2831853f;

float fraction() { return float(bkRandomDraw()) / 32767.0f; }
float signedFraction() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }

// A squared length of 0.000001 or less (a length of 0.001) gives the identity instead of a
// division by almost nothing, so callers may pass a quaternion whose parts have all been zeroed.
void normaliseOrIdentity(float* q) {
  const float l = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  if (l <= 0.000001f) {
    q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    return;
  }
  const float k = 1.0f / std::sqrt(l);
  for (int c = 0; c < 4; ++c) q[c] *= k;
}

// Must follow a change of orientation: Update reads the leaf's face normal from matrix[1], and the
// renderer places the corners with the matrix, not the quaternion.
void rebuild(CFallingLeaves::Leaf* leaf) { bmVanillaQuatToMatrix33(leaf->matrix, leaf->orientation); }

/// The radius of a sphere or beam trigger; 0 for another node.
float triggerRadius(const CFWorldNode* node) {
  if (node->type != FNODETYPE_TRIGGER) return 0.0f;
  if (node->subType == FTRIGGER_SPHERE) return static_cast<const CFWorldNodeTriggerSphere*>(node)->radius;
  if (node->subType == FTRIGGER_BEAM) return static_cast<const CFWorldNodeTriggerBeam*>(node)->beamRadius;
  return 0.0f;
}

// Takes p as a row vector: rows 0 to 2 of m are the axes, row 3 the translation. p and out must
// not overlap, since p is read again after out[0] is written.
void intoFrame(const float (*m)[4], const float* p, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
  out[3] = 1.0f;
}

/// (1 - damping) raised to dt: the shared tables where the exponent and the base allow.
float decayOver(float base, float dt) {
  // Picks a table by a band of dt 0.1 wide: dt 1.0 gives 0.95 / 0.1 = 9.5, so table 9, and a base
  // of 0.5 reads its entry 500. A longer dt than the tables cover, or a base outside 0 to 1, goes
  // to std::pow.
  const float k = std::trunc((dt - 0.05f) / 0.1f);
  if (base >= 0.0f && base <= 1.0f && k >= 0.0f && k < float(POW_LOOKUP_TABLES))
    return g_powLookUpTables[int(k)][int(1000.0f * base)];
  return std::pow(base, dt);
}
}  // namespace

CFallingLeaves::CFallingLeaves() : CFWorldNodeEffect(0) {}

CFallingLeaves::~CFallingLeaves() {
  // The slot is emptied only while it still points here, so an owner that has since put another
  // node in it keeps that one.
  if (ownerSlot && *ownerSlot == this) *ownerSlot = nullptr;
  if (CLeafManager* manager = gLeafManager()) manager->ForgetNode(this);
  FreeArrays();
}

// The node's own parameters win over those of its entity class. The result can be null;
// PostLoadFixup then stops before making leaves, and Update and Render_Foreground return on
// missing leaves before they read it.
TECFallingLeavesEffectParameters* CFallingLeaves::Values() const {
  TECFallingLeavesEffectParameters* v = fFallingLeavesEffectParameters(currentParameters);
  return v ? v : fFallingLeavesEffectParameters(entityClass);
}

// The counts are cleared with the pointers, so that loops over total or activeCount do nothing
// afterwards. activeList only points into activeStore and so is dropped, not freed.
void CFallingLeaves::FreeArrays() {
  bkHeapFree(leaves);
  bkHeapFree(groups);
  bkHeapFree(usedFlags);
  bkHeapFree(activeStore);
  leaves = nullptr, groups = nullptr, usedFlags = nullptr, activeStore = nullptr, activeList = nullptr;
  total = mainCount = activeCount = restingCount = activeListCount = 0;
}

// Replaces whatever arrays the node had. groupSize must be set beforehand, because it decides
// whether group records are made, one per main leaf. A count of 0 or less succeeds with an empty
// node; a failed allocation frees the rest and leaves total at 0.
bool CFallingLeaves::Allocate(int count, int main) {
  FreeArrays();
  if (count <= 0) return true;
  const unsigned n = unsigned(count);
  leaves = static_cast<Leaf*>(bkHeapAlloc(n * unsigned(sizeof(Leaf)), __FILE__, __LINE__, 0x1001));
  usedFlags = static_cast<uint8_t*>(bkHeapAlloc(n, __FILE__, __LINE__, 0x1001));
  activeStore = static_cast<Leaf**>(bkHeapAlloc(n * unsigned(sizeof(Leaf*)), __FILE__, __LINE__, 0x1001));
  if (groupSize > 1 && main > 0)
    groups = static_cast<Group*>(bkHeapAlloc(unsigned(main) * unsigned(sizeof(Group)), __FILE__, __LINE__, 0x1001));
  if (!leaves || !usedFlags || !activeStore || (groupSize > 1 && main > 0 && !groups)) {
    FreeArrays();
    return false;
  }
  std::memset(static_cast<void*>(leaves), 0, n * sizeof(Leaf));
  std::memset(usedFlags, 0, n);
  if (groups) std::memset(static_cast<void*>(groups), 0, size_t(main) * sizeof(Group));
  total = count;
  mainCount = main;
  return true;
}

// The distance from the node's origin to the farthest point of its bounds, taking the larger
// extent per axis: bounds (-3, 0, -4) to (2, 12, 1) give 3, 12 and 4, hence a radius of 13.
void CFallingLeaves::RecomputeRadius() {
  float sum = 0.0f;
  for (int c = 0; c < 3; ++c) {
    const float m = std::fmax(std::fabs(boundsMin[c]), std::fabs(boundsMax[c]));
    sum += m * m;
  }
  boundingRadius = std::sqrt(sum);
}

void CFallingLeaves::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  TECFallingLeavesEffectParameters* v = Values();
  // A copy brought its leaves along; a second last pass would divide the count again.
  if (pass != fLastFixupPassNumber || !v || leaves) return;
  areaNode = v->area.node;
  logging = feEnvGetInt("leaflog", nullptr, 0) & 1;
  if (!v->ground && !v->pileType) SetPollingFlags(FPOLL_ALWAYSVISIBLE, FPOLL_ALWAYSVISIBLE);
  // A frame count other than 1, 2, 4, 8 or 16 becomes 1. This is written back to the parameters,
  // where ResetLeaf and the renderer read it.
  if (v->frames != 1 && v->frames != 2 && v->frames != 4 && v->frames != 8 && v->frames != 16) v->frames = 1;
  // The node moves onto its area trigger, so leaf positions and the area's limits share one frame.
  // This has to precede the inverse matrix further down, which is taken from the moved transform.
  if (areaNode) {
    std::memcpy(boundsMin, areaNode->boundsMin, sizeof boundsMin);
    std::memcpy(boundsMax, areaNode->boundsMax, sizeof boundsMax);
    if (currentTransform && areaNode->currentTransform) {
      std::memcpy(currentTransform->position, areaNode->currentTransform->position, 4 * sizeof(float));
      std::memcpy(currentTransform->rotation, areaNode->currentTransform->rotation, 4 * sizeof(float));
      Teleport();
    }
    // Any area trigger that is not a box is handled as an upright cylinder round the node's
    // origin.
    cylinder = areaNode->subType != FTRIGGER_BOX ? 1 : 0;
    if (cylinder) {
      cylinderRadius = triggerRadius(areaNode);
      cylinderRadiusSquared = cylinderRadius * cylinderRadius;
      // Takes the radius off both ends of the height: 0 to 10 with a radius of 2 becomes 2 to 8.
      // The spawn, landing and loss heights all follow from the shortened range.
      boundsMin[1] += cylinderRadius;
      boundsMax[1] -= cylinderRadius;
    }
  } else {
    cylinder = 0;
    // These three options need an area to refer to, so without one they are switched off in the
    // parameters themselves.
    v->ground = v->contain = v->loseOnLeaving = 0;
  }
  // The area is kept apart from the bounds because Update may regrow the bounds round drifting
  // leaves, while spawning and the edge tests need the fixed limits.
  std::memcpy(areaMin, boundsMin, sizeof areaMin);
  std::memcpy(areaMax, boundsMax, sizeof areaMax);
  RecomputeRadius();
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY, FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
  for (int c = 0; c < 3; ++c) {
    baseColour[c] = v->baseColour[c];
    colourRange[c] = v->colourRange[c];
    // With a texture both the base and the range are halved: a base of 200 with a range of 50
    // becomes 100 with 25.
    if (v->texture.nameCrc) baseColour[c] = int(float(baseColour[c]) * 0.5f), colourRange[c] = int(float(colourRange[c]) * 0.5f);
  }
  if (currentTransform) {
    currentTransform->GetInverseMatrix(inverse);
  } else {
    std::memset(inverse, 0, sizeof inverse);
    for (int c = 0; c < 4; ++c) inverse[c][c] = 1.0f;
  }
  // Child beam triggers become upright columns that leaves are pushed out of. Their centres are
  // brought into the node's frame, and those past the array's limit are ignored. The sibling list
  // may be a ring, so the walk stops on returning to the first child as well as on null.
  exclusionCount = 0;
  if (CFWorldNode* child = firstChild) {
    CFWorldNode* c = child;
    do {
      if (c != areaNode && c->type == FNODETYPE_TRIGGER && c->subType == FTRIGGER_BEAM &&
          exclusionCount < FALLING_LEAVES_MAX_EXCLUSIONS) {
        static constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        intoFrame(inverse, c->currentTransform ? c->currentTransform->position : kOrigin,
                  exclusionCentres[exclusionCount]);
        exclusionRadii[exclusionCount] = triggerRadius(c);
        exclusionRadiiSquared[exclusionCount] = exclusionRadii[exclusionCount] * exclusionRadii[exclusionCount];
        ++exclusionCount;
      }
      c = c->nextSibling;
    } while (c && c != child);
  }
  halfSize = v->leafSize * 0.5f;
  const float h = halfSize, f = v->foldDepth;
  // Corners 0 and 3 lie at height 0 and corners 1 and 2 hang foldDepth lower. The quad's two
  // triangles share the edge from 1 to 2, so the leaf is creased along that diagonal.
  const float corners[4][4] = {{-h, 0.0f, h, 1.0f}, {-h, -f, -h, 1.0f}, {h, -f, h, 1.0f}, {h, 0.0f, -h, 1.0f}};
  std::memcpy(templateCorners, corners, sizeof corners);
  static constexpr float kUV[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    templateVertices[k] = _TBPrimVertex{};
    templateVertices[k].ny = 1.0f;
    templateVertices[k].u = kUV[k][0], templateVertices[k].v = kUV[k][1];
  }
  // Four companions fit a group record, and a size of 0 would divide by 0.
  if (v->groupSize < 1) v->groupSize = 1;
  if (v->groupSize > FALLING_LEAVES_MAX_GROUP) v->groupSize = FALLING_LEAVES_MAX_GROUP;
  if (v->leafCount < 0) v->leafCount = 0;
  if (v->extraLeaves < 0) v->extraLeaves = 0;
  groupSize = v->groupSize;
  // leafCount turns from leaves drawn into main leaves simulated: 100 in groups of 4 gives 25,
  // each drawn with 3 companions. The remainder of the division is dropped. ResetLeaf later reads
  // this reduced count.
  v->leafCount = int16_t(v->leafCount / v->groupSize);
  const int main = v->leafCount;
  if (!Allocate(main + v->extraLeaves, main)) {
    bkPrintf("CFallingLeaves::PostLoadFixup: ERROR - no room for %d leaves, the node is empty\n",
             main + int(v->extraLeaves));
  }
  // Only main leaves start in play. The extra ones are initialised too, but their used flags stay
  // 0.
  activeCount = total ? mainCount : 0;
  restingCount = 0;
  rate = 1.0f;
  for (int i = 0; i < total; ++i) InitLeaf(&leaves[i], i < mainCount);
  // With a floor at 0, a leaf size of 4 and a foldDepth of 0.5, leaves land at 1.5 and count as
  // lost below -2. The landing height keeps the hanging corners of a flat leaf one unit above the
  // floor.
  lostHeight = areaMin[1] - halfSize;
  landingHeight = 1.0f + (areaMin[1] + v->foldDepth);
  if (!(nodeFlags & 0x80000000u) && v->pileType != 0) {
    if (CLeafManager* manager = gLeafManager()) manager->CreateLeafPilePool(this);
  }
}

// The copy gets leaf arrays of its own but shares the area node. activeStore is not copied, since
// Update refills it before use.
void CFallingLeaves::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeEffect::fReplicateNodeData(copy);
  auto* c = static_cast<CFallingLeaves*>(copy);
  c->halfSize = halfSize;
  std::memcpy(c->baseColour, baseColour, sizeof baseColour);
  std::memcpy(c->colourRange, colourRange, sizeof colourRange);
  std::memcpy(c->areaMin, areaMin, sizeof areaMin);
  std::memcpy(c->areaMax, areaMax, sizeof areaMax);
  std::memcpy(c->inverse, inverse, sizeof inverse);
  c->exclusionCount = exclusionCount;
  std::memcpy(c->exclusionCentres, exclusionCentres, sizeof exclusionCentres);
  std::memcpy(c->exclusionRadii, exclusionRadii, sizeof exclusionRadii);
  std::memcpy(c->exclusionRadiiSquared, exclusionRadiiSquared, sizeof exclusionRadiiSquared);
  c->areaNode = areaNode;
  c->cylinder = cylinder;
  c->cylinderRadius = cylinderRadius;
  c->cylinderRadiusSquared = cylinderRadiusSquared;
  std::memcpy(c->templateVertices, templateVertices, sizeof templateVertices);
  std::memcpy(c->templateCorners, templateCorners, sizeof templateCorners);
  c->landingHeight = landingHeight;
  c->lostHeight = lostHeight;
  // Has to be set before the copy's Allocate, which reads it to decide on group records; the copy
  // of the groups below relies on them being there.
  c->groupSize = groupSize;
  c->rate = rate;
  // If the copy's allocation fails its counts stay 0, so it neither moves nor draws leaves.
  if (total <= 0 || !c->Allocate(total, mainCount)) return;
  std::memcpy(static_cast<void*>(c->leaves), leaves, size_t(total) * sizeof(Leaf));
  std::memcpy(c->usedFlags, usedFlags, size_t(total));
  if (groups) std::memcpy(static_cast<void*>(c->groups), groups, size_t(mainCount) * sizeof(Group));
  c->activeCount = activeCount;
  c->restingCount = restingCount;
}

// A range of r adds 0 to r - 1 to the base; a range of 0 is tested first because the remainder
// would divide by 0. Grey uses the first channel's base and range for all three and draws one
// number.
void CFallingLeaves::RandomColour(uint8_t* rgb) {
  const TECFallingLeavesEffectParameters& v = *Values();
  if (v.grey) {
    const int a = baseColour[0] + (colourRange[0] ? int(bkRandomDraw()) % colourRange[0] : 0);
    rgb[0] = rgb[1] = rgb[2] = uint8_t(a);
    return;
  }
  for (int c = 0; c < 3; ++c)
    rgb[c] = uint8_t(baseColour[c] + (colourRange[c] ? int(bkRandomDraw()) % colourRange[c] : 0));
}

// Gives a point at the top of the area. In a cylinder the distance from the axis is drawn evenly,
// not the surface, so leaves are denser near the middle: about half fall within half the radius,
// which is a quarter of the disc.
void CFallingLeaves::RandomPosition(float* out) {
  if (cylinder) {
    const float z = cylinderRadius * fraction();
    const float a = kTwoPi * fraction();
    out[0] = z * std::sin(a);
    out[2] = z * std::cos(a);
  } else {
    out[0] = areaMin[0] + (areaMax[0] - areaMin[0]) * fraction();
    out[2] = areaMin[2] + (areaMax[2] - areaMin[2]) * fraction();
  }
  out[1] = areaMax[1];
  out[3] = 1.0f;
}

// Sends a leaf back to the top, still, with a fresh turn, colour and companions. LEAF_MAIN and
// LEAF_GROUPED are kept, and so is LEAF_ONGROUND, which Update clears once it finds the leaf above
// the landing height.
void CFallingLeaves::ResetLeaf(Leaf* leaf) {
  const TECFallingLeavesEffectParameters& v = *Values();
  // restingCount must fall with the flag, or Update would believe all leaves are resting and stop
  // moving them.
  if (leaf->flags & LEAF_RESTING) --restingCount;
  leaf->flags &= uint16_t(~LEAF_RESTING);
  static constexpr float kStill[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(leaf->velocity, kStill, sizeof kStill);
  std::memset(leaf->angularVelocity, 0, sizeof leaf->angularVelocity);
  for (float& c : leaf->orientation) c = signedFraction();
  normaliseOrIdentity(leaf->orientation);
  rebuild(leaf);
  uint8_t rgb[3];
  RandomColour(rgb);
  leaf->colour = uint32_t(rgb[0]) << 24 | uint32_t(rgb[1]) << 16 | uint32_t(rgb[2]) << 8 | 0x7Fu;
  RandomPosition(leaf->matrix[3]);
  const int frames = v.frames ? v.frames : 1;
  // Neighbouring leaves share a frame in runs, which spares the renderer changes of texture
  // coordinates. With 100 main leaves, 40 extra and 4 frames a run is 40 / 8 = 5: leaves 0 to 4
  // take frame 0, 5 to 9 frame 1, and leaf 20 starts again at 0.
  int run = (v.leafCount < v.extraLeaves ? v.leafCount : v.extraLeaves) / (2 * frames);
  if (run < 1) run = 1;
  leaf->frame = int16_t((Index(leaf) / run) % frames);
  if ((leaf->flags & LEAF_GROUPED) && groups && Index(leaf) < mainCount) {
    Group& g = groups[Index(leaf)];
    for (int k = 0; k < groupSize - 1; ++k) {
      RandomColour(g.colours[k]);
      float p[4];
      RandomPosition(p);
      // Companions are offsets from their leaf, not bodies of their own. Both positions come from
      // the top of the area, so the height offset is 0 and a group falls as one level, spread-out
      // layer.
      for (int c = 0; c < 3; ++c) g.offsets[k][c] = p[c] - leaf->matrix[3][c];
      g.offsets[k][3] = 0.0f;
    }
  }
}

void CFallingLeaves::InitLeaf(Leaf* leaf, int isMain) {
  const TECFallingLeavesEffectParameters& v = *Values();
  // The flags are set before ResetLeaf, which fills the group record only for a leaf already
  // marked LEAF_GROUPED. Starting from 0 also keeps it from lowering restingCount.
  leaf->flags = 0;
  if (isMain) {
    usedFlags[Index(leaf)] = 1;
    leaf->flags |= LEAF_MAIN;
    if (groupSize > 1) leaf->flags |= LEAF_GROUPED;
  }
  ResetLeaf(leaf);
  // Replaces the height ResetLeaf chose. Ground leaves start flat on the floor, with only their
  // turn about the vertical axis kept; the others are scattered over the whole height, so the
  // shower is already under way at the start.
  if (v.ground) {
    leaf->matrix[3][1] = areaMin[1];
    leaf->orientation[0] = leaf->orientation[2] = 0.0f;
    normaliseOrIdentity(leaf->orientation);
    rebuild(leaf);
  } else {
    leaf->matrix[3][1] = areaMin[1] + (areaMax[1] - areaMin[1]) * fraction();
  }
}

void CFallingLeaves::Update() {
  if (!leaves || total == 0) return;
  const TECFallingLeavesEffectParameters v = *Values();
  if (!v.fullRate) {
    // Distance is measured to the edge of the bounding sphere. Beyond the last limit nothing is
    // updated at all; in between, truncation makes the divisor whole, so the rate is 1, 1/2, 1/3
    // and so on. With fullRate set, the rate is left as it was.
    const float d = std::sqrt(cameraDistanceSquared) - boundingRadius;
    if (d <= FALLING_LEAVES_FASTEST_UPDATE_DIST) {
      rate = 1.0f;
    } else if (d > FALLING_LEAVES_NO_UPDATE_DIST) {
      return;
    } else if (d > FALLING_LEAVES_SLOWEST_UPDATE_DIST) {
      rate = 1.0f / FALLING_LEAVES_SLOWEST_DIVISOR;
    } else {
      float t = (d - FALLING_LEAVES_FASTEST_UPDATE_DIST) /
                (FALLING_LEAVES_SLOWEST_UPDATE_DIST - FALLING_LEAVES_FASTEST_UPDATE_DIST);
      t = std::fmin(std::fmax(t, 0.0f), 1.0f);
      rate = 1.0f / std::trunc((1.0f - t) + FALLING_LEAVES_SLOWEST_DIVISOR * t);
    }
  }
  if (logging && ++updates % FALLING_LEAVES_LOG_EVERY == 0)
    bkPrintf("CFallingLeaves: 0x%08x: %d leaves in play, %d resting\n", unsigned(nameCrc), int(activeCount),
             int(restingCount));
  if (activeCount != 0 && !v.ground && !v.pileType) SetPollingFlags(FPOLL_ALWAYSVISIBLE, FPOLL_ALWAYSVISIBLE);
  activeList = activeStore;
  activeListCount = 0;
  // Packs the used leaves in index order, so that a share of them can be taken as one contiguous
  // range.
  for (int i = 0; i < total; ++i)
    if (usedFlags[i] == 1) activeList[activeListCount++] = &leaves[i];
  CheckSpheres();
  // With no leaf in play the node hides, and it disables itself only if the effect is being
  // switched off.
  if (activeCount == 0) {
    ShowNode(0);
    if (effectFlags & FEFFECT_SWITCHINGOFF) EnableNode(0);
    activeList = nullptr;
    return;
  }
  if (restingCount == activeCount) {
    activeList = nullptr;
    return;
  }
  // The cursor is the fraction of the list already covered. With 40 leaves and a rate of 0.25,
  // successive updates take 0 to 9, 10 to 19, 20 to 29 and 30 to 39, after which the cursor wraps
  // to 0.
  int first = int(cursor * float(activeCount));
  if (first == activeCount) first = 0;
  int n = int(float(activeCount) * rate);
  if (first + n > activeCount) {
    n = activeCount - first;
    cursor = 0.0f;
  } else {
    const float next = cursor + rate;
    cursor = next - std::floor(next);
  }
  if (first + n > activeListCount) n = activeListCount > first ? activeListCount - first : 0;
  // A leaf moved on every fourth update gets a step four times as long, so it falls at about the
  // same speed at any rate.
  const float dt = CFSystem::deltaT60ths / rate;
  const float decay = decayOver(1.0f - v.spinDamping, dt);
  const bool holding = v.contain || v.loseOnLeaving;
  if (!holding) {
    // The horizontal bounds start inside out, so the first leaf passed to grow sets both ends. The
    // height range is left alone.
    boundsMin[0] = boundsMin[2] = 3.4028235e38f;
    boundsMax[0] = boundsMax[2] = -3.4028235e38f;
  }
  auto grow = [&](const float* p) {
    boundsMin[0] = std::fmin(boundsMin[0], p[0]), boundsMax[0] = std::fmax(boundsMax[0], p[0]);
    boundsMin[2] = std::fmin(boundsMin[2], p[2]), boundsMax[2] = std::fmax(boundsMax[2], p[2]);
  };
  // Tests the horizontal position only; height is judged against landingHeight and lostHeight.
  auto outside = [&](const float* p) {
    if (cylinder) return p[0] * p[0] + p[2] * p[2] > cylinderRadiusSquared;
    return p[0] < areaMin[0] || p[2] < areaMin[2] || p[0] > areaMax[0] || p[2] > areaMax[2];
  };
  for (int e = first; e < first + n; ++e) {
    Leaf* leaf = activeList[e];
    if (leaf->flags & LEAF_RESTING) {
      if (!holding) grow(leaf->matrix[3]);
      continue;
    }
    const float* normal = leaf->matrix[1];
    const float* position = leaf->matrix[3];
    float F[3] = {}, T[3] = {}, p[4];
    const bool airborne = !(leaf->flags & LEAF_ONGROUND);
    // Splits the velocity into a part along the face normal and a part T in the leaf's plane, each
    // with its own drag. A flat leaf is braked by normalDrag alone, while a tilted one slips
    // sideways. F acts directly as an acceleration.
    if (airborne) {
      const float* vel = leaf->velocity;
      const float along = vel[0] * normal[0] + vel[1] * normal[1] + vel[2] * normal[2];
      for (int c = 0; c < 3; ++c) {
        const float N = along * normal[c];
        T[c] = vel[c] - N;
        F[c] = -v.normalDrag * N;
        if (v.tangentialDrag != 0.0f) F[c] += -v.tangentialDrag * T[c];
      }
      F[1] -= v.gravity;
      for (int c = 0; c < 3; ++c) p[c] = position[c] + vel[c] * dt + F[c] * (dt * dt * 0.5f);
    } else {
      for (int c = 0; c < 3; ++c) p[c] = position[c] + leaf->velocity[c] * dt;
    }
    p[3] = 1.0f;
    // A leaf inside a column is moved straight out to its rim: with a radius of 5 and an offset of
    // 3, the offset is scaled by 5/3. An offset of exactly 0 has no direction and would divide by
    // 0, so it is left.
    for (int k = 0; k < exclusionCount; ++k) {
      const float dx = p[0] - exclusionCentres[k][0], dz = p[2] - exclusionCentres[k][2];
      const float d2 = dx * dx + dz * dz;
      if (d2 < exclusionRadiiSquared[k] && d2 != 0.0f) {
        const float s = exclusionRadii[k] / std::sqrt(d2);
        p[0] = exclusionCentres[k][0] + dx * s;
        p[2] = exclusionCentres[k][2] + dz * s;
      }
    }
    // lost takes the leaf out of the simulation step, to be respawned or retired. out only notes
    // that an unconfined leaf is past the area's edge, where there is no ground to land on.
    bool lost = false, out = false;
    if (v.contain) {
      if (cylinder) {
        const float d2 = p[0] * p[0] + p[2] * p[2];
        if (d2 > cylinderRadiusSquared) {
          const float s = cylinderRadius / std::sqrt(d2);
          for (int c = 0; c < 3; ++c) p[c] *= s;
        }
      } else {
        p[0] = std::fmin(std::fmax(p[0], areaMin[0]), areaMax[0]);
        p[2] = std::fmin(std::fmax(p[2], areaMin[2]), areaMax[2]);
      }
    } else if (v.loseOnLeaving) {
      lost = outside(p);
    } else {
      out = outside(p);
      grow(p);
    }
    bool dynamics = !lost;
    if (!lost && p[1] <= landingHeight) {
      const bool main = leaf->flags & LEAF_MAIN;
      if (main && v.ground) {
        if (!holding && out) {
          if (p[1] < lostHeight) {
            lost = true, dynamics = false;
          } else {
            // Past the edge the leaf is airborne again and goes on falling until it drops below
            // lostHeight.
            leaf->flags &= uint16_t(~LEAF_ONGROUND);
          }
        } else {
          leaf->flags |= LEAF_ONGROUND;
          p[1] = landingHeight;
          leaf->velocity[0] *= 0.9f, leaf->velocity[2] *= 0.9f, leaf->velocity[1] = 0.0f;
          float* q = leaf->orientation;
          // Each step turns a landed leaf a tenth of the way towards flat. It rests once both tilt
          // components are under 0.01, whatever its remaining speed; from then on the loop skips
          // it.
          if (std::fabs(q[0]) >= 0.01f || std::fabs(q[2]) >= 0.01f) {
            float flat[4] = {0.0f, q[1], 0.0f, q[3]};
            normaliseOrIdentity(flat);
            float turned[4];
            bmVanillaQuatSlerp(turned, q, flat, 0.1f);
            std::memcpy(q, turned, sizeof turned);
            rebuild(leaf);
          } else {
            leaf->flags |= LEAF_RESTING;
            ++restingCount;
          }
          std::memcpy(leaf->matrix[3], p, sizeof p);
          continue;
        }
      } else if (p[1] < lostHeight) {
        // Extra leaves are retired when they fall through, even with respawn set; main ones go on
        // to the respawn test below.
        if (!main) {
          usedFlags[Index(leaf)] = 0;
          // Leaves the loop rather than the function, so that the radius is still refreshed and
          // activeList cleared.
          if (--activeCount == 0) break;
          continue;
        }
        lost = true, dynamics = false;
      }
    } else if (!lost && (leaf->flags & LEAF_ONGROUND)) {
      // The leaf has risen above the landing height, by a reset for instance. This step only
      // clears the flag; the next one treats it as airborne.
      leaf->flags &= uint16_t(~LEAF_ONGROUND);
      continue;
    }
    if (dynamics) {
      for (int c = 0; c < 3; ++c) leaf->velocity[c] += F[c] * dt;
      // The cross product of the normal and the in-plane velocity: slipping sideways turns the
      // leaf about an axis at right angles to both. T is 0 for a leaf on the ground, so it gains
      // no spin.
      const float tau[3] = {v.spinResponse * (normal[1] * T[2] - normal[2] * T[1]),
                            v.spinResponse * (normal[2] * T[0] - normal[0] * T[2]),
                            v.spinResponse * (normal[0] * T[1] - normal[1] * T[0])};
      for (int c = 0; c < 3; ++c) leaf->angularVelocity[c] = leaf->angularVelocity[c] * decay + tau[c] * dt;
      // The spin is multiplied as a quaternion, so its fourth part must be 0. Half the product
      // times dt is the change in orientation; adding it spoils the unit length, hence the
      // normalising before the matrix is rebuilt.
      leaf->angularVelocity[3] = 0.0f;
      float q[4];
      bmVanillaQuatMultiply(q, leaf->angularVelocity, leaf->orientation);
      for (int c = 0; c < 4; ++c) leaf->orientation[c] += q[c] * (dt * 0.5f);
      normaliseOrIdentity(leaf->orientation);
      rebuild(leaf);
      std::memcpy(leaf->matrix[3], p, sizeof p);
      continue;
    }
    if (v.respawn) {
      ResetLeaf(leaf);
      continue;
    }
    usedFlags[Index(leaf)] = 0;
    if (--activeCount == 0) break;
  }
  if (!holding) RecomputeRadius();
  activeList = nullptr;
}

void CFallingLeaves::Render_Foreground(TFRoomViewInfo*) {
  if (!leaves || activeCount == 0) return;
  CFMode_World* world = World();
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 6) : nullptr);
  // Also covers a missing world, which is why world can be used unchecked for the draw at the end.
  if (!out) return;
  const TECFallingLeavesEffectParameters& v = *Values();
  float m[4][4];
  if (currentTransform) {
    currentTransform->GetMatrix(m);
    bdSetObjectMatrix(m);
  } else {
    bdSetIdentityObjectMatrix();
  }
  bdSetProjectionMode(1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATER, FALLING_LEAVES_ALPHA_THRESHOLD);
  int written = 0;
  // templateVertices serves as scratch space: position and colour are overwritten for each quad,
  // while the normal and texture coordinates carry over.
  auto emit = [&](const float (*corners)[4], const float* shift, uint8_t r, uint8_t g, uint8_t b) {
    for (int k = 0; k < 4; ++k) {
      templateVertices[k].x = corners[k][0] + shift[0];
      templateVertices[k].y = corners[k][1] + shift[1];
      templateVertices[k].z = corners[k][2] + shift[2];
      templateVertices[k].r = r, templateVertices[k].g = g, templateVertices[k].b = b, templateVertices[k].a = 0x7F;
    }
    // The first and last corners are doubled, so that consecutive leaves in one strip are joined
    // by triangles without area. Each leaf therefore takes 6 vertices, the amount the loops check
    // for before writing.
    static constexpr int kOrder[6] = {0, 0, 1, 2, 3, 3};
    for (int k : kOrder) out[written++] = templateVertices[k];
  };
  static constexpr float kNoShift[3] = {};
  for (int i = 0; i < total && available - written >= 6; ++i) {
    if (usedFlags[i] != 1) continue;
    const Leaf& leaf = leaves[i];
    float corners[4][4];
    for (int k = 0; k < 4; ++k) intoFrame(leaf.matrix, templateCorners[k], corners[k]);
    // Texture coordinates are recomputed only when the frame differs from that of the last leaf
    // drawn, which may date from an earlier call. With a single frame they keep the full texture
    // set in PostLoadFixup.
    if (v.frames > 1 && leaf.frame != lastFrame) {
      lastFrame = leaf.frame;
      float rect[4];
      fParticleAtlasRectangle(v.frames, leaf.frame, rect);
      const float uv[4][2] = {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[1]}, {rect[2], rect[3]}};
      for (int k = 0; k < 4; ++k) templateVertices[k].u = uv[k][0], templateVertices[k].v = uv[k][1];
    }
    emit(corners, kNoShift, uint8_t(leaf.colour >> 24), uint8_t(leaf.colour >> 16), uint8_t(leaf.colour >> 8));
    if ((leaf.flags & LEAF_GROUPED) && groups && i < mainCount) {
      const Group& g = groups[i];
      // Companions reuse the leaf's turned corners, shifted by their offset, and so differ from it
      // only in place and colour. When the buffer is full, the remaining ones are left out.
      for (int k = 0; k < groupSize - 1 && available - written >= 6; ++k)
        emit(corners, g.offsets[k], g.colours[k][0], g.colours[k][1], g.colours[k][2]);
    }
  }
  bdSetTexture(0, fEffectTexture(v.texture));
  world->UnlockAndDraw3DVertexBuffer(written, 4, const_cast<char*>("Leaves"));
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
}

CFWorldNode* NodeFactory_CFallingLeaves() { return gNodeFactory<CFallingLeaves>(); }
