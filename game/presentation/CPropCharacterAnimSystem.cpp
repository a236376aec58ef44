/*
 * Keeps a table of overlays indexed by id, each backed by an animation tree node or merely marked
 * on. OverlaySingleAnim turns an id into a clip name and hands its checksum to PlayOverlayClip,
 * which attaches and tags a node. Stopping only starts a fade: the overlay stays active until
 * Update sees that its clip is gone or its own fade has reached 0. Update therefore has to run
 * regularly, or finished overlays would still count as on.
 */
#include "game/presentation/CPropCharacterAnimSystem.h"

#include "actor/actorinstance.h"
#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFSystem.h"
#include "game/props/CPropCharacter.h"
#include "kernel/crc.h"

namespace {

struct TOverlayClip {
  EQMVOverlayAnimID id;
  const char* name;
};
// The clips the overlay ids play. The player's two punches on foot, played in turn (5 and 6); the giant form's:
// its punches standing (81 to 83) and moving (84 to 86), its laser moving (35) and standing (36) and its bump (26).
constexpr TOverlayClip kOverlayClips[] = {
    {5, "punchright"},    {6, "punchleft"},
    {11, "sprint"},       {12, "jump"},     {13, "jump"},     {14, "jump"},           {15, "fall"},
    {17, "buttbouncefall"}, {18, "buttbounceland"}, {24, "winchflat"}, {25, "winchend"}, {26, "bump"},
    {35, "runlaser"},     {36, "laser"},    {37, "spinattack"}, {38, "spinattack"},   {73, "leverplatform"},
    {81, "punch1"},       {82, "punch2"},   {83, "punch3"},   {84, "runpunch1"},      {85, "runpunch2"},
    {86, "runpunch3"},    {100, "pullloop"}, {101, "idle1"},  {102, "idle2"},         {103, "idle3"},
};

// Marks the nodes this system made: never called (no reason is asked for), only compared, so that a node the
// tree has since freed or handed to someone else is told apart.
int overlayClipTag(EBAnimTreeCallbackReason, _TBActorInstance*, _TBAnimTreeNode*, void*) { return 0; }

CFAnimTreeActorResource* treeOf(CPropCharacter* c) {
  // The flag stands in for a type check: only an actor resource carrying it is cast to the tree
  // type.
  CFActorResource* a = c ? c->actorResource : nullptr;
  return a && (a->actorFlags & FACTOR_ANIM_TREE) ? static_cast<CFAnimTreeActorResource*>(a) : nullptr;
}

}  // namespace

const char* OverlayAnimName(EQMVOverlayAnimID id) {
  // Several ids may share a clip, as 12, 13 and 14 all give "jump". An id missing from the table,
  // such as 16, gives null and can only be marked on.
  for (const TOverlayClip& c : kOverlayClips)
    if (c.id == id) return c.name;
  return nullptr;
}

bool CPropCharacterAnimSystem::clipRunning(EQMVOverlayAnimID id) const {
  // The slot alone proves nothing, since the tree may have reused the node. The tag shows that an
  // overlay system made it, the user data that it was this one, and the type that it is still an
  // animation.
  const _TBAnimTreeNode* n = overlayNodes[id];
  return n && n->callback == overlayClipTag && n->userData == this && n->type == BANIMTREENODE_ANIMATION;
}

void CPropCharacterAnimSystem::forget(EQMVOverlayAnimID id) {
  active[id] = playing[id] = ownClip[id] = 0;
  overlayNodes[id] = nullptr;
  fadeTime[id] = 0.0f;
}

float CPropCharacterAnimSystem::fadeWeight(EQMVOverlayAnimID id) const {
  // A fade time of 0 means no fade, so the weight is full and the division is avoided. For a fade
  // of 0.5 seconds, 0.2 seconds in, the weight is 1 - 0.4 = 0.6.
  if (fadeTime[id] <= 0.0f) return 1.0f;
  const float w = 1.0f - (CFSystem::timeRunningSeconds - fadeStart[id]) / fadeTime[id];
  return w < 0.0f ? 0.0f : w > 1.0f ? 1.0f : w;
}

float CPropCharacterAnimSystem::OverlayWeight(EQMVOverlayAnimID id) const {
  if (!inRange(id) || !active[id]) return 0.0f;
  return overlayNodes[id] ? overlayNodes[id]->currentWeight : fadeWeight(id);
}

void CPropCharacterAnimSystem::BlendOutPlaying(float seconds) {
  const float time = seconds > 0.0f ? seconds : OVERLAY_MIN_STOP_TIME;
  for (EQMVOverlayAnimID id = 0; id < QMVOVERLAY_COUNT; ++id) {
    if (!active[id]) continue;
    if (overlayNodes[id]) {
      // An overlay already stopped, or already fading below, is passed over, so calling this every
      // frame does not keep restarting the fade.
      if (playing[id]) StopOverlayAnim(id, time);
    } else if (fadeTime[id] <= 0.0f) {
      // Read by the running time, the fade is the same however often the frame's step runs.
      fadeStart[id] = CFSystem::timeRunningSeconds;
      fadeTime[id] = time;
    }
  }
}

