/*
 * Draws a large textured cube centred on the camera, then sun, glare and lens sprites placed from
 * one projected sun point. ParseNode reads the record and builds the cube's vertex buffer from it,
 * so colour and texture range stay baked in until SetupBoxVerts runs again. Load fills in the
 * texture pointers by CRC and Unload clears them; a face without a texture is skipped.
 * Render_Background needs a camera, the buffer and at least one face texture. Render_Foreground
 * works out the sun's direction afresh on each call and needs a camera and a flag for the sun,
 * glare or lens.
 */
#include "nodes/CFWorldNodeSkyBox.h"

#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "nodes/fNodeDrawing.h"
#include "world/CFMode_World.h"

namespace {
// Unit-cube corners of each face, in the order its triangle strip takes them.
constexpr float boxFaceAxes[FSKYBOX_FACES][4][3] = {
    {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},      // top
    {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}},  // bottom
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}},  // -x
    {{1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {1, -1, -1}},      // +x
    {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},      // +z
    {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},  // -z
};

constexpr TFLensElement defaultLensElements[] = {
    {30.0f, 1.5f, 0, 127, 127, 127},  {60.0f, 1.2f, 1, 127, 127, 127},  {50.0f, 0.5f, 2, 127, 127, 127},
    {40.0f, 0.4f, 3, 127, 127, 127},  {70.0f, -0.7f, 0, 127, 127, 127}, {90.0f, -1.0f, 1, 127, 127, 127},
    {40.0f, -1.3f, 2, 127, 127, 127},
};

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 0.017453292f;  // radians per degree

// Reads three colour bytes and takes alpha separately, so a three-byte array such as kWhite is
// enough.
void setCorner(_TBPrimVertex& v, float x, float y, float z, const uint8_t* colour, uint8_t alpha, float u, float t) {
  v = _TBPrimVertex{x, y, z, 0.0f, 0.0f, 0.0f, colour[0], colour[1], colour[2], alpha, u, t};
}
}  // namespace

// One index picks the entry here, in boxFaceAxes and in faceTextures, and the mask bit in
// Render_Background, so reordering one means reordering them together.
const float faceNormals[FSKYBOX_FACES][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// lensElements points at a static table that the node does not own, so the destructor leaves it
// alone.
CFWorldNodeSkyBox::CFWorldNodeSkyBox()
    : CFWorldNodeAdvanced(FNODETYPE_SKYBOX, 0),
      lensElements(defaultLensElements),
      lensElementCount(int32_t(sizeof defaultLensElements / sizeof defaultLensElements[0])) {
  CFResourceClient::type = FRESCLIENT_SKYBOX;
  pollingFlags = (pollingFlags & ~FPOLL_TESTVISIBILITY) | FPOLL_BACKGROUND | FPOLL_VISIBLE;
}

CFWorldNodeSkyBox::~CFWorldNodeSkyBox() {
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
}

void CFWorldNodeSkyBox::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  // Takes one integer from the record whatever its value and looks at its lowest bit alone. It
  // sets flags but does not clear them.
  auto bit = [&](uint32_t flag) {
    if (world->fGetNextInt() & 1) skyFlags |= flag;
  };
  sideTopV = world->fGetNextFloat();
  sideBottomV = world->fGetNextFloat();
  rotationPeriod = world->fGetNextFloat();
  for (uint8_t& c : boxColour) c = world->fGetNextIntOf<uint8_t>();
  bit(FSKY_SUN);
  sunSize = world->fGetNextFloat();
  bit(FSKY_SUNYAWFOLLOWSNODE);
  sunYaw = world->fGetNextFloat();
  sunPitch = world->fGetNextFloat();
  bit(FSKY_GLARE);
  for (uint8_t& c : glareColour) c = world->fGetNextIntOf<uint8_t>();
  bit(FSKY_LENS);
  deployLocation = static_cast<EFDeployLocation>(world->fGetNextInt());
  // A CRC of 0 means no texture: Load then leaves that pointer null.
  for (uint32_t& crc : faceCrcs) crc = world->fGetNextHex8(0);
  sunCrc = world->fGetNextHex8(0);
  lensCrc = world->fGetNextHex8(0);
  SetClientCRC(nameCrc);
  // FSKY_SUNYAWFOLLOWSNODE alone is enough to turn the foreground pass on, although
  // Render_Foreground then returns without drawing.
  if (skyFlags) SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  // Comes last because the vertices copy boxColour, sideTopV and sideBottomV, which must have been
  // read by then.
  SetupBoxVerts();
}

