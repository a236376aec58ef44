// The display's view: camera, field of view, clip planes, viewport and clip
// rectangle, object matrix and the three projection modes, folded into the
// matrices the graphics processor is loaded with; projection of points to the
// screen and back, and visibility tests. Matrices are row-major for row
// vectors (p × M), translation in row 3; A then B is A × B.
#pragma once
#include <cstdint>

enum { BDPROJECTION_ORTHO = 0, BDPROJECTION_PERSPECTIVE = 1, BDPROJECTION_SPRITE = 2 };

enum EBViewportRotationOrder {
  BVIEWROTATION_ZYX = 0,
  BVIEWROTATION_YZX = 1,
  BVIEWROTATION_ZXY = 2,
  BVIEWROTATION_XZY = 3,
  BVIEWROTATION_YXZ = 4,
  BVIEWROTATION_XYZ = 5,
};

enum EBScreenToWorldMethod {
  BSCREENTOWORLD_FORWARD = 0,   // the near-plane point moved along the camera's forward axis
  BSCREENTOWORLD_DEPTH = 1,     // the point at view depth near + distance
  BSCREENTOWORLD_DISTANCE = 2,  // the point at near + distance from the camera
};

// Clip flags of bdProjectClipVertices.
enum {
  BDCLIP_LEFT = 1,
  BDCLIP_RIGHT = 2,
  BDCLIP_TOP = 4,
  BDCLIP_BOTTOM = 8,
  BDCLIP_FAR = 16,
  BDCLIP_NEAR = 32,
};

struct _TBViewInfo {
  float position[4];
  float viewRotation[4][4];       // world to camera axes
  float cameraOrientation[4][4];  // its transpose: the camera's axes in world space
  float nearClip, farClip;
  float hFov, vFov;  // radians
  float sinHalfH, sinHalfV, cosHalfH, cosHalfV, tanHalfH, tanHalfV, cotHalfH, cotHalfV;
  float vpWidth, vpHeight, vpHalfWidth, vpHalfHeight, vpCentreX, vpCentreY, vpLeft, vpTop;
  float objectMatrix[4][4];
  float viewMatrix[4][4];
  float viewProjection[4][4];  // view then projection (box tests)
  float objectView[4][4];
  float total[4][4];           // object, view, projection
  float totalToScreen[4][4];   // total then viewport (point projection)
  float viewportMatrix[4][4];  // normalised device coordinates to display pixels
  float ortho[4][4];
  float persp[4][4];
  float (*currentProjection)[4];
  float aspectWidth, aspectHeight, aspect;
  uint32_t projectionMode;
  float depthBias;
  float vpRatioX, vpRatioY, invVpRatioX, invVpRatioY;
  int32_t objectIsIdentity;
  int32_t totalMatrixDirty;
  float viewportScale, viewportScaleCentreX, viewportScaleCentreY;  // the speed-blur zoom (1, 0.5, 0.5)
  int32_t totalToScreenValid, viewProjectionValid;
  float modelView[4][4];
  float normalMatrix[4][4];  // inverse of the model-view
  float modelViewTransposed[4][4];
  float normalMatrixTransposed[4][4];
};

struct _TBProjectionStack {
  uint32_t modes[16];  // 15 used
  int32_t depth;
};

/// A rectangle in display pixels from the top-left corner.
struct _TBViewRect {
  int32_t x, y, width, height;
};

extern _TBViewInfo bViewInfo;
extern _TBProjectionStack genericViewInfo;
/// The transposed matrices handed to GXSetProjection.
extern float hardwareProjectionMatrix[4][4];
extern float spriteHardwareProjectionMatrix[4][4];
/// Environment-map texture slot (0 none, 1-10), set by the actors' environment shader.
extern uint32_t bEnvironmentMapSlot;

