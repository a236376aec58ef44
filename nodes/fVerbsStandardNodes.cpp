// Engine verbs on the standard nodes: groups, props, splines, text overlays,
// controller input and system controllers, triggers, joints, effects, lights
// and audio streams.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFController.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/strings.h"
#include "nodes/CFWorldNodeAudioStreamEmitter.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeProp.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTrigger.h"
#include "nodes/fStandardNodeVerbs.h"
#include "simulation/body.h"
#include "simulation/constraints/joint.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "simulation/nodes/fSimulationVerbs.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_system.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeLight.h"
#include "world/CFWorldNodeStandard.h"
#include "world/fVerbFactories.h"

namespace {
// The cast is unchecked, so Verb must be the class the record was made as. The result is a
// reference into the record itself: what a verb writes there is still there at its next call,
// which FfCrossedTriggerPlane depends on.
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// Null for a null node or another type, so callers need a single test. Only type is compared;
// classes that share a type, such as the triggers or the overlays, need a further check of their
// own.
template <class Node>
Node* asType(CFWorldNode* node, EFWorldNodeType type) {
  return node && node->type == type ? static_cast<Node*>(node) : nullptr;
}

// Null when the node is no prop or the prop has no actor. No reference is added, so the pointer is
// for use within the call.
CFActorResource* propActor(CFWorldNode* node) {
  CFWorldNodeProp* prop = asType<CFWorldNodeProp>(node, FNODETYPE_PROP);
  return prop ? prop->actorResource : nullptr;
}

// Visits the direct members in order and skips empty slots. A group inside the group is visited as
// one member; this loop does not go down into it. A node that is no group has nothing visited.
template <class Visit>
void forEachMember(CFWorldNode* node, Visit visit) {
  CFWorldNodeGroup* group = asType<CFWorldNodeGroup>(node, FNODETYPE_GROUP);
  if (!group || !group->members) return;
  for (int32_t i = 0; i < group->memberCount; ++i)
    if (group->members[i]) visit(group->members[i]);
}

// Prints one value as the text of a string overlay. All overlays share one node type, so
// AsStringOverlay narrows it down, and any other overlay is left alone.
void printInto(CFWorldNode* node, const char* format, auto value) {
  CFWorldNodeOverlayBase* any = asType<CFWorldNodeOverlayBase>(node, FNODETYPE_OVERLAY);
  CFWorldNodeStringOverlay* overlay = any ? any->AsStringOverlay() : nullptr;
  if (!overlay) return;
  // The room for the text is made at the first print. An overlay with a capacity of 0 is given 12
  // beforehand; a capacity already set is kept.
  if (!overlay->glyphData) {
    if (overlay->capacity == 0) overlay->capacity = 12;
    overlay->AllocateGlyphData();
  }
  // Tested after the allocation because the buffer may still be null. A negative capacity has to
  // stop here too, since the cast to unsigned below would turn it into a huge size.
  if (!overlay->textBuffer || overlay->capacity <= 0) return;
  bkStringNSprintf16(overlay->textBuffer, static_cast<unsigned>(overlay->capacity), format, value);
  // The text no longer comes from a string entry, so the link is dropped, and the flag marks the
  // overlay for layout with its new text.
  overlay->stringEntry = nullptr;
  overlay->stringFlags |= FSTRING_LAYOUT;
}

// Valid indexes run from 0 to channelCount - 1. A node that is no controller, one with no device
// behind it and an index out of range all give null, which the callers take as no input.
_TBIInputChannel* inputChannel(CFWorldNode* node, int32_t index) {
  CFWorldNodeController* controller = asType<CFWorldNodeController>(node, FNODETYPE_CONTROLLER);
  if (!controller || !controller->controller || index < 0 || index >= controller->controller->channelCount)
    return nullptr;
  return controller->controller->Channel(index);
}

// The node's current position as a point (w = 1).
void pointOf(const CFWorldNode* node, float* point) {
  // The transform is not tested here; callers must have checked that currentTransform is not null.
  const float* p = node->currentTransform->position;
  point[0] = p[0], point[1] = p[1], point[2] = p[2], point[3] = 1.0f;
}

// The point in the trigger's own frame.
void intoFrameOf(const CFWorldNode* trigger, const float* point, float* local) {
  float inverse[4][4];
  // The matrix takes world positions into the trigger's space. The point needs w = 1 for the
  // translation to count.
  fLocalSpaceMatrix(trigger, inverse);
  bmVanillaMatMultiplyVector2(local, inverse, point);
}

}  // namespace

