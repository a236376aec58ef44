// The advanced node: the base of every node of types 0 to 13, which move
// through rooms and are drawn. It reads draw layers per render pass, a
// distance limit, a lighting mask and a render-state block from its record;
// integrates its motion after the update (PostUpdate), commits the next
// transform at the end of the frame, and answers the visibility test that
// admits it to the frame's visible list.
#pragma once
#include <cstdint>

#include "world/CFWorldNode.h"

class CFActorResource;
class CFFrustum;
class CFWorldNodePortal;
class CFWorldNodeRoom;
struct TFRoomViewInfo;

// A transform's teleported flag: the next end-of-update commit only clears it.
constexpr uint32_t FTRANSFORM_TELEPORTED = 0x08000000u;
// The transform's per-frame offset and spin are added by PostUpdate.
constexpr uint32_t FTRANSFORM_PERFRAMEMOTION = 0x20000000u;
// The transform is moved from outside: PostUpdate leaves it alone.
constexpr uint32_t FTRANSFORM_DRIVEN = 0x00400000u;

/// The render passes, in the order of the draw layers and of a node's visible-list elements.
enum EFRenderPass : int8_t {
  FRENDERPASS_BACKGROUND = 0,
  FRENDERPASS_MIDGROUND = 1,
  FRENDERPASS_FOREGROUND = 2,
  FRENDERPASS_EXTRA = 3,
};
constexpr int FRENDERPASS_COUNT = 4;

class CFWorldNodeAdvanced : public CFWorldNode {
 public:
  /// Default layers -64, 0, 64, 96; sets the movable flag (the record may still make the node static).
  CFWorldNodeAdvanced(EFWorldNodeType type, EFWorldNodeSubType subType);

  /// The node record, then the draw layers, masks, distance limit, render-state block and current-room flag.
  void ParseNode(CFMode_World* world) override;
  /// The node's copy, then the layers, camera and maximum distances and lighting mask (the viewport mask stays -1).
  void fReplicateNodeData(CFWorldNode* copy) override;

  /// Into room through portal: a passing portal carries the node (without interpolation), and the node moves
  /// under the room (a simulation object under the room's simulation parent).
  virtual void MoveThroughPortal(CFWorldNodePortal* portal, CFWorldNodeRoom* room);
  /// Integrates velocity, acceleration, per-frame offset and spin into the next transform.
  virtual void PostUpdate();
  virtual void PreRender() {}
  /// The actor a prop or simulation object draws, which the world prepares before the draw; null here.
  virtual CFActorResource* ActorResource() { return nullptr; }
  virtual void Render_Background(TFRoomViewInfo*) {}
  virtual void Render_Midground(TFRoomViewInfo*) {}
  virtual void Render_Foreground(TFRoomViewInfo*) {}
  virtual void Render_Extra(TFRoomViewInfo*) {}
  /// 1 when the node is in the frustum (and, through a single-path view, its portal's); sets the viewport bit.
  virtual int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view);

  /// The end-of-frame commit: a teleported node only loses the mark, any other takes its next transform
  /// (through the portals of its room when both it and the world check portals).
  void fDoEndUpdate();
  /// The move from the current to the next position against the portals of the node's room; with commit the
  /// next transform becomes current before the node moves into the room it entered.
  void CheckPortals(int commit);
  /// True when the node's room, the world and the node check portals, unless its attachment's target is its
  /// parent and checks portals (the parent carries it).
  bool fChecksPortals() const;

  int8_t drawLayers[FRENDERPASS_COUNT] = {-64, 0, 64, 96};
  float maxDistanceSquared = 0.0f;  // 0: no limit
  uint32_t lightingMask = 0;
};
