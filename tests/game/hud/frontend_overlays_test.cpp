// The front end's bent bubble label, pulsing backdrop and rising bubbles: a long label's arc
// held to 3.5 rad, a short one at 0.01 rad per unit of width, button glyphs
// square and upright; the pulse between its limits over its period each way,
// never above 126; the bubbles' sway and wobble within their limits.
#include <cmath>

#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/hud/frontend/COverlayFrontEndBubbleLabel.h"
#include "game/hud/frontend/CFullFrontEndBubbleParticle.h"
#include "game/hud/frontend/CFullFrontEndOverlay.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "kernel/random.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
float alpha(const CFWorldNodeOverlay* o) { return o->properties[FOVERLAY_ALPHA].value * 127.0f; }

// `count` glyphs of `width` laid side by side from x 0.
void layOut(_TFGlyphPosColour* g, int count, float width) {
  for (int i = 0; i < count; ++i) {
    g[i] = {};
    g[i].x[0] = g[i].x[2] = float(i) * width;
    g[i].x[1] = g[i].x[3] = float(i + 1) * width;
  }
}
float angleOf(float x, float y) { return std::atan2(x, y); }
// An angle in -π..π.
float wrapped(float a) { return std::remainder(a, 2.0f * 3.14159265f); }
float length(float x, float y) { return std::sqrt(x * x + y * y); }

// A label whose layout records a test sets: which glyphs are button images.
struct ProbeLabel : COverlayFrontEndBubbleLabel {
  void useRecords(TFGlyphRecord* records, int count) {
    glyphData = records;
    recordCount = count;
  }
  ~ProbeLabel() override { glyphData = nullptr; }
};
}  // namespace

struct FrontEndOverlayTest : HudTest {
  template <class N>
  N* make(const TFEntityClassDescriptor& d) {
    N* n = GAME_NEW N();
    n->entityClass = fCreateEntityClass(&d);
    n->entityClass->flags &= ~FENTCLASS_SHARED;
    made.push_back(n);
    return n;
  }
  void TearDown() override {
    for (CFWorldNode* n : made) n->Delete();  // each lets go of its class
    made.clear();
    HudTest::TearDown();
  }
  std::vector<CFWorldNode*> made;
};

// Arc spans: short labels keep 0.01 rad per unit; long ones are squeezed to 3.5 rad; the arc is centred on the
// class's angle and its glyphs sit between the radius and the radius plus the text height.
TEST_F(FrontEndOverlayTest, TheLabelBendsItsTextAlongAnArcOfAtMostThreeAndAHalfRadians) {
  ProbeLabel* label = make<ProbeLabel>(fOverlayFrontEndBubbleLabelDescriptor);
  label->PostLoadFixup(nullptr, 0);
  ASSERT_NE(label->m_pxParameters, nullptr);
  EXPECT_EQ(label->scaleX, 1.0f);
  EXPECT_EQ(label->scaleY, 1.0f);
  EXPECT_EQ(label->glyphCallback, &COverlayFrontEndBubbleLabel::PostProcessGlyphsCallback);
  label->m_pxParameters->centreAngleDegrees = 90.0f;
  label->m_pxParameters->radius = 40.0f;
  struct Case {
    int count;
    float width;
    float span;
  } cases[] = {{5, 10.0f, 0.5f}, {50, 20.0f, 3.5f}, {2, 175.0f, 3.5f}, {4, 80.0f, 3.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<_TFGlyphPosColour> g(size_t(c.count));
    layOut(g.data(), c.count, c.width);
    label->PostProcessGlyphs(g.data(), c.count);
    // Each glyph's own arc is below π, so the spans add up without wrapping.
    float span = 0.0f;
    for (const _TFGlyphPosColour& q : g) span += wrapped(angleOf(q.x[0], q.y[0]) - angleOf(q.x[1], q.y[1]));
    EXPECT_NEAR(span, c.span, 1e-3f);
    const float first = angleOf(g.front().x[0], g.front().y[0]);
    EXPECT_NEAR(wrapped(first - span / 2.0f + 90.0f * 3.14159265f / 180.0f), 0.0f, 1e-3f)
        << "centred on the class's angle";
    for (const _TFGlyphPosColour& q : g) {
      EXPECT_NEAR(length(q.x[0], q.y[0]), 40.0f, 1e-3f);
      EXPECT_NEAR(length(q.x[3], q.y[3]), 55.0f, 1e-3f);
    }
  }
}

// A label that starts with a button glyph: only that glyph becomes an upright square; the letters after it keep
// their bent corners on the two radii.
TEST_F(FrontEndOverlayTest, ButtonGlyphsStaySquareAndTheLettersBend) {
  ProbeLabel* label = make<ProbeLabel>(fOverlayFrontEndBubbleLabelDescriptor);
  label->PostLoadFixup(nullptr, 0);
  TFGlyphRecord records[3] = {};
  records[0].glyphFlags = FGLYPH_IMAGE;
  label->useRecords(records, 3);
  _TFGlyphPosColour g[3];
  layOut(g, 3, 30.0f);
  label->PostProcessGlyphs(g, 3);
  EXPECT_NEAR(length(g[0].x[1] - g[0].x[0], g[0].y[1] - g[0].y[0]), 15.0f, 1e-3f);
  EXPECT_NEAR(length(g[0].x[2] - g[0].x[0], g[0].y[2] - g[0].y[0]), 15.0f, 1e-3f);
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(length(g[i].x[0], g[i].y[0]), 25.0f, 1e-3f);
    EXPECT_NEAR(length(g[i].x[1], g[i].y[1]), 25.0f, 1e-3f);
    EXPECT_NEAR(length(g[i].x[2], g[i].y[2]), 40.0f, 1e-3f);
    EXPECT_GT(length(g[i].x[1] - g[i].x[0], g[i].y[1] - g[i].y[0]), 7.0f) << "an arc of 0.3 rad at radius 25";
  }
}