// A node that is no prop, or a prop without an actor, answers 0 like a prop standing still.
int FfIsAnimating(CFFunctionActionParms* parms) {
  CFActorResource* actor = propActor(parametersOf<CFFfIsAnimating>(parms).node.node);
  return actor && actor->IsAnimPlaying() ? 1 : 0;
}

// The flag is handed to the members unchanged, so one verb both enables and disables.
int FaEnableGroup(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaEnableGroup>(parms);
  forEachMember(p.node.node, [&](CFWorldNode* member) { member->EnableNode(p.flag); });
  return 1;
}

int FaShowGroup(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaShowGroup>(parms);
  forEachMember(p.node.node, [&](CFWorldNode* member) { member->ShowNode(p.flag); });
  return 1;
}

// Moves the follower to the spline's point for the current time. The parameter is offset + timer *
// speed / 60: with offset 0, speed 2 and timer 90 it is 3. A follower with a simulation system or
// body is driven by velocity, any other by writing its next position.
int FaFollowSpline(CFFunctionActionParms* parms) {
  TFVerbFollowSpline& p = parametersOf<CFFaFollowSpline>(parms);
  CFWorldNodeSplineBase* spline = asType<CFWorldNodeSplineBase>(p.spline.node, FNODETYPE_SPLINE);
  CFWorldNode* follower = p.follower.node;
  // Both transforms are needed: the current one to measure the distance still to go, the next one
  // to take the result.
  if (!spline || !follower || !follower->currentTransform || !follower->nextTransform) return 1;
  const auto positionMode = static_cast<EQMVEvalSplinePosition>(p.positionMode);
  const auto loopMode = static_cast<EQMVEvalSplineLoopMode>(p.loopMode);
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f}, twist = 0.0f, used = 0.0f;
  spline->EvalSpline(at, &twist, p.offset + spline->timer * p.speed / 60.0f, positionMode, loopMode, 1, &used);
  CFTransform* next = follower->nextTransform;
  // The facing comes from a second sample 5 timer units further on, so with speed 12 it lies 1.0
  // ahead along the spline's parameter. With a negative speed that sample lies at a lower
  // parameter, and the follower still faces the way it travels.
  if (p.orient) {
    float ahead[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    spline->EvalSpline(ahead, &twist, p.offset + (spline->timer + 5.0f) * p.speed / 60.0f, positionMode, loopMode, 1,
                       &used);
    const float direction[4] = {ahead[0] - at[0], ahead[1] - at[1], ahead[2] - at[2], 1.0f};
    const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    bmVanillaDirectionToQuat(next->rotation, direction, up);
  }
  // Only a simulation object of kind 0 yields a body here. Any other follower without a system
  // falls through to the plain position write.
  _TBBody* body = nullptr;
  if (follower->type == FNODETYPE_SIMULATIONOBJECT) {
    auto* object = static_cast<CFWorldNodeSimulationObject*>(follower);
    if (object->kind == 0) body = object->body;
  }
  _TBSimulationSystem* system = fNodeSystem(follower);
  if (body || system) {
    // A frame of no time gives no velocity rather than a division by zero.
    const float perFrame = CFSystem::deltaT60ths != 0.0f ? 60.0f / CFSystem::deltaT60ths : 0.0f;
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The velocity is what covers the distance in this frame. With deltaT60ths at 2, perFrame is
    // 30, so a point 0.5 away gives 15 units a second.
    for (int i = 0; i < 3; ++i) v[i] = (at[i] - follower->currentTransform->position[i]) * perFrame;
    // The system wins when the follower has both. Without the orient option, next->rotation is
    // still the rotation the transform already held, and that is what is passed on.
    if (system) {
      bcSystemSetVelocity(system, v, 1, 0);
      bcSystemSetOrientation(system, next->rotation, BSYSPOS_ORIGIN, 0);
    } else {
      // The flag must be tested before the cast, as only a moving transform has motion. Its
      // velocity is kept per 60th of a second, so 15 a second is stored as 0.25.
      if (follower->currentTransform->flags & FTRANSFORM_MOVING) {
        float* velocity = static_cast<CFMovingTransform*>(follower->currentTransform)->motion[0];
        for (int i = 0; i < 3; ++i) velocity[i] = v[i] / 60.0f;
      }
      bcBodySetVelocity(body, v, BBODYAXES_WORLD);
      bcBodySetOrientation(body, next->rotation, BBODYPOS_ORIGIN);
    }
  } else {
    // Without physics the point goes straight into the next transform; the current one is not
    // touched.
    for (int i = 0; i < 3; ++i) next->position[i] = at[i];
  }
  // Set on all three paths, since the rotation may have changed even where the position was left
  // to the simulation.
  next->flags |= FTRANSFORM_CHANGED;
  return 1;
}