void CFWorldNodeSkyBox::SetupBoxVerts() {
  // Gives back the buffer of an earlier call, so the box can be rebuilt after its colour or
  // texture range changes.
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
  if (!bdVertexBufferCreate(&vertexBuffer, 4 * FSKYBOX_FACES, 0, 0x10, 1) || !vertexBuffer) {
    vertexBuffer = nullptr;
    return;
  }
  auto* v = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!v) {
    // A box that cannot be filled is not drawn at all.
    bdVertexBufferDestroy(vertexBuffer);
    vertexBuffer = nullptr;
    return;
  }
  // The bottom strip steps along z before x, so the grid used for the top would swap its axes.
  // Here u follows x, and t runs from 1 at z = -1 to 0 at z = 1.
  static constexpr float kBottomUV[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < FSKYBOX_FACES; ++i) {
    for (int c = 0; c < 4; ++c) {
      float u = float(c % 2), t = float(c / 2);
      if (i == 1) {
        u = kBottomUV[c][0];
        t = kBottomUV[c][1];
      } else if (i >= 2) {
        // The first two corners of a side face are its upper ones (y = 1) in boxFaceAxes, so they
        // take the top value and the other two the bottom value.
        t = c < 2 ? sideTopV : sideBottomV;
      }
      const float* p = boxFaceAxes[i][c];
      // Face i fills vertices 4i to 4i + 3, so face 2 starts at vertex 8; the draw call in
      // Render_Background relies on this layout.
      setCorner(v[4 * i + c], p[0] * SKYBOX_SCALE, p[1] * SKYBOX_SCALE, p[2] * SKYBOX_SCALE, boxColour, boxColour[3],
                u, t);
    }
  }
  bdVertexBufferUnlock(vertexBuffer);
}

void CFWorldNodeSkyBox::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  // Uses the deployLocation read from the record, so ParseNode has to run before registration.
  fRegisterResourceClientEx(this, world, packageA, packageB, deployLocation, 0);
}

void CFWorldNodeSkyBox::UnregisterResourceClients() {
  if (IsRegistered()) feResourceHandler->UnregisterClient(this);
}

int CFWorldNodeSkyBox::Load(_TBPackageIndex* package) {
  CFResourceClient::Load(package);
  for (int i = 0; i < FSKYBOX_FACES; ++i)
    if (faceCrcs[i]) faceTextures[i] = fFindNodeTexture(package, faceCrcs[i]);
  if (sunCrc) sunTexture = fFindNodeTexture(package, sunCrc);
  if (lensCrc) lensTexture = fFindNodeTexture(package, lensCrc);
  return 1;
}

// The pointers are dropped without being released. With the mask then empty, Render_Background
// draws nothing until the next Load.
void CFWorldNodeSkyBox::Unload() {
  for (_TBTexture*& t : faceTextures) t = nullptr;
  sunTexture = lensTexture = nullptr;
  CFResourceClient::Unload();
}

float CFWorldNodeSkyBox::GetSunVisibilityFactor() { return 1.0f; }