/// The view's start-up defaults: 70° × 52.5° field of view, 4:3, camera at the origin, clip planes 10 and 10000.
void bInitViewDefaults();
/// Selects projection mode 0 orthographic, 1 perspective or 2 sprite; with force even when current.
void bdSetProjectionMode(unsigned int mode, int force);
/// Saves the current mode (15 deep) and selects mode.
void bdPushProjectionMode(unsigned int mode);
/// Selects the mode saved by the matching push.
void bdPopProjectionMode();
/// Display pixels from the top-left corner; also sets the clip rectangle to the same.
void bdSetViewport(int x, int y, int width, int height);
/// The scissor, cut to the viewport; a rectangle outside it changes nothing.
void bdSetClipRectangle(int x, int y, int width, int height);
/// The screen's viewport and clip rectangle as last set (display pixels).
void bdGetViewport(_TBViewRect* viewport, _TBViewRect* clip);
/// View-space distances of the near and far planes (usually 20 and 50000).
void bdSetViewClipPlanes(float nearClip, float farClip);
/// Radians; a vertical angle of 0 follows from the aspect ratio.
void bdSetFOV(float horizontal, float vertical);
/// Vertical field of view (radians) for a horizontal one and a size; width 0 uses the aspect ratio.
float bdCalcVerticalFOV(float horizontal, float width, float height);
/// Stores the aspect ratio (usually 4 : 3); recomputes nothing.
void bdSetAspectRatio(int width, int height);
/// Depth offset added to both projections' depth translation (usually 0).
void bdSetZBias(float bias);
/// World position of the camera.
void bdSetViewPosition(float x, float y, float z);
/// The world-to-camera rotation.
void bdSetViewMatrix(const float m[4][4]);
/// Rotation from angles (radians) in one of the six orders.
void bdSetViewOrientation(float x, float y, float z, EBViewportRotationOrder order);
/// Camera at eye looking at target, rolled by roll radians.
void bdSetViewLookAt(const float* eye, const float* target, float roll);
void bdSetViewIdentity();
/// Rebuilds the view from the camera (once per view, by the framework's camera).
void bdSetupView();
/// The world matrix of what is drawn next.
void bdSetObjectMatrix(const float m[4][4]);
void bdSetIdentityObjectMatrix();
void bCalcOrthoProjectionMatrix();
void bCalcPerspProjectionMatrix();
void bCalcSpriteProjectionMatrix();
/// Loads the model-view and normal matrices when they changed (before every draw).
void bCalcTotalMatrix();
/// Loads the inverse model-view into the environment-map texture matrix; 1 when loaded.
int bUpdateEnvironmentMapMatrix();
/// Points of four floats to screen: x, y from the viewport centre (y up), depth 1 near to 0 far, 1/w.
void bdProjectVertices(float* out, const float* in, int count);
/// As bdProjectVertices with clip flags: AND of all points to allFlags, OR to anyFlags.
void bdProjectClipVertices(float* out, const float* in, int count, int* allFlags, int* anyFlags);
/// Points of four floats to view space (z forward positive).
void bdXFormWorldToView(float* out, const float* in, int count);
/// The world point on the near plane under a screen position (from the viewport centre, y up).
void bdScreenToWorldPoint(float x, float y, float* out);
/// A world point distance beyond the near plane under a screen position.
void bdScreenToWorldPointOffset(float x, float y, float distance, float* out, EBScreenToWorldMethod method);
/// Screen width in pixels of size world units at point; returns the depth, 0 outside the clip planes.
float bdWorldToScreenSizeX(const float* point, float size, float* width);
/// As bdWorldToScreenSizeX for both axes.
float bdWorldToScreenSizeXY(const float* point, float sizeX, float sizeY, float* width, float* height);
/// 1 when the sphere (object space) may be visible, 0 when wholly outside a plane.
int bdTestSphereVisibility(float* centre, float radius);
/// Box through matrix: 0 outside, 1 wholly inside, 2 partly inside.
int bdTestBBVisibility(const float matrix[4][4], float x0, float x1, float y0, float y1, float z0, float z1);
/// As above with min and max corners.
int bdTestBBVisibility(const float matrix[4][4], const float* min, const float* max);
/// The corners the box test takes at once: 8 where the processor has AVX, else 4 (1 off x86-64).
int bdBoxTestLanes();
/// The box test on 4 or 8 lanes (8 only where bdBoxTestLanes gives 8, else 4): the same answers either way.
int bdTestBBVisibilityLanes(int lanes, const float matrix[4][4], const float* min, const float* max);

/// What the box test of a matrix sheared in row 1 keeps of the unsheared matrix under one view-projection.
struct TBShearedBoxKept {
  uint64_t version;    // the view-projection's number; 0 keeps nothing
  float planes[4][8];  // each row times the view-projection, as the six clip planes' values (lanes 6 and 7 are 0)
  float reach[4];      // each row's sum of |row| . |view-projection|; NaN where the rows are too large to bound
};
/// bdTestBBVisibility(world, min, max) where world is base with row 1 replaced by the sum a0 * base[0] + base[1] +
/// a2 * base[2] + 0 * base[3], taken in that order, and rows 0, 2 and 3 equal to base's. min and max hold four
/// floats (the fourth unread). A box clear of every plane by more than any rounding of the test is answered from
/// kept, the rest by the test itself; kept belongs to base and must be cleared (version 0) when base changes.
int bdTestBBVisibilitySheared(TBShearedBoxKept* kept, const float base[4][4], float a0, float a2,
                              const float world[4][4], const float* min, const float* max);
/// The calls of bdTestBBVisibilitySheared that the test itself answered, by answer (0 outside, 1 inside, 2 partly).
extern uint64_t bdShearedBoxPaths[3];
