// Laser beams, on the recorded calls: the ribbon's points and texture
// coordinates, the draws of each layer, the travelling sprites (none for a
// count of 1), the frame's alpha kept in range, aiming with SetTarget, the
// impact and hit effects following the flags and switched off when the
// beam finishes, and a laser without a block left inert.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/texture.h"
#include "framework/CFResourceClient.h"
#include "game/effects/CFxHalo.h"
#include "game/effects/CFxLazer.h"
#include "game/entityclasses/effects/CECLazerEffectClasses.h"
#include "kernel/maths/quaternion.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/texr_writer.h"
#include "world/CFWorldNodeRoom.h"
#include "tools/world_writer_halos.h"

namespace {
// The camera stands 1500 out on x and looks at (0, 0, 500), the middle of a 1000-long beam that
// starts at the origin and runs along z, so the tests see the ribbon side-on. Both factories are
// registered because the worlds loaded below hold laser nodes and, as impact or hit effects, halo
// nodes.
struct LazerTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxLazer", NodeFactory_CFxLazer);
    fxUseNodeFactory("CFxHalo", NodeFactory_CFxHalo);
    const float from[4] = {1500.0f, 0.0f, 500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 500.0f, 1.0f};
    placeCamera(from, to);
  }
  // Everything but the length stays as lazerDefaults gives it, so expected distances and draw
  // counts in the tests below rest on those defaults.
  static TECLazerEffectParameters beam(float length = 1000.0f) {
    TECLazerEffectParameters v = tools::lazerDefaults();
    v.beamLength = length;
    return v;
  }
  // Loads a world holding just this beam at the origin and finds it again by name. With withImpact
  // the halo is a child of the beam, which is how it becomes the impact effect; a hit effect is
  // attached instead. Returns null when the load fails, so callers assert on the result first.
  CFxLazer* laser(const TECLazerEffectParameters& v, bool withImpact = false, std::string* log = nullptr) {
    if (!game->vertices3D.buffer) game->vertices3D.Create(0, kVertexCapacity);
    tools::WorldNode node = tools::lazerNode("Beam", v, 0.0f, 0.0f, 0.0f);
    if (withImpact) node.children.push_back(tools::haloNode("Impact", tools::haloDefaults(), 0.0f, 0.0f, 0.0f));
    if (!load({node}, log)) return nullptr;
    return as<CFxLazer>("Beam");
  }
  struct Vertex {
    float x, y, z, u, v;
    int a;
  };
  struct Draw {
    unsigned type;
    std::vector<Vertex> vertices;
  };
  /// One update and one draw: the draws with their vertices.
  static std::vector<Draw> frame(CFxLazer* l) {
    // The update runs before recording starts, so the list holds only the calls made by the draw.
    l->Update();
    hostGxRecord(true);
    l->Render_Foreground(nullptr);
    std::vector<Draw> out;
    for (const std::string& c : hostGxRecordedCalls()) {
      unsigned type = 0, count = 0;
      int format = 0, r = 0, g = 0, b = 0, a = 0;
      Vertex v{};
      // A call is recognised by all its fields being read: three here, three for a position, four
      // for a colour, two for a texture coordinate. Other calls match nothing and are passed over.
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3) {
        out.push_back({type, {}});
      } else if (!out.empty() && std::sscanf(c.c_str(), "GXPosition3f32(%f, %f, %f)", &v.x, &v.y, &v.z) == 3) {
        // A position opens a new vertex, and the colour and texture coordinate that follow fill in
        // the last one opened. This relies on the position being sent first for each vertex.
        out.back().vertices.push_back(v);
      } else if (!out.empty() && !out.back().vertices.empty() &&
                 std::sscanf(c.c_str(), "GXColor4u8(%d, %d, %d, %d)", &r, &g, &b, &a) == 4) {
        out.back().vertices.back().a = a;
      } else if (!out.empty() && !out.back().vertices.empty() &&
                 std::sscanf(c.c_str(), "GXTexCoord2f32(%f, %f)", &v.u, &v.v) == 2) {
        out.back().vertices.back().u = v.u, out.back().vertices.back().v = v.v;
      }
    }
    hostGxRecord(false);
    return out;
  }
};
}  // namespace