// Square letters: the four corners make an upright square of side 15 round the glyph's mean point, turned to the
// glyph's middle angle; the glyphs around it keep their bend.
TEST_F(FrontEndOverlayTest, SquareLettersAreUprightSquaresTurnedToTheArc) {
  ProbeLabel* label = make<ProbeLabel>(fOverlayFrontEndBubbleLabelDescriptor);
  label->PostLoadFixup(nullptr, 0);
  _TFGlyphPosColour g[3];
  layOut(g, 3, 30.0f);
  COverlayFrontEndBubbleLabel::g_boSquareLetters = 1;
  label->PostProcessGlyphs(g, 3);
  COverlayFrontEndBubbleLabel::g_boSquareLetters = 0;
  for (const _TFGlyphPosColour& q : g) {
    const float side01 = length(q.x[1] - q.x[0], q.y[1] - q.y[0]);
    const float side02 = length(q.x[2] - q.x[0], q.y[2] - q.y[0]);
    EXPECT_NEAR(side01, 15.0f, 1e-3f);
    EXPECT_NEAR(side02, 15.0f, 1e-3f);
    EXPECT_NEAR((q.x[1] - q.x[0]) * (q.x[2] - q.x[0]) + (q.y[1] - q.y[0]) * (q.y[2] - q.y[0]), 0.0f, 1e-2f);
    // The outward side (0 → 2) points away from the bubble's centre.
    const float cx = (q.x[0] + q.x[3]) / 2.0f, cy = (q.y[0] + q.y[3]) / 2.0f;
    EXPECT_GT((q.x[2] - q.x[0]) * cx + (q.y[2] - q.y[0]) * cy, 0.0f);
  }
}