namespace {
// The actor client of that name at the location: one registered already is shared, else a new one.
CFResourceClient* actorClient(uint32_t crc, int32_t location, CFMode_World* owner, unsigned globalPackageCrc,
                              unsigned sectorPackageCrc) {
  // A name of 0 means no resource and gives null without a search. Note the order below: this
  // function takes the global package before the sector package, but the handler calls take the
  // sector first. Both are plain unsigned values, so a swap would compile unnoticed.
  if (!crc) return nullptr;
  const auto where = static_cast<EFDeployLocation>(location);
  if (feResourceHandler) {
    // A shareable actor client is a kernel resource client.
    if (CFResourceClient* client = feResourceHandler->FindResourceClientEx(crc, FRESCLIENT_ACTOR, owner, sectorPackageCrc,
                                                                         globalPackageCrc, where, 1, 1)) {
      // The caller receives a reference of its own, which UnregisterResourceClients later
      // releases.
      client->AddRef();
      return client;
    }
  }
  // Reached when there is no handler or no match. The new client is registered under the same
  // name, packages and location that were searched for, so that a later search can find it.
  CFResourceClient* client = bkNew(0x100D) CFResource(0, crc, FRESCLIENT_ACTOR);
  return client ? fRegisterResourceClientEx(client, owner, sectorPackageCrc, globalPackageCrc, where, 1) : nullptr;
}
}  // namespace

// Mesh and animation are handled apart: either may already hold a client or have no name, without
// affecting the other.
void CFFaSetPropMesh::RegisterResourceClients(CFMode_World* owner, unsigned globalPackageCrc,
                                              unsigned sectorPackageCrc) {
  TFVerbSetPropMesh& p = parameters;
  if (!p.mesh.client)
    p.mesh.client = actorClient(p.mesh.nameCrc, p.mesh.location, owner, globalPackageCrc, sectorPackageCrc);
  if (!p.animation.client)
    p.animation.client =
        actorClient(p.animation.nameCrc, p.animation.location, owner, globalPackageCrc, sectorPackageCrc);
}

void CFFaSetPropMesh::UnregisterResourceClients() {
  // Each client is nulled right after its release, so a second call releases nothing twice and a
  // later registration looks the clients up again.
  for (TFResourceValue* value : {&parameters.mesh, &parameters.animation}) {
    if (value->client) value->client->Release();
    value->client = nullptr;
  }
}

