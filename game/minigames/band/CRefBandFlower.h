// A spinning flower of the band's stage ("FennBand Flower"): a square of the
// flower's picture, 60 units across times its size, standing at the node
// and turning about its own Z axis by its spin every update. Its kind picks
// the picture: 0 "song_stage_flower2_t", any other "song_stage_flower_t".
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFTextureResource;

class CRefBandFlower : public CFWorldNodeRefPoint {
 public:
  CRefBandFlower();
  /// Leaves the band's flower sets.
  ~CRefBandFlower() override;
  /// The picture of the flower's kind, from any package loaded.
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  /// First pass: the size, the spin and its way taken; polled for Update and the foreground pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// One spin step, then the base step.
  void Update() override;
  /// The square, in the node's placement turned by its spin.
  void Render_Foreground(TFRoomViewInfo* view) override;

  static TBRenderStateBlock ms_xRenderStateBlock;
  float m_fSize = 60.0f;   // units across
  float m_fSpin = 0.02f;   // radians an update, signed by its way
  float m_fAngle = 0.0f;   // radians turned so far
  CFTextureResource* m_pxTexture = nullptr;
  _TBPrimVertex m_axVerts[4]{};
};

CFWorldNode* NodeFactory_CRefBandFlower();
