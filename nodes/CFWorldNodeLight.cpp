/*
 * Implements two nodes: a light that drives a light source, and a box of light samples that can be
 * read at a point. The light's description comes from the script, a structure or another node, and
 * its source from the world's lighting context. On the last fix-up pass, and on updates while its
 * transform moves, it writes its state to the source and then lists the neighbouring rooms it
 * reaches; this order matters, because SetLightParms works out the direction the room test uses.
 * The matrix node gets its samples through Load and blends those around a point.
 */
#include "nodes/CFWorldNodeLight.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "actor/lights.h"
#include "display/lightmatrix.h"
#include "framework/CFLightingContext.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
// The largest float: its square overflows to infinity, so as a range no distance exceeds it, and
// as a radius it puts any door within reach.
constexpr float kFarAway = 3.4028235e38f;

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float largest(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t most = r > g ? r : g;
  if (b > most) most = b;
  // At least 1, so a black light does not make intensityScale divide by zero.
  return static_cast<float>(most > 1 ? most : 1);
}

// A distance from its square as the console's estimate gives it: the exponent halved, then one Newton step.
float estimatedDistance(float squared) {
  // For 36 the exponent is 5, halved to 2, so s is 4 and the step gives 0.5 * (4 + 9) = 6.5, where
  // the true root is 6. The one caller passes a square above range * range, so zero does not
  // arrive here.
  uint32_t bits;
  std::memcpy(&bits, &squared, sizeof bits);
  const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127;
  const float s = std::ldexp(1.0f, exponent / 2);
  return 0.5f * (s + squared / s);
}

int gridCount(const _TBLightMatrix* m, int axis) {
  if (!(m->flags & BLIGHTMATRIX_GRID)) return m->countX;  // an octree is a cube
  return axis == 0 ? m->countX : axis == 1 ? m->countY : m->countZ;
}
}  // namespace

CFWorldNodeLight::~CFWorldNodeLight() {
  // A light the world tracks leaves its rig, which would otherwise load it after it is gone.
  CFMode_World* world = World();
  if (!world || world->manageLights != 2 || !world->lightingRig) return;
  TFLightingRig* rig = world->lightingRig;
  for (int i = 0; i < rig->used && i < FLIGHTINGRIG_MAXSLOTS; ++i)
    if (rig->slots[i].light == this) rig->slots[i].light = nullptr;
}

// A light that has a source keeps it, so parsing, copying and InitialiseFromStructure can each
// call this without adding a second. The source stays null when the world manages no lights, and
// SetLightParms accepts that.
void CFWorldNodeLight::makeLightSource(CFMode_World* world, int noEnable) {
  if (!world || world->manageLights < 1 || !world->lightingContext || lightSource) return;
  lightSource = world->lightingContext->AddLight(nullptr, (nodeFlags & FNODE_ENABLED) ? FLIGHTFLAG_ENABLED : 0u,
                                                 noEnable);
  if (lightSource) baSetLightColour(lightSource, red, green, blue);
}