int FaSetPropMesh(CFFunctionActionParms* parms) {
  TFVerbSetPropMesh& p = static_cast<CFFaSetPropMesh*>(parms)->parameters;
  CFWorldNodeProp* prop = asType<CFWorldNodeProp>(p.node.node, FNODETYPE_PROP);
  if (!prop || !prop->actorResource) return 1;
  // Set before the mesh is swapped and on both branches below, as bounds taken from the old mesh
  // no longer fit.
  prop->propFlags |= FPROP_BOUNDSPENDING;
  CFActorResource* actor = prop->actorResource;
  // Only an actor with animation data and no animation tree is treated as a
  // CFAnimatingActorResource and gets mesh and clip together. Any other actor, one with a tree
  // included, gets the mesh alone, and the animation names are ignored. Names are passed, not the
  // clients held in the record.
  if ((actor->actorFlags & FACTOR_ANIM_DATA) && !(actor->actorFlags & FACTOR_ANIM_TREE)) {
    static_cast<CFAnimatingActorResource*>(actor)->SetMeshWithAnimation(p.mesh.nameCrc, p.animation.nameCrc,
                                                                         p.animationNameCrc, 0, 0);
  } else {
    actor->SetMesh(p.mesh.nameCrc, 0, 0);
  }
  return 1;
}

int FaPlayAnim(CFFunctionActionParms* parms) {
  TFVerbPlayAnim& p = parametersOf<CFFaPlayAnim>(parms);
  CFActorResource* actor = propActor(p.node.node);
  // The same condition as in FaSetPropMesh, and it has to hold before the cast below. An actor
  // with a tree is left as it is.
  if (!actor || !(actor->actorFlags & FACTOR_ANIM_DATA) || (actor->actorFlags & FACTOR_ANIM_TREE)) return 1;
  // A nonzero p.a picks the looping mode and 0 plays the clip once.
  static_cast<CFAnimatingActorResource*>(actor)->PlayAnimOfType(
      p.animationCrc, p.a ? FANIMLOOP_LOOP_RANDOM : FANIMLOOP_ONCE, FANIMIGNORE_NONE,
      p.b ? 0x80000000u : 0u, -1, 0.12f, 1.0f, 0.0f, nullptr);
  return 1;
}

int FaSetDefaultAnim(CFFunctionActionParms* parms) {
  TFVerbSetDefaultAnim& p = parametersOf<CFFaSetDefaultAnim>(parms);
  CFActorResource* actor = propActor(p.node.node);
  // Unlike FaPlayAnim, this also accepts actors with an animation tree, because the cast goes only
  // as far as CFBaseAnimActorResource.
  if (actor && (actor->actorFlags & FACTOR_ANIM_DATA))
    static_cast<CFBaseAnimActorResource*>(actor)->SetDefaultAnim(p.animationCrc, p.value, 1);
  return 1;
}

int FaSetNodeCounterAsString(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = parametersOf<CFFaSetNodeCounterAsString>(parms);
  // p.node supplies the number and p.other shows it. Without a source node the overlay keeps its
  // old text.
  if (p.node.node) printInto(p.other.node, "%d", p.node.node->counter);
  return 1;
}

int FaSetNodeTimerAsString(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = parametersOf<CFFaSetNodeTimerAsString>(parms);
  if (!p.node.node) return 1;
  char format[8];
  // Builds the format "%.2f" from the number of decimals, so a timer of 1.5 prints as 1.50. The
  // doubled percent sign yields the single one, and the result takes 5 of the 8 bytes with its
  // terminator.
  std::snprintf(format, sizeof format, "%%.%df", 2);
  printInto(p.other.node, format, static_cast<double>(p.node.node->timer));
  return 1;
}

