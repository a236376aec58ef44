/*
 * Puts a loaded image over the whole screen behind the world. The node is its own resource client:
 * ParseNode gives it the CRC and deploy location, RegisterResourceClients passes the node itself
 * to the resource handler, and Render_Background draws once splash is set. Until then the pass
 * draws nothing.
 */
#include "nodes/CFWorldNodeSplashScreen.h"

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"
#include "nodes/fNodeDrawing.h"
#include "world/CFMode_World.h"

CFWorldNodeSplashScreen::CFWorldNodeSplashScreen()
    : CFWorldNodeAdvanced(FNODETYPE_SKYBOX, 1), CFSplashResource(0, "dummy") {
  pollingFlags = (pollingFlags & ~FPOLL_TESTVISIBILITY) | FPOLL_BACKGROUND | FPOLL_VISIBLE;
}

void CFWorldNodeSplashScreen::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  SetClientCRC(nameCrc);
  // Set after the name's CRC, so the one in the record comes last. The record holds the CRC before
  // the deploy location, and the two reads must keep that order.
  SetClientCRC(world->fGetNextHex8(0));
  deployLocation = static_cast<EFDeployLocation>(world->fGetNextInt());
}

void CFWorldNodeSplashScreen::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                      unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  fRegisterResourceClientEx(this, world, packageA, packageB, deployLocation, 0);
}

void CFWorldNodeSplashScreen::UnregisterResourceClients() {
  if (IsRegistered()) feResourceHandler->UnregisterClient(this);
}

void CFWorldNodeSplashScreen::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeAdvanced::fReplicateNodeData(copy);
  auto* to = static_cast<CFWorldNodeSplashScreen*>(copy);
  to->SetClientCRC(nameCrc);
  to->deployLocation = deployLocation;
}

void CFWorldNodeSplashScreen::Render_Background(TFRoomViewInfo*) {
  if (!splash) return;
  bdDrawSplash(splash, -1, -1, 1);
  // The display draws no splash of its own: the image goes up as a texture over the whole screen.
  if (!fApplyNodeRenderStates(this)) {
    // Depth is neither tested nor written, so the image covers what is there and hides nothing
    // drawn later.
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  }
  // Half extents about a centred origin: 640 by 448 gives x from -320 to 320 and y from -224 to
  // 224.
  const float hx = 0.5f * float(feSystem ? feSystem->width : 640), hy = 0.5f * float(feSystem ? feSystem->height : 448);
  bdSetProjectionMode(0, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, splash);
  _TBPrimVertex quad[4] = {
      {-hx, hy, 0, 0, 0, 0, 255, 255, 255, 127, 0, 0},
      {-hx, -hy, 0, 0, 0, 0, 255, 255, 255, 127, 0, 1},
      {hx, hy, 0, 0, 0, 0, 255, 255, 255, 127, 1, 0},
      {hx, -hy, 0, 0, 0, 0, 255, 255, 255, 127, 1, 1},
  };
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
}

CFWorldNode* NodeFactory_CFWorldNodeSplashScreen() { return bkNew(0x100D) CFWorldNodeSplashScreen(); }