TEST_F(LazerTest, TheRibbonsPointsAndTextureCoordinates) {
  TECLazerEffectParameters v = beam();
  // Without variation the frame's width stays at its base value, which lets the distances along
  // the beam be written as constants: 100 is twice a width of 50.
  v.widthVariation = 0.0f;
  CFxLazer* l = laser(v);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->beamLength, 1000.0f);
  EXPECT_EQ(l->drawLayers[FRENDERPASS_FOREGROUND], 90);
  EXPECT_EQ(l->TestVisibility(nullptr, nullptr), 1);
  const std::vector<Draw> draws = frame(l);
  ASSERT_EQ(draws.size(), 3u);  // ribbon, muzzle disc, impact sprite
  const Draw& ribbon = draws[0];
  EXPECT_EQ(ribbon.type, 0x98u);
  ASSERT_EQ(ribbon.vertices.size(), 12u);
  // Along the beam: A0 at 0, A1 = A2 at twice the width, A3 = A4 that short of the end, A5 at the end.
  const float along[6] = {0.0f, 100.0f, 100.0f, 900.0f, 900.0f, 1000.0f};
  // Read after the frame, because the update inside it moves the scroll and the draw uses the
  // moved value.
  const float s = l->bodyScroll;
  // The body between A2 and A4 gives (1000 - 100) / 100 = 9, and a eighth of that is 1.125 repeats
  // of the texture, added to the scroll at the A2 end.
  const float repeats = ((1000.0f - 100.0f) / 100.0f) / 8.0f;
  const float u[6][2] = {{0, 1}, {0, 1}, {s + repeats, s + repeats}, {s, s}, {0, 1}, {0, 1}};
  const float w[6][2] = {{0, 0}, {0.49f, 0.49f}, {0.51f, 0.99f}, {0.51f, 0.99f}, {0.49f, 0.49f}, {0, 0}};
  for (int i = 0; i < 6; ++i)
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(side));
      // Each of the six points gives two neighbouring vertices, one for each side of the ribbon,
      // hence the 12 vertices.
      const Vertex& p = ribbon.vertices[2 * i + side];
      EXPECT_NEAR(p.z, along[i], 60.0f);  // the ribbon's half width lies across the beam
      EXPECT_NEAR(p.u, u[i][side], 1e-4f);
      EXPECT_NEAR(p.v, w[i][side], 1e-4f);
      EXPECT_GE(p.a, 0);
      EXPECT_LE(p.a, 127);
    }
  // The muzzle disc at A1, the impact sprite at A4.
  float muzzleZ = 0.0f, impactZ = 0.0f;
  // A quarter of each of the four corners adds up to the quad's centre, which does not depend on
  // how the sprite is turned.
  for (const Vertex& p : draws[1].vertices) muzzleZ += p.z / 4.0f;
  for (const Vertex& p : draws[2].vertices) impactZ += p.z / 4.0f;
  EXPECT_NEAR(muzzleZ, 100.0f, 1e-2f);
  EXPECT_NEAR(impactZ, 900.0f, 1e-2f);
}

