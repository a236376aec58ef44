/*
 * Bends a menu label's glyphs along an arc. The constructor registers a static callback with the
 * label as its data, and the callback hands the laid-out glyphs to the instance, which rewrites
 * their corners in place. Radius and centre angle come from the class settings fetched in the
 * first fixup pass, with built-in values when there are none.
 */
#include "game/hud/frontend/COverlayFrontEndBubbleLabel.h"

#include <cmath>

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"

float COverlayFrontEndBubbleLabel::fAngleMulStatic = 0.01f;
float COverlayFrontEndBubbleLabel::fMaxAngle = 3.5f;
float COverlayFrontEndBubbleLabel::fTextHeight = 15.0f;
int COverlayFrontEndBubbleLabel::g_boSquareLetters = 0;

CFWorldNode* NodeFactory_COverlayFrontEndBubbleLabel() { return gNodeFactory<COverlayFrontEndBubbleLabel>(); }

COverlayFrontEndBubbleLabel::COverlayFrontEndBubbleLabel() {
  glyphCallback = PostProcessGlyphsCallback;
  glyphCallbackData = this;
}

COverlayFrontEndBubbleLabel::~COverlayFrontEndBubbleLabel() = default;

void COverlayFrontEndBubbleLabel::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != 0) return;
  shadowOffset = scaleX = scaleY = 1.0f;
  m_pxParameters = static_cast<TECOverlayFrontEndBubbleLabelParameters*>(
      fFrontEndClassSettings(entityClass, FENTCLASS_OVERLAYFRONTENDBUBBLELABEL));
}

void COverlayFrontEndBubbleLabel::PreShutdown(int pass) { CFWorldNode::PreShutdown(pass); }

void COverlayFrontEndBubbleLabel::PostProcessGlyphsCallback(CFWorldNodeStringOverlay* overlay, void*,
                                                            _TFGlyphPosColour* glyphs, int count) {
  // The cast holds because the constructor registers this function on a label of this class.
  if (overlay) static_cast<COverlayFrontEndBubbleLabel*>(overlay)->PostProcessGlyphs(glyphs, count);
}

void COverlayFrontEndBubbleLabel::PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count) {
  if (!glyphs || count <= 0) return;
  const float centreDegrees = m_pxParameters ? m_pxParameters->centreAngleDegrees : 225.0f;
  const float r = m_pxParameters ? m_pxParameters->radius : 25.0f;
  const float h = fTextHeight;
  float k = fAngleMulStatic;
  if (scaleX != 0.0f) k = fAngleMulStatic / scaleX;
  float w = 0.0f;
  for (int i = 0; i < count; ++i) w += glyphs[i].x[1] - glyphs[i].x[0];
  // Caps the whole arc: at scale 1 a label 400 units wide would span 4 radians, so k drops from
  // 0.01 to 3.5 / 400 = 0.00875.
  if (w != 0.0f && k > fMaxAngle / w) k = fMaxAngle / w;
  const TFGlyphRecord* rec = records();
  const bool recordsMatch = rec && count <= recordCount;
  // Half the arc lies on each side of the centre: with w 100, k 0.01 and 225 degrees, theta runs
  // from -3.427 to -4.427.
  float theta = w * k / 2.0f - centreDegrees * 3.14159265f / 180.0f;
  for (int i = 0; i < count; ++i) {
    _TFGlyphPosColour& g = glyphs[i];
    // Needs the flat width, so it must come before the corners are overwritten.
    const float a = k * (g.x[1] - g.x[0]);
    const float s0 = std::sin(theta), c0 = std::cos(theta);
    const float s1 = std::sin(theta - a), c1 = std::cos(theta - a);
    g.x[0] = r * s0, g.y[0] = r * c0;
    g.x[1] = r * s1, g.y[1] = r * c1;
    g.x[2] = (r + h) * s0, g.y[2] = (r + h) * c0;
    g.x[3] = (r + h) * s1, g.y[3] = (r + h) * c1;
    const bool button = recordsMatch && (rec[i].glyphFlags & FGLYPH_IMAGE);
    if (g_boSquareLetters || button) {
      // Keeps the bent quad's centre but rebuilds it as a square of side h: d is half a side along
      // the radius, p half a side across it.
      const float cx = (g.x[0] + g.x[1] + g.x[2] + g.x[3]) / 4.0f;
      const float cy = (g.y[0] + g.y[1] + g.y[2] + g.y[3]) / 4.0f;
      const float phi = theta - a / 2.0f;
      const float dx = std::sin(phi) * h / 2.0f, dy = std::cos(phi) * h / 2.0f;
      const float px = std::cos(phi) * h / 2.0f, py = -std::sin(phi) * h / 2.0f;
      g.x[0] = cx - dx + px, g.y[0] = cy - dy + py;
      g.x[1] = cx - dx - px, g.y[1] = cy - dy - py;
      g.x[2] = cx + dx + px, g.y[2] = cy + dy + py;
      g.x[3] = cx + dx - px, g.y[3] = cy + dy - py;
    }
    theta -= a;
  }
}