float CPropCharacterAnimSystem::OverlayProgress(EQMVOverlayAnimID id) const {
  // The running check comes before the node is read for its position, as the slot may still point
  // at a node that has since changed hands.
  if (!inRange(id) || !ownClip[id] || !clipRunning(id)) return 0.0f;
  const float p = overlayNodes[id]->position;
  return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

void CPropCharacterAnimSystem::Update() {
  ++updates;
  // Two endings are collected here: an own clip whose node is no longer ours, and a nodeless
  // overlay faded to 0. A node the caller put in the slot matches neither and is left alone.
  for (EQMVOverlayAnimID id = 0; id < QMVOVERLAY_COUNT; ++id)
    if ((ownClip[id] && !clipRunning(id)) || (fadeTime[id] > 0.0f && !overlayNodes[id] && fadeWeight(id) <= 0.0f))
      forget(id);
}

_TBAnimTreeNode* CPropCharacterAnimSystem::PlayOverlayClip(EQMVOverlayAnimID id, uint32_t animCrc, float blendIn,
                                                           float blendOut) {
  CFAnimTreeActorResource* tree = treeOf(owner);
  if (!inRange(id) || !tree || !tree->instance || !animCrc) return nullptr;
  // Attached before the old clip is touched, so a failure leaves the current overlay playing as it
  // was.
  _TBAnimTreeNode* node = tree->AttachAnimationNode(firstNode, animCrc, 1.0f, 0.0f, BANIMTREEFLAG_LAYERED, 1);
  if (!node) return nullptr;
  if (ownClip[id] && playing[id] && clipRunning(id)) {
    // The clip it replaces fades out under the new one and goes.
    _TBAnimTreeNode* old = overlayNodes[id];
    // Losing the tag, the old node no longer passes for this system's clip while it fades out.
    old->callback = nullptr;
    old->flags |= BANIMTREEFLAG_TRANSIENT;
    baAnimTreeSetNodeBlend(old, 0.0f, blendIn > 0.0f ? blendIn : OVERLAY_MIN_STOP_TIME, -1.0f, BANIMTREEBLEND_NODE);
  }
  baAnimTreeSetActorNodeBlend(node, tree->instance->nodes, 1.0f, BANIMTREEBLEND_NODE);
  baAnimTreeSetNodeBlend(node, 1.0f, blendIn, 0.0f, BANIMTREEBLEND_NODE);
  baAnimTreeSetNodeBlendOutTime(node, blendOut);
  baAnimTreeSetNodeCallback(node, overlayClipTag, this, 0);
  overlayNodes[id] = node;
  active[id] = playing[id] = ownClip[id] = 1;
  fadeTime[id] = 0.0f;
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
  return node;
}

int CPropCharacterAnimSystem::OverlaySingleAnim(EQMVOverlayAnimID id, float blendIn, float blendOut,
                                                unsigned flags) {
  if (!inRange(id)) return 0;
  const char* name = OverlayAnimName(id);
  const bool played = name && PlayOverlayClip(id, bkStringCRC(name, 0), blendIn, blendOut);
  // Set here too because a failed PlayOverlayClip changes nothing, and an id without a clip must
  // still be marked on.
  active[id] = 1;
  fadeTime[id] = 0.0f;
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
  lastFlags = flags;
  return played ? 1 : 0;
}

void CPropCharacterAnimSystem::OverlaySingleAnimFinalise(EQMVOverlayAnimID id, float blendIn, float blendOut) {
  if (!inRange(id)) return;
  // A node put in the slot by hand is the caller's own.
  if (ownClip[id] && !clipRunning(id)) ownClip[id] = 0;
  // The slot decides: a node in it turns the overlay on, an empty slot turns it off.
  active[id] = overlayNodes[id] ? 1 : 0;
  playing[id] = active[id];
  fadeTime[id] = 0.0f;
  lastOverlay = id;
  lastBlendIn = blendIn;
  lastBlendOut = blendOut;
}

void CPropCharacterAnimSystem::EndOverlay(EQMVOverlayAnimID id, float time) {
  if (!inRange(id)) return;
  // StopOverlayAnim ignores an empty slot, so an overlay only marked on is ended by finalising it,
  // which clears it without a fade.
  if (overlayNodes[id])
    StopOverlayAnim(id, time);
  else
    OverlaySingleAnimFinalise(id, 0.0f, time);
}

void CPropCharacterAnimSystem::StopOverlayAnim(EQMVOverlayAnimID id, float time) {
  if (!inRange(id) || !active[id] || !overlayNodes[id]) return;
  // Only a clip this system played is marked to go after its fade; a caller's node is faded but
  // remains the caller's.
  if (ownClip[id] && clipRunning(id)) overlayNodes[id]->flags |= BANIMTREEFLAG_TRANSIENT;
  baAnimTreeSetNodeBlend(overlayNodes[id], 0.0f, time > 0.0f ? time : OVERLAY_MIN_STOP_TIME, -1.0f, 0x1000);
  // Active stays set, so the overlay still reports its falling weight until Update forgets it.
  playing[id] = 0;
}
