// A textured tunnel around the camera as it travels along a spline: a ring
// of equal sections laid ahead of the camera and recycled to the far end as
// the camera passes them, so the tunnel seems endless. Two texture layers
// share the geometry, each spinning and scrolling by its texture matrix; the
// player's stick tints them, with a flash on each change between the tinted
// and the plain look; ribbons (wisps) spiral along the wall, fogged into the
// distance. Only one tube exists at a time (g_pxSplineTube).
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeEffect.h"

class CSplineBase;
class CFxSplineTube;
struct TECSplineTubeEffectParameters;

inline constexpr int SPLINE_TUBE_EFFECT_R = 127;
inline constexpr int SPLINE_TUBE_EFFECT_G = 127;
inline constexpr int SPLINE_TUBE_EFFECT_B = 127;
inline constexpr int SPLINE_TUBE_EFFECT_A = 127;
inline constexpr int TUBE_SPLINE_NUM_ITERATIONS = 3;
inline constexpr float SPLINE_TUBE_EFFECT_TANGENT_OFFSET = 50.0f;
inline constexpr float SPLINE_TUBE_EFFECT_TWIST_FAC = 0.001f;
inline constexpr float SPLINE_TUBE_EFFECT_ELLIPSE_FREQUENCY_1 = 0.001f;
inline constexpr float SPLINE_TUBE_EFFECT_ELLIPSE_FREQUENCY_2 = 0.001f;
inline constexpr float SPLINE_TUBE_EFFECT_ELLIPSE_AMPLITUDE = 0.25f;
inline constexpr float SPLINE_TUBE_EFFECT_ELLIPSE_PHASE = 3.14159265f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_DEAD_ZONE = 0.5f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_MAX_ANGLE_SPEED = 0.1f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_ANGLE_OFFSET = -3.14159265f / 2.0f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_STICK_DEAD_THRESHOLD = 0.1f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_FLASH_SPEED = 5.0f;
inline constexpr float SPLINE_TUBE_EFFECT_HUE_SHIFT_FLASH_ALPHA = 127.0f;
inline constexpr float SPLINE_TUBE_EFFECT_TEXTURE_SPIN_FAC = 0.005f;
inline constexpr float SPLINE_TUBE_EFFECT_TEXTURE_SCROLL_FAC = 50.0f;
inline constexpr float SPLINE_TUBE_EFFECT_MAX_ALPHA_DIST = 100.0f;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS = 100;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_SECTION_LENGTH = 50.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_RESTART_INIT = 1000.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_RESTART_RANGE = 2000.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_RESTART_MIN = 0.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_TEXTURE_SCROLL_FAC = 0.01f;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_A = 70;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_A_FADE = 0.05f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_A_AMP = 0.5f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_A_FREQ_MIN = 0.1f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_A_FREQ_MAX = 0.5f;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_R = 127;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_G = 127;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_B = 127;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_V_FAC = 0.0002f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_RANDOM_ANGLE_NOISE_FREQ = 0.001f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_RANDOM_ANGLE = 0.25f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_WIDTH = 200.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_WIDTH_FREQ = 0.001f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_WIDTH_AMP = 0.5f;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_FOG_R = 0;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_FOG_G = 0;
inline constexpr int SPLINE_TUBE_EFFECT_WISP_FOG_B = 0;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_FOG_NEAR = 1000.0f;
inline constexpr float SPLINE_TUBE_EFFECT_WISP_FOG_FAR_FAC = 0.8f;
/// The most vertices the tube's buffer holds (both layers); larger counts are cut down, logged.
inline constexpr int SPLINE_TUBE_EFFECT_MAX_VERTICES = 65536;

/// One ring step of the tube.
class CFxSplineTubeSection {
 public:
  /// Builds the section on S from distance start: its front ring, and its back ring (previous's front ring).
  void InitVerts(int sides, float length, float start, CSplineBase* spline, CFxSplineTube* tube,
                 CFxSplineTubeSection* previous);
  /// Writes the section's 2 × sides + 4 vertices into layer 1's half of the tube's buffer.
  void InitVertsOneBuffer(int sides, float length, CFxSplineTube* tube, CFxSplineTubeSection* previous,
                          float* radii, unsigned int* colour, float matrix[4][4]);
  /// The colours and the distance fade of the section's rings in both layers.
  void UpdateVertAlpha(float travelled, float length, float opaqueDistance, int sides, int sectionCount,
                       float transparency, _TBPrimVertex* vertices);

  float endDistance = 0.0f;         // along its own spline, of the front ring
  float cumulativeDistance = 0.0f;  // along the whole path, of the front ring
  CSplineBase* spline = nullptr;
  float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  int32_t firstVertex = 0;
};