int FfTestInputChannel(CFFunctionActionParms* parms) {
  TFVerbTestInputChannel& p = parametersOf<CFFfTestInputChannel>(parms);
  _TBIInputChannel* channel = inputChannel(p.node.node, p.channel);
  // No channel answers 0 whatever the comparison is, so even a test for a low value fails on a
  // missing device.
  if (!channel) return 0;
  // Scales the reading by the channel's maximum: 64 of 128 gives 0.5. The casts prevent an integer
  // division, and a maximum of 0 gives 0 instead of dividing by it.
  const float value = channel->max != 0 ? static_cast<float>(channel->value) / static_cast<float>(channel->max) : 0.0f;
  return fCompareByCode(value, p.threshold, p.comparison);
}

// In this record p.value is the channel index, not a value to compare with.
int FfInputEdge(CFFunctionActionParms* parms) {
  TFVerbNodeInt& p = parametersOf<CFFfInputEdge>(parms);
  _TBIInputChannel* channel = inputChannel(p.node.node, p.value);
  return channel && channel->edge ? 1 : 0;
}

int FaSetSystemControllerPower(CFFunctionActionParms* parms) {
  TFVerbControllerPower& p = parametersOf<CFFaSetSystemControllerPower>(parms);
  _TBSimulationSystem* system = fNodeSystem(p.node.node);
  if (!system) return 1;
  // The controller is looked up by key at each call and not kept. A system without that controller
  // is left unchanged.
  if (_TBBodyController* controller = bcSystemGetController(system, p.controllerKey))
    bcControllerSetPower(controller, p.power);
  return 1;
}

int FaSetSystemControllerPowerFromInput(CFFunctionActionParms* parms) {
  TFVerbControllerPowerFromInput& p = parametersOf<CFFaSetSystemControllerPowerFromInput>(parms);
  _TBSimulationSystem* system = fNodeSystem(p.node.node);
  _TBIInputChannel* channel = inputChannel(p.input.node, p.channel);
  // Without a channel the controller keeps the power it had; it is not set to 0.
  if (!system || !channel) return 1;
  _TBBodyController* controller = bcSystemGetController(system, p.controllerKey);
  if (!controller) return 1;
  float power = channel->max != 0 ? static_cast<float>(channel->value) / static_cast<float>(channel->max) : 0.0f;
  if (controller->type == BCONTROLLER_GEARBOX) {
    // A gearbox takes the magnitude and the sign picks the way: its reverse is gear 0, which shifting never
    // enters or leaves. Anything not above 0, 0 itself included, is reverse.
    _TBBodyGearBoxControl& gearbox = controller->params.gearbox;
    // A reading of -64 of 128 gives -0.5, which becomes gear 0 with power 0.5. A positive reading
    // leaves reverse for gear 1 only if there is more than one gear, and a forward gear already
    // engaged is kept.
    if (power > 0.0f) {
      if (gearbox.gear == 0 && gearbox.gears > 1) gearbox.gear = 1;
    } else {
      gearbox.gear = 0;
      power = std::fabs(power);
    }
  }
  // Controllers of other types receive the signed power, as the sign is only removed for a
  // gearbox.
  bcControllerSetPower(controller, power);
  return 1;
}

int FaSetGearboxTorque(CFFunctionActionParms* parms) {
  TFVerbNodeFloat& p = parametersOf<CFFaSetGearboxTorque>(parms);
  _TBSimulationSystem* system = fNodeSystem(p.node.node);
  if (!system) return 1;
  // The torque is the scale of the engine's torque graph.
  _TBBodyController* controller = bcSystemGetController(system, bkStringCRC("gearbox", 0));
  // The type is checked before params.gearbox is read, because finding a controller under that key
  // does not prove it is a gearbox. The torque pointer may be null as well.
  if (controller && controller->type == BCONTROLLER_GEARBOX && controller->params.gearbox.torque)
    controller->params.gearbox.torque->scale = p.value;
  return 1;
}

int FfInTriggerZone(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = parametersOf<CFFfInTriggerZone>(parms);
  CFWorldNode* node = p.node.node;
  // A node without a position counts as outside.
  if (!node || !node->currentTransform) return 0;
  float point[4];
  pointOf(node, point);
  // p.node is the thing tested and p.other is the zone.
  return fTriggerContainsPoint(p.other.node, point);
}