void CFWorldNodeSkyBox::Render_Background(TFRoomViewInfo*) {
  unsigned mask = 0;
  for (int i = 0; i < FSKYBOX_FACES; ++i)
    if (faceTextures[i]) mask |= 1u << i;
  const CFTransform* camera = fCurrentCameraPlacement();
  if (!mask || !camera || !vertexBuffer) return;
  float m[4][4];
  // Moving the box with the camera keeps its walls SKYBOX_SCALE units away, so the sky shows no
  // parallax as the camera travels.
  bmVanillaMatTranslate(m, camera->position[0], camera->position[1], camera->position[2]);
  CFMode_World* world = World();
  if (rotationPeriod != 0.0f) {
    const float t = world ? world->timeInMode : 0.0f;
    // One turn takes 60 × rotationPeriod units of timeInMode: with a period of 10, the box is back
    // where it began at 600. The test above keeps a period of 0 from dividing by zero.
    bmVanillaMatCombineYRotation(m, 2.0f * kPi * t / (60.0f * rotationPeriod));
  }
  bdSetObjectMatrix(m);
  // The view looks down its -z: minus the third column of box-to-view is the viewing direction in box axes.
  float w[4][4];
  bmGCMatMultiply44(w, bViewInfo.viewMatrix, m);
  const float d[3] = {-w[0][2], -w[1][2], -w[2][2]};
  for (int i = 0; i < FSKYBOX_FACES; ++i) {
    const float* n = faceNormals[i];
    // Drops faces whose outward normal points against the viewing direction. Looking along +z
    // gives -1 for the -z face, which goes, and 0 for the four faces beside the view, which stay.
    if (n[0] * d[0] + n[1] * d[1] + n[2] * d[2] < 0.0f) mask &= ~(1u << i);
  }
  if (!mask) return;
  // Render states of the node's own take precedence; these defaults apply when there are none.
  // With depth writes off, the box leaves no depth that could hide things drawn after it.
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_FOG, 0, 0);
  }
  for (int i = 0; i < FSKYBOX_FACES; ++i) {
    if (!(mask & (1u << i))) continue;
    bdSetTexture(0, faceTextures[i]);
    bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, vertexBuffer, 4 * i, 4);
  }
  const CFDisplayContext* context = world ? world->displayContext : nullptr;
  // Puts fog back to what the display context asks for, since the defaults above switch it off.
  // Without a world or context it ends up off.
  bdSetRenderState(BDRENDERSTATE_FOG, context && (context->flags & FDISPLAY_FOG) ? 1 : 0, 0);
}