/// One ribbon along the tube's wall.
class CFxSplineWisp {
 public:
  ~CFxSplineWisp();
  /// The colours and texture coordinates of every pair; positions come later.
  void FirstInitVerts();
  /// Appends count sections of step along the spline, radius from it.
  void InitVertsOneBuffer(int count, float step, float radius);

  float startDistance = 0.0f;
  float endDistance = 0.0f;
  int32_t capacity = SPLINE_TUBE_EFFECT_WISP_MAX_NUM_SECTIONS;
  int32_t active = 0;
  float lastPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float lastDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float splineDistance = 0.0f;
  float lastCumulativeDistance = 0.0f;
  int32_t sectionsUsed = 0;
  float rollAngle = 0.0f;
  CSplineBase* spline = nullptr;
  float restartDistance = 0.0f;
  float widthPhase = 0.0f;
  _TBVertexBuffer* vertexBuffer = nullptr;

  static float s_fLastStartAng;
};

class CFxSplineTube : public CFWorldNodeEffect {
 public:
  CFxSplineTube();
  ~CFxSplineTube() override;
  /// Drawn in foreground layer -12; on the last pass the sections, wisps and buffers are made and the tube
  /// laid. Every pass sets the skip flag.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Alpha, tint and texture motion; then the camera's distance, recycling, vertex alphas and the wisps.
  void Update() override;
  /// Eleven words at the save cursor: the camera's bookkeeping, the look, the alpha, the head and the spline.
  int UserFunction1(void* data) override;
  /// Reads them back and lays the tube afresh there.
  int UserFunction2(void* data) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  void RenderWisps();

  /// "SetSplineTubeEffectAlpha": towards alpha over time seconds, at once for 0.
  void SetAlpha(float alpha, float time);
  /// "SetSplineTubeEffectTexture": the layers' texture numbers (0 off, 1 to 5, larger counting as 5).
  void SetTextures(unsigned char first, unsigned char second);

  const TECSplineTubeEffectParameters& Values() const;
  /// The vertex buffer's data while locked.
  _TBPrimVertex* Vertices() const { return lockedVertices; }

  int32_t head = 0;
  int32_t sectionCount = 0;
  int32_t sides = 0;
  CSplineBase* currentSpline = nullptr;
  int32_t skip = 0;
  float spinOffset[2] = {};
  float spinRate[2] = {};
  float scrollOffset[2] = {};
  float scrollRate[2] = {};
  float colour1[3] = {0.0f, 1.0f, 1.0f};  // hue, saturation, value
  float colour2[3] = {0.0f, 1.0f, 1.0f};
  int32_t vertexCountPerLayer = 0;
  float flash = 0.0f;
  float stickIdleTime = 3.4028235e38f;
  float wispScrollRate = 1.0f;
  float wispScroll = 0.0f;
  float alpha = 1.0f;
  float targetAlpha = 1.0f;
  float alphaSpeed = 0.0f;
  int32_t layer1Texture = 0;
  int32_t layer2Texture = 1;
  float baseDistance = 0.0f;
  float splineParameter = 0.0f;
  float travelled = 0.0f;
  _TBVertexBuffer* vertexBuffer = nullptr;
  _TBPrimVertex* lockedVertices = nullptr;
  CFxSplineTubeSection* sections = nullptr;
  float (*ring)[4] = nullptr;
  CFxSplineWisp* wisps = nullptr;
  int32_t wispCount = 0;
  int32_t activeWispsAtLastDraw = 0;

 private:
  /// Builds every section from start on spline, section 0 at the cumulative distance already set.
  void LaySections(float start, CSplineBase* spline);
  /// Every wisp ends and waits from the travelled distance on.
  void ResetWisps();
  void StartWisp();
  void ReleaseStorage();
  /// The camera's stick: the player's controller, else port 0's.
  bool StickOf(float* angle, float* strength) const;
  /// Whether a section lies on spline.
  bool SectionOn(const CSplineBase* spline) const;
};

/// The one tube, or null.
extern CFxSplineTube* g_pxSplineTube;

/// The node as a spline tube, else null.
CFxSplineTube* gSplineTubeOf(CFWorldNode* node);

/// A step of length s from distance d on spline (clamped at its ends): the point into out, its distance back.
float gSplineTubeStep(CSplineBase* spline, float* out, float s, float d);
/// The spline a manager's spline continues onto (itself when it names none), or null for any other spline.
CSplineBase* gSplineTubeNextSpline(CSplineBase* spline);

CFWorldNode* NodeFactory_CFxSplineTube();