// Compares the side of the plane the node is on now with the side stored in the record at the last
// call. A crossing is therefore reported by one call only: going from side 1 to side 0 answers 1
// for direction 0, and the next call on side 0 answers 0. Nodes sharing one record would disturb
// each other's state.
int FfCrossedTriggerPlane(CFFunctionActionParms* parms) {
  TFVerbCrossedTriggerPlane& p = parametersOf<CFFfCrossedTriggerPlane>(parms);
  CFWorldNode* node = p.node.node;
  // The subtype is checked along with the type, since boxes, spheres and beams are triggers too
  // and the cast below needs a plane. The stored side is not changed on this exit.
  if (!p.plane.node || p.plane.node->type != FNODETYPE_TRIGGER || p.plane.node->subType != FTRIGGER_PLANE || !node ||
      !node->currentTransform)
    return 0;
  auto* plane = static_cast<CFWorldNodeTriggerPlane*>(p.plane.node);
  float point[4];
  pointOf(node, point);
  // A point exactly on the plane counts as side 0.
  const int8_t side = plane->TestPoint(point, nullptr) > 0.0f ? 1 : 0;
  // A stored -1 means that no side is known yet, so the first call only records one and never
  // reports a crossing.
  if (p.side == -1 || side == p.side) {
    p.side = side;
    return 0;
  }
  // Stored before the bounds test, so a pass outside the rectangle is used up. Moving sideways
  // into the rectangle afterwards is not a crossing.
  p.side = side;
  // The bounds are tested at the node's present position, not at the point where its path met the
  // plane.
  if (!p.unbounded) {
    float local[4];
    intoFrameOf(plane, point, local);
    float first = 0.0f, second = 0.0f;
    // planeAxis picks the two local coordinates that span the rectangle: x and z for 0, x and y
    // for 1, z and y for 2. The first is held against the width, the second against the height.
    switch (plane->planeAxis) {
      case 0: first = local[0], second = local[2]; break;
      case 1: first = local[0], second = local[1]; break;
      case 2: first = local[2], second = local[1]; break;
      default: break;
    }
    const float halfWidth = plane->planeWidth * 0.5f, halfHeight = plane->planeHeight * 0.5f;
    // A width of 4 and a height of 2 allow -2 to 2 and -1 to 1; points on the edge count as
    // inside.
    if (first < -halfWidth || first > halfWidth || second < -halfHeight || second > halfHeight) return 0;
  }
  // Direction 0 accepts a crossing that ends on side 0, 1 one that ends on side 1, and 2 either.
  // Any other value never reports one.
  switch (p.direction) {
    case 0: return side == 0;
    case 1: return side == 1;
    case 2: return 1;
    default: return 0;
  }
}

int FaEnableJoint(CFFunctionActionParms* parms) {
  TFVerbNodeFlag& p = parametersOf<CFFaEnableJoint>(parms);
  CFWorldNodeJoint* joint = asType<CFWorldNodeJoint>(p.node.node, FNODETYPE_JOINT);
  if (!joint) return 1;
  // Once the joint exists the flag goes to it directly and jointNodeFlags is not updated. Before
  // that, the choice is kept in the node's own flags.
  if (joint->joint) {
    bcJointSetFlags(joint->joint, 1, p.flag != 0 ? 1u : 0u);
  } else if (p.flag) {
    joint->jointNodeFlags |= FJOINTNODE_ENABLED;
  } else {
    joint->jointNodeFlags &= ~FJOINTNODE_ENABLED;
  }
  return 1;
}