TEST_F(LazerTest, TheDrawsOfEachLayer) {
  // Each row states the whole number of draws, not the number added. The ribbon is drawn in every
  // row; the muzzle disc, impact sprite, core and travelling sprites add one draw apiece.
  struct TCase {
    const char* what;
    float core, spacing, length;
    int muzzle, impact;
    size_t draws;
    size_t spriteVertices;  // of the sprites' draw, 0 for none
  };
  for (const TCase& t : {
           TCase{"ribbon and muzzle disc", 0.0f, 0.0f, 1000.0f, 1, 0, 2, 0},
           TCase{"and the impact sprite", 0.0f, 0.0f, 1000.0f, 1, 1, 3, 0},
           TCase{"and the core", 0.25f, 0.0f, 1000.0f, 1, 1, 4, 0},
           TCase{"the ribbon alone", 0.0f, 0.0f, 1000.0f, 0, 0, 1, 0},
           TCase{"one sprite spacing's worth: no sprites", 0.0f, 600.0f, 1000.0f, 1, 0, 2, 0},
           TCase{"five sprites in one draw", 0.0f, 200.0f, 1000.0f, 1, 0, 3, 20},
       }) {
    SCOPED_TRACE(t.what);
    TECLazerEffectParameters v = beam(t.length);
    v.coreScale = t.core;
    v.spriteSpacing = t.spacing;
    CFxLazer* l = laser(v);
    ASSERT_NE(l, nullptr);
    // Set on the node after loading, since these are states of the running beam and not values of
    // its block.
    l->muzzleShown = t.muzzle;
    l->impactShown = t.impact;
    game->vertices3D.Flip();
    const std::vector<Draw> draws = frame(l);
    EXPECT_EQ(draws.size(), t.draws);
    if (t.spriteVertices) {
      // The row with sprites has a muzzle disc but no impact sprite or core, so the sprites are
      // the third draw. A length of 1000 at a spacing of 200 gives five sprites of four vertices,
      // 20 in all; at 600 the count is 1 and nothing is drawn.
      ASSERT_EQ(draws.size(), 3u);
      EXPECT_EQ(draws[2].type, 0x80u);
      EXPECT_EQ(draws[2].vertices.size(), t.spriteVertices);
    }
    // The next row loads another node called Beam, so this world is emptied first. The pointer l
    // is not used past this point.
    world->Free();
  }
}

TEST_F(LazerTest, TheFramesAlphaStaysInRangeAndEachFrameDrawsTwice) {
  CFxLazer* l = laser(beam());
  ASSERT_NE(l, nullptr);
  int high = 0;
  for (int i = 0; i < 600; ++i) {
    // The number of draws from the generator is part of the behaviour: one more or fewer would
    // shift every random value taken after it.
    const int n = generatorDraws([&] { l->Update(); });
    EXPECT_EQ(n, 2);  // width, then alpha
    EXPECT_GE(l->frameAlpha, 0);
    EXPECT_LE(l->frameAlpha, 127);
    // Counts the updates that end at full alpha, to prove that the clamp was really reached and
    // the range checks did not pass for want of high values.
    high += l->frameAlpha == 127;
    EXPECT_GE(l->bodyScroll, 0.0f);
    EXPECT_LE(l->bodyScroll, 1.0f);
    EXPECT_GE(l->spinAngle, 0.0f);
    EXPECT_LE(l->spinAngle, 6.2831855f);
  }
  EXPECT_GT(high, 0) << "0.9 + 0.25 reaches past full and is clamped";
}

TEST_F(LazerTest, SetTargetAimsAndWithoutARoomKeepsTheParent) {
  CFxLazer* l = laser(beam());
  ASSERT_NE(l, nullptr);
  CFWorldNode* parent = l->parent;
  float start[4] = {100.0f, 50.0f, 0.0f, 1.0f}, target[4] = {100.0f, 50.0f, 800.0f, 1.0f};
  l->SetTarget(start, target, nullptr);
  EXPECT_EQ(l->parent, parent);
  EXPECT_FLOAT_EQ(l->beamLength, 800.0f);
  // The aimed transform may still be waiting as the next one, so that is read when there is one.
  CFTransform* local = l->nextTransform ? l->nextTransform : l->currentTransform;
  float r[4][4];
  bmVanillaQuatToMatrix(r, local->rotation);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(local->position[c], start[c], 1e-3f);
    // Row 2 of the matrix is the beam's own z axis. Going from the start along it by the beam's
    // length, 800 here, has to land on the target, which checks direction and length together.
    EXPECT_NEAR(local->position[c] + r[2][c] * l->beamLength, target[c], 1e-2f) << c;
  }
}

TEST_F(LazerTest, SetTargetWithARoomMovesTheBeamUnderIt) {
  // This test loads its own world and does not go through laser(), so it has to create the vertex
  // buffer itself.
  if (!game->vertices3D.buffer) game->vertices3D.Create(0, kVertexCapacity);
  tools::WorldNode room;
  room.keyword = "room";
  room.name = "Hall";
  room.own.advanced(tools::WorldAdvancedRecord{}).room(tools::WorldRoomRecord{});
  ASSERT_TRUE(load({tools::lazerNode("Beam", beam(), 0.0f, 0.0f, 0.0f), room}));
  auto* l = as<CFxLazer>("Beam");
  auto* hall = as<CFWorldNodeRoom>("Hall");
  ASSERT_TRUE(l && hall);
  float start[4] = {0.0f, 0.0f, 0.0f, 1.0f}, target[4] = {0.0f, 300.0f, 400.0f, 1.0f};
  l->SetTarget(start, target, hall);
  EXPECT_EQ(l->parent, hall);
  // The offset (0, 300, 400) is a 3-4-5 triangle, so the length is exactly 500.
  EXPECT_FLOAT_EQ(l->beamLength, 500.0f);
}