// With limits 70 and 10 over 2 s, the alpha rises from 10 to 70, falls back, and never leaves the limits; a maximum
// above 126 is held at 126.
TEST_F(FrontEndOverlayTest, ThePulseRunsBetweenItsLimitsOverItsPeriodEachWay) {
  struct Case {
    int maximum, minimum;
    int low, high;
  } cases[] = {{70, 10, 10, 70}, {200, 10, 10, 126}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    CFullFrontEndOverlay* o = make<CFullFrontEndOverlay>(fFullFrontEndOverlayDescriptor);
    o->InitialiseProperties();
    auto* p = static_cast<TECFullFrontEndOverlayParameters*>(
        fFrontEndClassSettings(o->entityClass, FENTCLASS_FULLFRONTENDOVERLAY));
    p->maximumAlpha = int16_t(c.maximum), p->minimumAlpha = int16_t(c.minimum);
    EXPECT_NE(o->pollingFlags & FPOLL_UPDATE, 0u);
    bHoldRand = 1;
    o->PostLoadFixup(nullptr, 0);
    EXPECT_EQ(o->m_fPeriod, 2.0f);
    int lowest = 1000, highest = -1, wasRising = o->m_boRising;
    std::vector<int> flips;
    for (int frame = 0; frame < 60 * 8; ++frame) {
      o->Update();
      lowest = std::min(lowest, o->m_nAlpha);
      highest = std::max(highest, o->m_nAlpha);
      EXPECT_NEAR(alpha(o), float(o->m_nAlpha), 0.5f);
      if (o->m_boRising != wasRising) flips.push_back(frame), wasRising = o->m_boRising;
    }
    EXPECT_EQ(lowest, c.low);
    EXPECT_EQ(highest, c.high);
    ASSERT_GE(flips.size(), 3u);
    for (size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 120, 1) << "a flip every 2 s";
  }
}

// Every live quad of the bubbles: sway kept within ±0.15 and the quad's centre within ±10 of the particle along
// world x only, over many frames; the arrays come with the first update after the slots.
TEST_F(FrontEndOverlayTest, BubbleParticlesSwayAndWobbleWithinTheirLimits) {
  auto* bubbles = make<CFullFrontEndBubbleParticle>(fDefaultParticleSystemDescriptor);
  bubbles->currentParameters = bubbles->entityClass;
  ++bubbles->entityClass->referenceCount;  // the effect holds its current class too
  EXPECT_EQ(bubbles->m_pfSway, nullptr);
  bubbles->AllocateParticles();
  ASSERT_GT(bubbles->particleCount, 2);
  bubbles->Update();
  ASSERT_NE(bubbles->m_pfSway, nullptr);
  EXPECT_EQ(bubbles->m_nArrayCount, bubbles->particleCount);
  for (int i = 0; i < 3; ++i) {
    _TFParticle& q = bubbles->particles[i];
    q.life = q.totalLife = 1.0e6f;
    q.size = 4.0f + float(i);
    q.rotation = 0.1f * float(i);
    q.position[0] = 20.0f * float(i), q.position[1] = 5.0f, q.position[2] = -3.0f, q.position[3] = 1.0f;
  }
  const float up[4] = {0.0f, 1.0f, 0.0f, 0.0f}, right[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  float widest = 0.0f, lowestSway = 1.0f, highestSway = -1.0f;
  _TBPrimVertex v[4];
  bHoldRand = 7;
  for (int frame = 0; frame < 600; ++frame) {
    for (int i = 0; i < 3; ++i) {
      _TFParticle& q = bubbles->particles[i];
      bubbles->WriteQuad(q, v, up, right);
      bubbles->ReshapeQuad(i, v, up, right);
      const float cx = (v[0].x + v[1].x + v[2].x + v[3].x) / 4.0f;
      const float cy = (v[0].y + v[1].y + v[2].y + v[3].y) / 4.0f;
      const float cz = (v[0].z + v[1].z + v[2].z + v[3].z) / 4.0f;
      EXPECT_LE(std::fabs(cx - q.position[0]), 10.0f + 1e-3f);
      EXPECT_NEAR(cy, q.position[1], 1e-4f);
      EXPECT_NEAR(cz, q.position[2], 1e-4f);
      widest = std::max(widest, std::fabs(cx - q.position[0]));
      const float sway = bubbles->m_pfSway[i];
      EXPECT_LE(std::fabs(sway), CFullFrontEndBubbleParticle::kSwayLimit);
      lowestSway = std::min(lowestSway, sway), highestSway = std::max(highestSway, sway);
    }
  }
  EXPECT_GT(widest, 9.9f) << "the wobble reaches its width";
  EXPECT_EQ(highestSway, 0.15f);
  EXPECT_EQ(lowestSway, -0.15f);
}