void CFWorldNodeSkyBox::Render_Foreground(TFRoomViewInfo*) {
  const CFTransform* camera = fCurrentCameraPlacement();
  if (!camera) return;
  const float f = GetSunVisibilityFactor();
  if (!(skyFlags & (FSKY_SUN | FSKY_LENS | FSKY_GLARE))) return;
  const float* p = camera->position;
  if ((skyFlags & FSKY_SUNYAWFOLLOWSNODE) && currentTransform) {
    // Camera minus node, because the direction turned below starts as -z. With the node at z = -50
    // and the camera at the origin, dz is 50 and the yaw 0, so the sun stands over the node. The
    // result replaces the parsed sunYaw.
    const float dx = p[0] - currentTransform->position[0], dz = p[2] - currentTransform->position[2];
    sunYaw = 57.29578f * std::atan2(dx, dz);
  }
  float r[4][4];
  bmVanillaMatYXRotation(r, sunPitch * kDegrees, sunYaw * kDegrees);
  const float ahead[4] = {0.0f, 0.0f, -1.0f, 1.0f};
  float s[4];
  bmGCMatMultiplyVector2(s, r, ahead);
  // A point 100 units from the camera in the sun's direction. It moves with the camera, so only
  // turning the view shifts the sun on the screen.
  const float q[4] = {p[0] + 100.0f * s[0], p[1] + 100.0f * s[1], p[2] + 100.0f * s[2], 1.0f};
  bdSetIdentityObjectMatrix();
  float screen[4];
  bdProjectVertices(screen, q, 1);
  const float x = screen[0], y = screen[1], z = screen[2];
  const int32_t xres = feSystem ? feSystem->width : 640, yres = feSystem ? feSystem->height : 448;
  // Screen positions count from the centre, so at 640 wide the edge is at 320, yet x passes up to
  // 665 with the default sunSize of 25. A sun just off the screen can therefore still cast glare
  // and reflections.
  if (z > 1.0f || z < 0.0f || std::fabs(x) > float(xres) + sunSize || std::fabs(y) > float(yres) + sunSize) return;
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  }
  const float v = x * x + y * y;
  // Falls in a straight line with the sun's distance from the centre. At 640 x 448 it is f in the
  // centre, about half of that 181 pixels out, and 0 at about 363.
  const float g = f * (1.0f - 3.0f * fApproxSqrt(v) / float(xres + yres));
  if ((skyFlags & FSKY_GLARE) && g > 0.0f) {
    // Fits a byte as long as GetSunVisibilityFactor returns no more than 1. A strength of 0.5 with
    // the default 127 gives 63.
    const auto alpha = static_cast<uint8_t>(int32_t(g * float(glareColour[3])));
    const float hx = 0.5f * float(xres), hy = 0.5f * float(yres);
    // The glare covers the whole screen whatever the depth there, so the sun and lens steps set
    // their own compare again.
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetProjectionMode(0, 0);
    bdSetTexture(0, nullptr);
    _TBPrimVertex quad[4];
    setCorner(quad[0], -hx, -hy, 0, glareColour, alpha, 0, 0);
    setCorner(quad[1], -hx, hy, 0, glareColour, alpha, 0, 0);
    setCorner(quad[2], hx, -hy, 0, glareColour, alpha, 0, 0);
    setCorner(quad[3], hx, hy, 0, glareColour, alpha, 0, 0);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
  }
  if (skyFlags & FSKY_SUN) {
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetProjectionMode(0, 0);
    bdSetTexture(0, sunTexture);
    _TBPrimVertex quad[4];
    // At depth 1 with a less-or-equal compare, the sun is hidden by whatever has already written a
    // smaller depth. Its alpha is fixed and ignores the visibility factor.
    setCorner(quad[0], x - sunSize, y - sunSize, 1, kWhite, 127, 0, 0);
    setCorner(quad[1], x - sunSize, y + sunSize, 1, kWhite, 127, 0, 1);
    setCorner(quad[2], x + sunSize, y - sunSize, 1, kWhite, 127, 1, 0);
    setCorner(quad[3], x + sunSize, y + sunSize, 1, kWhite, 127, 1, 1);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
  }
  // Falls with the square of the distance, so reflections hold their strength near the centre and
  // then fade quickly, reaching 0 at about 349 pixels for 640 x 448.
  const float k = f * (1.0f - 5.0f * v / float(xres * xres + yres * yres));
  if (!(skyFlags & FSKY_LENS) || k <= 0.0f) return;
  const auto a = static_cast<uint8_t>(int32_t(127.99f * k));
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetProjectionMode(0, 0);
  bdSetTexture(0, lensTexture);
  CFMode_World* world = World();
  // The world's shared buffer comes first if it has room set aside, then the system's. With
  // neither, or when the lock fails, the reflections are left out, but glare and sun have been
  // drawn by then.
  CFSharedVertexBuffer* shared = world && world->vertices3D.capacity > 0 ? &world->vertices3D
                                 : feSystem                              ? &feSystem->vertices3D
                                                                         : nullptr;
  const int count = 4 * lensElementCount;
  auto* out = shared ? static_cast<_TBPrimVertex*>(shared->Lock(nullptr, count)) : nullptr;
  if (!out) return;
  for (int i = 0; i < lensElementCount; ++i) {
    const TFLensElement& e = lensElements[i];
    const float cx = x * e.positionFactor, cy = y * e.positionFactor;
    const uint8_t colour[3] = {e.red, e.green, e.blue};
    // Bit 0 of the cell picks the column and bit 1 the row: cell 1 starts at (0.5, 0) and cell 2
    // at (0, 0.5).
    const float u = 0.5f * float(e.atlasCell & 1), t = 0.5f * float((e.atlasCell >> 1) & 1);
    const auto alpha = static_cast<uint8_t>(a / 2);
    // The corners go round the edge of the sprite, as a quad list takes them, not in the zigzag
    // order of the strips above.
    setCorner(out[4 * i + 0], cx - e.size, cy - e.size, 0, colour, alpha, u, t);
    setCorner(out[4 * i + 1], cx - e.size, cy + e.size, 0, colour, alpha, u, t + 0.5f);
    setCorner(out[4 * i + 2], cx + e.size, cy + e.size, 0, colour, alpha, u + 0.5f, t + 0.5f);
    setCorner(out[4 * i + 3], cx + e.size, cy - e.size, 0, colour, alpha, u + 0.5f, t);
  }
  static char label[] = "sky box lens reflections";
  shared->UnlockAndDraw(count, BDPRIMTYPE_QUADLIST_ORDERED, label);
}

CFWorldNode* NodeFactory_CFWorldNodeSkyBox() { return bkNew(0x100D) CFWorldNodeSkyBox(); }