TEST_F(LazerTest, TheImpactEffectFollowsTheFlagAndGoesOffWhenTheBeamFinishes) {
  CFxLazer* l = laser(beam(), true);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(l->impactEffect, nullptr);
  EXPECT_EQ(l->impactEffect, as<CFWorldNodeEffect>("Impact"));
  EXPECT_EQ(l->effectCallback, &CFxLazer::EffectCallback);
  EXPECT_EQ(l->effectCallbackData, l);
  EXPECT_EQ(l->hitEffect, nullptr);
  l->Update();
  EXPECT_TRUE(l->impactEffect->nodeFlags & FNODE_ENABLED);
  frame(l);
  // The impact effect sits twice the frame's width short of the beam's end. The width varies from
  // frame to frame here, so the expected place is worked out from the width this frame used.
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(l->impactEffect->currentTransform->position[c], c == 2 ? 1000.0f - 2.0f * l->frameWidth : 0.0f, 1e-2f);
  l->impactShown = 0;
  l->Update();
  EXPECT_TRUE(l->impactEffect->effectFlags & FEFFECT_SWITCHINGOFF);
  // A hit effect is kept on only while the target is hit too; both go off when the beam finishes.
  l->impactShown = 1;
  // The same halo now plays the hit effect. The impact pointer is cleared so that only the hit
  // effect's rule can switch the node.
  l->hitEffect = as<CFWorldNodeEffect>("Impact");
  l->impactEffect = nullptr;
  l->targetHit = 0;
  // Put off and disabled by hand, so that a later enabled flag can only come from the beam's
  // update.
  l->hitEffect->SwitchOff();
  l->hitEffect->EnableNode(0);
  l->Update();
  EXPECT_FALSE(l->hitEffect->nodeFlags & FNODE_ENABLED);
  l->targetHit = 1;
  l->Update();
  EXPECT_TRUE(l->hitEffect->nodeFlags & FNODE_ENABLED);
  EXPECT_FALSE(l->hitEffect->effectFlags & FEFFECT_SWITCHINGOFF);
  // Called directly with the beam as both node and data, matching the callback data checked above,
  // in place of waiting for the beam to finish.
  CFxLazer::EffectCallback(l, l, FEFFECT_FINISHEDREASON);
  EXPECT_TRUE(l->hitEffect->effectFlags & (FEFFECT_SWITCHINGOFF | FEFFECT_FINISHED));
}

TEST_F(LazerTest, TheFirstNodeAttachedToTheBeamIsItsHitEffect) {
  if (!game->vertices3D.buffer) game->vertices3D.Create(0, kVertexCapacity);
  tools::WorldNode hit = tools::haloNode("Hit", tools::haloDefaults(), 0.0f, 0.0f, 0.0f);
  // The halo is a separate node that names the beam as its attachment target, not a child. That is
  // what makes it the hit effect and leaves impactEffect null.
  hit.record.hasAttachment = true;
  hit.record.attachment.target = "Beam";
  ASSERT_TRUE(load({tools::lazerNode("Beam", beam(), 0.0f, 0.0f, 0.0f), hit}));
  auto* l = as<CFxLazer>("Beam");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->hitEffect, as<CFWorldNodeEffect>("Hit"));
  EXPECT_EQ(l->impactEffect, nullptr);
  EXPECT_EQ(l->effectCallback, &CFxLazer::EffectCallback);
  // Switched off at the fix-up; on while the impact is shown and the target hit.
  l->Update();
  EXPECT_TRUE(l->hitEffect->effectFlags & FEFFECT_SWITCHINGOFF);
  l->hitEffect->Update();  // a halo finishes as soon as it is switched off
  EXPECT_FALSE(l->hitEffect->nodeFlags & FNODE_ENABLED);
  l->targetHit = 1;
  l->Update();
  EXPECT_TRUE(l->hitEffect->nodeFlags & FNODE_ENABLED);
}