void CFWorldNodeLight::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  // Five option values that nothing reads.
  for (int i = 0; i < 5; ++i) p->fGetNextInt();
  // The script is read by position: the unused values above must still be taken, and these fields
  // in this order, or the later ones shift.
  areaCrc = p->fGetNextHex8(0);
  red = p->fGetNextIntOf<uint8_t>();
  green = p->fGetNextIntOf<uint8_t>();
  blue = p->fGetNextIntOf<uint8_t>();
  // Scales the strongest channel to 1: a colour of (200, 100, 50) gives 1/200.
  intensityScale = 1.0f / largest(red, green, blue);
  lightType = p->fGetNextInt();
  const auto cube = [&](float x, float y, float z) {
    boundsMin[0] = -x, boundsMin[1] = -y, boundsMin[2] = -z;
    boundsMax[0] = x, boundsMax[1] = y, boundsMax[2] = z;
  };
  switch (lightType) {
    case 1:
      innerDistance = p->fGetNextFloat();
      outerDistance = p->fGetNextFloat();
      // Without an outer distance a light of type 1 has no limit.
      boundingRadius = outerDistance > 0.0f ? outerDistance : kFarAway;
      break;
    case 2: {
      falloff = p->fGetNextFloat();
      // The reach is the inverse of the falloff: 0.5 gives about 3.33. A falloff of 0 is replaced
      // by 0.0001, a reach of about 16667, to avoid dividing by zero.
      const float k = 1.6666666f / (falloff != 0.0f ? falloff : 0.0001f);
      boundingRadius = k;
      cube(k, k, k);
      break;
    }
    case 3: {
      falloff = p->fGetNextFloat();
      coneAngle = p->fGetNextFloat();
      const float r = 2.0f / (falloff != 0.0f ? falloff : 0.0001f);
      // coneAngle is the full opening in radians, hence the half. A falloff of 0.2 gives r = 10,
      // and an angle of pi / 2 then gives h = 10 as well. The box covers z from -r to r, both
      // ahead of and behind the light.
      const float h = r * std::tan(coneAngle * 0.5f);
      boundingRadius = r;
      cube(h, h, r);
      break;
    }
    default: break;
  }
  makeLightSource(world, world->manageLights >= 2 ? 1 : 0);
  // A static light does not ask for updates here; its source keeps what the last fix-up pass
  // wrote.
  if (!(nodeFlags & FNODE_STATIC)) SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
}

void CFWorldNodeLight::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeLightBase::PostLoadFixup(world, pass);
  // areaNode stays null without an area CRC, and TestAreaOfEffect then accepts any point.
  if (pass == fFirstFixupPassNumber && areaCrc) areaNode = world->FindNodeByCrc(areaCrc, nullptr, 0);
  if (pass == fLastFixupPassNumber) {
    // Waits for the last pass because the room test needs areaNode, and the members of an area
    // group, which are resolved on the first. No target and a brightness of 256 mean full colour.
    SetLightParms(lightSource, nullptr, kFarAway, 256);
    CalculateAffectedRooms();
  }
}

void CFWorldNodeLight::Update() {
  CFWorldNodeLightBase::Update();
  // Source and room list depend on the transform, so they are worked out again just while it
  // moves.
  if (!currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return;
  SetLightParms(lightSource, nullptr, kFarAway, 256);
  CalculateAffectedRooms();
}

void CFWorldNodeLight::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeLightBase::fReplicateNodeData(copy);
  auto* light = static_cast<CFWorldNodeLight*>(copy);
  light->lightFlags = lightFlags;
  light->red = red, light->green = green, light->blue = blue;
  light->intensityScale = intensityScale;
  light->lightType = lightType;
  light->falloff = falloff;
  light->coneAngle = coneAngle;
  light->innerDistance = innerDistance;
  light->outerDistance = outerDistance;
  light->areaCrc = areaCrc;
  std::memcpy(light->direction, direction, sizeof direction);
  // The room list belongs to the source's place, so the copy starts empty and fills it at its own
  // fix-up or move.
  light->affectedRoomCount = 0;
  // Comes after the fields are copied, because the colour goes into the new source at once. The
  // source pointer itself is not copied: the two nodes must not share one.
  light->makeLightSource(copy->World() ? copy->World() : World(), 0);
}

void CFWorldNodeLight::InitialiseFromStructure(void* data) {
  if (!data) return;
  const auto* s = static_cast<const TFLightStructure*>(data);
  red = s->red, green = s->green, blue = s->blue;
  intensityScale = 1.0f / largest(red, green, blue);
  lightType = s->lightType;
  falloff = s->falloff;
  coneAngle = s->coneAngle;
  innerDistance = s->innerDistance;
  outerDistance = s->outerDistance;
  areaCrc = s->areaCrc;
  std::memcpy(direction, s->direction, sizeof direction);
  lightFlags = static_cast<uint8_t>(s->flags & 0xFFu);
  // The structure's sector decides the world when it gives one; otherwise the node's own world is
  // used.
  makeLightSource(s->sector ? s->sector->world : World(), 0);
}