int FaSwitchOnEffect(CFFunctionActionParms* parms) {
  CFWorldNodeEffect* effect = asType<CFWorldNodeEffect>(parametersOf<CFFaSwitchOnEffect>(parms).node.node,
                                                        FNODETYPE_EFFECT);
  // A node that is no effect is skipped and the verb still returns 1; the two effect verbs below
  // do the same.
  if (effect) effect->SwitchOn();
  return 1;
}

int FaSwitchOffEffect(CFFunctionActionParms* parms) {
  CFWorldNodeEffect* effect = asType<CFWorldNodeEffect>(parametersOf<CFFaSwitchOffEffect>(parms).node.node,
                                                        FNODETYPE_EFFECT);
  if (effect) effect->SwitchOff();
  return 1;
}

int FaRestartEffect(CFFunctionActionParms* parms) {
  CFWorldNodeEffect* effect = asType<CFWorldNodeEffect>(parametersOf<CFFaRestartEffect>(parms).node.node,
                                                        FNODETYPE_EFFECT);
  if (effect) effect->Restart();
  return 1;
}

int FaOffsetEffect(CFFunctionActionParms* parms) {
  TFVerbNodeFloat& p = parametersOf<CFFaOffsetEffect>(parms);
  CFWorldNodeEffect* effect = asType<CFWorldNodeEffect>(p.node.node, FNODETYPE_EFFECT);
  // Adds to the timer instead of setting it, so repeated calls add up and a negative value moves
  // it back.
  if (effect) effect->phaseTimer += p.value;
  return 1;
}

int FaSetAudioStreamEmitterVolume(CFFunctionActionParms* parms) {
  TFVerbNodeByte& p = parametersOf<CFFaSetAudioStreamEmitterVolume>(parms);
  auto* emitter = asType<CFWorldNodeAudioStreamEmitter>(p.node.node, FNODETYPE_AUDIOSTREAMEMITTER);
  // Scales the byte to a fraction: 255 gives 1.0 and 51 gives 0.2. The emitter node may have no
  // stream emitter yet, hence the second test.
  if (emitter && emitter->streamEmitter) emitter->streamEmitter->volumeB = static_cast<float>(p.value) / 255.0f;
  return 1;
}

int FaSetLightColour(CFFunctionActionParms* parms) {
  TFVerbLightColour& p = parametersOf<CFFaSetLightColour>(parms);
  CFWorldNodeLightBase* light = asType<CFWorldNodeLightBase>(p.node.node, FNODETYPE_LIGHT);
  // The three components are passed on as stored, with no scaling here.
  if (light) light->SetColour(p.red, p.green, p.blue);
  return 1;
}

// One line for each verb declared in the header, supplying the Pbf function that its table row
// points to. A verb left out here would have a row whose factory is never defined.
FVERB_FACTORY(FfIsAnimating)
FVERB_FACTORY(FaEnableGroup)
FVERB_FACTORY(FaShowGroup)
FVERB_FACTORY(FaFollowSpline)
FVERB_FACTORY(FaSetPropMesh)
FVERB_FACTORY(FaPlayAnim)
FVERB_FACTORY(FaSetDefaultAnim)
FVERB_FACTORY(FaSetNodeCounterAsString)
FVERB_FACTORY(FaSetNodeTimerAsString)
FVERB_FACTORY(FfTestInputChannel)
FVERB_FACTORY(FfInputEdge)
FVERB_FACTORY(FaSetSystemControllerPower)
FVERB_FACTORY(FaSetSystemControllerPowerFromInput)
FVERB_FACTORY(FaSetGearboxTorque)
FVERB_FACTORY(FfInTriggerZone)
FVERB_FACTORY(FfCrossedTriggerPlane)
FVERB_FACTORY(FaEnableJoint)
FVERB_FACTORY(FaSwitchOnEffect)
FVERB_FACTORY(FaSwitchOffEffect)
FVERB_FACTORY(FaRestartEffect)
FVERB_FACTORY(FaOffsetEffect)
FVERB_FACTORY(FaSetAudioStreamEmitterVolume)
FVERB_FACTORY(FaSetLightColour)