TEST_F(LazerTest, ALaserWithoutABlockIsInert) {
  // Built by hand because lazerNode would add the laser block. The node has the right class name
  // and an effect record, but no parameters for the beam.
  tools::WorldNode node;
  node.keyword = "effect";
  node.name = "Bare";
  node.className = "CFxLazer";
  node.record.transformKind = 1;
  tools::WorldEffectRecord e;
  e.noLifetime = 1;
  node.own.advanced(tools::WorldAdvancedRecord{}).effect(e);
  std::string log;
  ASSERT_TRUE(load({node}, &log));
  EXPECT_NE(log.find("CFxLazer::PostLoadFixup: WARNING - laser without a laser block, not drawn"), std::string::npos)
      << log;
  auto* l = as<CFxLazer>("Bare");
  ASSERT_NE(l, nullptr);
  // No generator draws means the update stops before it picks a width and an alpha, and the empty
  // list means the draw does nothing either.
  EXPECT_EQ(generatorDraws([&] { EXPECT_TRUE(frame(l).empty()); }), 0);
  EXPECT_EQ(l->frameWidth, 0.0f);
}

TEST_F(LazerTest, TheMuzzleFrameIsChosenByTheEffectsTime) {
  tools::TexrSpec recipe;
  for (int f = 0; f < 2; ++f) recipe.frames.push_back(tools::TexrImage{4, 4, std::vector<uint8_t>(64, uint8_t(0x40 * f))});
  recipe.durations = {500, 500};
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* texture = bDecodeTexture(bytes.data(), int(bytes.size()), 0, 0x4D5A4Cu);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->frameCount, 2);
  // A client on the stack, marked as loaded and pointing at the decoded texture, lets the muzzle
  // use it without any loading.
  CFResource client(0u, 0x4D5A4Cu, FRESCLIENT_TEXTURE);
  client.flags |= FRESCLIENT_LOADED;
  client.resource = &texture->info;
  CFxLazer* l = laser(beam());
  ASSERT_NE(l, nullptr);
  auto& v = const_cast<TECLazerEffectParameters&>(*fLazerEffectParameters(l->currentParameters));
  CFResourceClient* own = v.muzzleTexture.client;
  v.muzzleTexture.client = &client;
  // Two frames of 500 ms make a cycle of one second: 0.2 falls in frame 0, 0.7 in frame 1, and 1.1
  // wraps round to 0.1, frame 0 again.
  for (const auto& [seconds, frame] : {std::pair{0.2f, 0}, std::pair{0.7f, 1}, std::pair{1.1f, 0}}) {
    // The timer is set directly and only the draw is run, since an update would move the time on.
    l->phaseTimer = seconds;
    l->Render_Foreground(nullptr);
    EXPECT_EQ(texture->currentFrame, frame) << seconds;
  }
  // The block must get its own client back before the texture is deleted and the local client goes
  // out of scope; otherwise it would keep a dangling pointer.
  v.muzzleTexture.client = own;
  bDeleteTexture(texture);
}

TEST_F(LazerTest, ValuesFarOutOfRangeGiveAFullAlphaAndNoSprites) {
  TECLazerEffectParameters v = beam();
  // Neither value fits an integer: the alpha is 1e30 and the sprite count would be 1000 / 1e-30 =
  // 1e33. The alpha has to end at 127 and the sprites have to be left out.
  v.alpha = 1e30f;
  v.spriteSpacing = 1e-30f;
  CFxLazer* l = laser(v);
  ASSERT_NE(l, nullptr);
  // Leaves just the ribbon and the muzzle disc, so a draw of sprites would show as a third.
  l->impactShown = 0;
  const std::vector<Draw> draws = frame(l);
  EXPECT_EQ(l->frameAlpha, 127);
  EXPECT_EQ(draws.size(), 2u);  // the ribbon and the muzzle disc: no sprites
  world->Free();
  v.alpha = -1e30f;
  l = laser(v);
  ASSERT_NE(l, nullptr);
  l->Update();
  EXPECT_EQ(l->frameAlpha, 0);
}