// Writes shape, direction and colour to the given source. It returns 0 without a source or when
// the target lies past the outer distance, and in the latter case the direction is already set but
// the colour is left as it was. Without a target the cases that depend on distance are skipped.
int CFWorldNodeLight::SetLightParms(CFLightsource* light, CFTransform* targetTransform, float range, int brightness) {
  if (!light) return 0;
  const float* target = targetTransform ? targetTransform->position : nullptr;
  static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  static const float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* position = currentTransform ? currentTransform->position : kOrigin;
  const float* rotation = currentTransform ? currentTransform->rotation : kNoTurn;
  int b = brightness;
  switch (lightType) {
    case 1:
      // Stored in the member, not a local, because CalculateAffectedRooms reads it afterwards.
      bmVanillaQuatToDirection(direction, rotation, nullptr);
      baSetDirectionalLight(light, direction);
      if (outerDistance > 0.0f && target) {
        // The depth of the target along the light's direction, not the straight distance; it is
        // negative behind the light and then causes no fade.
        const float d = dot3(target, direction) - dot3(position, direction);
        if (d > outerDistance) return 0;
        // Fades in a straight line between the two distances: with 10 and 20, a depth of 15 takes
        // a brightness of 256 down to 128. Here d is above the inner and not above the outer
        // distance, so the divisor is positive.
        if (d > innerDistance)
          b -= static_cast<int>(static_cast<float>(b) * (d - innerDistance) / (outerDistance - innerDistance));
      }
      break;
    case 2: {
      float away[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      if (target)
        for (int i = 0; i < 3; ++i) away[i] = position[i] - target[i];
      const float squared = dot3(away, away);
      if (target && squared > range * range) {
        // Seen from this far the light comes from one direction.
        float along[4];
        bmVanillaVectorNorm(along, away);
        along[3] = 1.0f;
        baSetDirectionalLight(light, along);
        // With a falloff of 0.1, an estimated distance of 40 gives k = 0.5 and half the
        // brightness. Nearer than 20, k exceeds 1 and the brightness stays as passed.
        const float k = 2.0f / (estimatedDistance(squared) * falloff);
        if (k < 1.0f) b = static_cast<int>(k * static_cast<float>(b));
      } else {
        baSetPointLight(light, const_cast<float*>(position), falloff);
      }
      break;
    }
    case 3: {
      bmVanillaQuatToDirection(direction, rotation, nullptr);
      // The spot is aimed at a point one unit ahead of the light, not given a direction.
      float at[4] = {position[0] + direction[0], position[1] + direction[1], position[2] + direction[2], 1.0f};
      baSetSpotLight(light, const_cast<float*>(position), at, falloff, coneAngle);
      break;
    }
    // Any other type returns before the colour is written, so the source is unchanged although the
    // result is 1.
    default: return 1;
  }
  // Brightness is a fraction of 256: at 128 a channel of 200 becomes 100.
  baSetLightColour(light, (red * b) >> 8, (green * b) >> 8, (blue * b) >> 8);
  return 1;
}

int CFWorldNodeLight::TestAreaOfEffect(float* point) {
  if (!areaNode) return 1;
  if (areaNode->type == FNODETYPE_TRIGGER) return fTriggerContainsPoint(areaNode, point);
  if (areaNode->type == FNODETYPE_GROUP) return static_cast<CFWorldNodeGroup*>(areaNode)->ContainsPoint(point);
  // An area of another node type contains no point, so a light with one lists no rooms.
  return 0;
}

// Looks one portal deep: the list takes rooms on the far side of the portals of the light's own
// room. It is rebuilt from empty, and stays empty without a room or a transform.
void CFWorldNodeLight::CalculateAffectedRooms() {
  affectedRoomCount = 0;
  if (!room || !currentTransform) return;
  const float* at = currentTransform->position;
  for (int i = 0; i < room->portalCount && i < FROOM_MAXPORTALS; ++i) {
    CFWorldNodePortal* portal = room->portals[i];
    if (!portal || !portal->currentTransform) continue;
    CFWorldNodeRoom* other = portal->frontRoom == room ? portal->backRoom : portal->frontRoom;
    if (!other) continue;
    bool listed = false;
    // Two rooms can share several doors, and the far one is listed once. A door that fails the
    // tests below lists nothing, so a later door may still bring the room in.
    for (int k = 0; k < affectedRoomCount; ++k) listed = listed || affectedRooms[k] == other;
    if (listed) continue;
    float* door = portal->currentTransform->position;
    if (!TestAreaOfEffect(door)) continue;
    float gap[3] = {door[0] - at[0], door[1] - at[1], door[2] - at[2]};
    // The light's sphere and the portal's must overlap: radii of 5 and 2 reach a door less than 7
    // away. Comparing squares saves the root.
    const float reach = boundingRadius + portal->boundingRadius;
    const bool near = dot3(gap, gap) < reach * reach;
    bool reached = false;
    if (lightType == 1)
      reached = dot3(direction, portal->worldPlane) > 0.0f && (outerDistance == 0.0f || near);
    else if (lightType == 2 || lightType == 3)
      reached = near;
    if (!reached) continue;
    if (affectedRoomCount >= FLIGHT_MAXAFFECTEDROOMS) {
      if (!roomsOverflowLogged)
        bkPrintf("CFWorldNodeLight: WARNING - light 0x%08x reaches more than %d rooms; the first %d are lit\n",
                 nameCrc, FLIGHT_MAXAFFECTEDROOMS, FLIGHT_MAXAFFECTEDROOMS);
      roomsOverflowLogged = true;
      return;
    }
    affectedRooms[affectedRoomCount++] = other;
  }
}

CFWorldNodeLightMatrix::CFWorldNodeLightMatrix(EFWorldNodeSubType subType) : CFWorldNodeLightMatrixBase(subType) {
  // Qualified because the node has a type of its own, which must keep its value.
  CFResourceClient::type = FRESCLIENT_LIGHTMATRIX;
  ownerNode = this;
}

CFWorldNodeLightMatrix::~CFWorldNodeLightMatrix() {
  // The handler must not keep a client that is being destroyed.
  if (IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  // The room or sector would sample a node that is gone.
  if (room && room->lightMatrix == this) room->lightMatrix = nullptr;
  if (sector && sector->lightMatrix == this) sector->lightMatrix = nullptr;
}

void CFWorldNodeLightMatrix::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  deployLocation = static_cast<EFDeployLocation>(p->fGetNextInt());
  for (float& v : minimum) v = p->fGetNextFloat();
  for (float& v : maximum) v = p->fGetNextFloat();
  SetClientCRC(nameCrc);
  // A room takes precedence over the sector, and a matrix parsed later for the same room or sector
  // replaces the earlier one.
  if (room)
    room->lightMatrix = this;
  else if (sector)
    sector->lightMatrix = this;
}

void CFWorldNodeLightMatrix::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                                     unsigned int sectorLocation) {
  CFWorldNode::RegisterResourceClients(world, globalLocation, sectorLocation);
  fRegisterResourceClientEx(this, world, globalLocation, sectorLocation, deployLocation, 0);
}

void CFWorldNodeLightMatrix::UnregisterResourceClients() {
  // The reverse of registering: this client goes first, then the base node's.
  if (feResourceHandler) feResourceHandler->UnregisterClient(this);
  CFWorldNode::UnregisterResourceClients();
}

void CFWorldNodeLightMatrix::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNode::fReplicateNodeData(copy);
  auto* matrix = static_cast<CFWorldNodeLightMatrix*>(copy);
  // The loaded samples are not copied; the copy has none until its own Load. It takes over the
  // resource names so that this finds the same matrix.
  matrix->deployLocation = deployLocation;
  matrix->packageCRC = packageCRC;
  matrix->nameCRC = nameCRC;
  std::memcpy(matrix->minimum, minimum, sizeof minimum);
  std::memcpy(matrix->maximum, maximum, sizeof maximum);
}

void CFWorldNodeLightMatrix::InitialiseFromStructure(void* data) {
  if (data) deployLocation = static_cast<EFDeployLocation>(*static_cast<const int32_t*>(data));
}

int CFWorldNodeLightMatrix::Load(_TBPackageIndex* package) {
  CFResourceClient::Load(package);
  // With a package the search is limited to that package's id; without one the resource is loaded
  // by its CRC alone.
  _TBResourceInfo* found = package ? bkFindResourceByCRC(EBRESTYPE_LIGHTMATRIX, nameCRC, package->id, BRESGROUP_KEEP, 1)
                                   : bLoadResourceByCRC(nullptr, nameCRC, EBRESTYPE_LIGHTMATRIX, BRESGROUP_KEEP);
  // The resource's info header is the start of the matrix, so the same address serves for both.
  lightMatrix = reinterpret_cast<_TBLightMatrix*>(found);
  return lightMatrix ? 1 : 0;
}

void CFWorldNodeLightMatrix::Unload() {
  // From here until the next Load, GetLightValue answers with its fallback grey.
  lightMatrix = nullptr;
  CFResourceClient::Unload();
}

// Blends the eight samples around a world point, weighted by nearness on each axis. The result is
// 1 for a point inside the box. A point outside gets the light at the nearest place in the box and
// 0, and with no matrix loaded the answer is grey 127 and 0.
int CFWorldNodeLightMatrix::GetLightValue(float* point, int& red, int& green, int& blue) {
  if (!lightMatrix) {
    red = green = blue = 127;
    return 0;
  }
  float inverse[4][4];
  fLocalSpaceMatrix(this, inverse);
  const float world[4] = {point[0], point[1], point[2], 1.0f};
  float local[4];
  bmGCMatMultiplyVector2(local, inverse, world);
  bool clamped = false;
  int index[3][2];
  float fraction[3];
  for (int a = 0; a < 3; ++a) {
    float v = local[a];
    if (v < minimum[a]) v = minimum[a], clamped = true;
    if (v > maximum[a]) v = maximum[a], clamped = true;
    const int n = gridCount(lightMatrix, a);
    const float span = maximum[a] - minimum[a];
    // A flat axis has one place: its first sample.
    const float g = span > 0.0f && n > 1 ? static_cast<float>(n - 1) * (v - minimum[a]) / span : 0.0f;
    // With 5 samples over 0 to 10, v = 6 gives g = 2.4: sample 2, fraction 0.4, and sample 3 as
    // the upper neighbour. At v = 10, g is 4 with fraction 0.
    int i = static_cast<int>(g);
    fraction[a] = g - static_cast<float>(i);
    // The sample past the upper bound has weight 0 and lies outside the grid: it is not read.
    const int last = n > 0 ? n - 1 : 0;
    if (i > last) i = last;
    if (i < 0) i = 0;
    index[a][0] = i;
    index[a][1] = i + 1 > last ? last : i + 1;
  }
  float sum[3] = {};
  for (int corner = 0; corner < 8; ++corner) {
    float weight = 1.0f;
    int at[3];
    for (int a = 0; a < 3; ++a) {
      // Each bit of corner picks the low or high sample of one axis: corner 5, binary 101, is high
      // on x and z and low on y. The eight weights add up to 1.
      const int high = (corner >> a) & 1;
      at[a] = index[a][high];
      weight *= high ? fraction[a] : 1.0f - fraction[a];
    }
    // A point exactly on a sample reads that one element and skips the other seven.
    if (weight == 0.0f) continue;
    int r = 0, g = 0, b = 0;
    bdGetLightMatrixElement(lightMatrix, at[0], at[1], at[2], &r, &g, &b);
    sum[0] += weight * static_cast<float>(r);
    sum[1] += weight * static_cast<float>(g);
    sum[2] += weight * static_cast<float>(b);
  }
  red = static_cast<int>(sum[0]);
  green = static_cast<int>(sum[1]);
  blue = static_cast<int>(sum[2]);
  return clamped ? 0 : 1;
}

CFWorldNode* NodeFactory_CFWorldNodeLight() { return bkNew(kObjectTag) CFWorldNodeLight(0); }
CFWorldNode* NodeFactory_CFWorldNodeLightMatrix() { return bkNew(kObjectTag) CFWorldNodeLightMatrix(0); }
