// The explosion: the apparent-size cut, the shake's fall-off, the rumble's
// limits, counts kept through blends, the trail styles, the fire layer
// without its fireball, the rolls of the first and later detonations, the end
// at p 2.5, the ground glow, the room the layers may take, the generator's
// draws and the values and faults it must survive.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/renderstate.h"
#include "display/view.h"
#include "explosion_fixture.h"
#include "game/core/CControllerRumble.h"
#include "kernel/heap.h"

namespace explosion {
namespace {

/// How many times the shared generator stepped from `before` to its state now (at most a million).
int drawsSince(unsigned before) {
  // Replays the generator's own step on a copy of the state until it meets bHoldRand. The unsigned
  // product wraps as the generator's does, so from state 1 the next state is 214013 + 2531011 =
  // 2745024, which counts as one draw. A return of 1000000 means the state was not reached, so a
  // caller comparing with a small count fails rather than hangs.
  int n = 0;
  while (before != bHoldRand && n < 1000000) before = before * 214013u + 2531011u, ++n;
  return n;
}

// Turns off only the shake. The other parameters keep their defaults, and the tests count on
// these: 40 particles, 20 streakers and a radius of 500.
tools::WorldExplosionEffectClass quiet() {
  tools::WorldExplosionEffectClass c;
  c.shakeOn = 0;
  return c;
}

TEST_F(ExplosionTest, TheSmallestApparentSizeHidesOnlyAboveZero) {
  tools::WorldExplosionEffectClass c = quiet();
  c.radius = 1.0f;  // a tiny explosion 3,000 ahead
  for (float least : {0.02f, 0.0f}) {
    // Both passes use the same tiny explosion, whose apparent size stays below 0.02, so only the
    // threshold can change the answer. A threshold of 0 has to switch the cut off.
    SCOPED_TRACE(least);
    c.minApparentSize = least;
    CFxExplosion* e = explosion(c);
    ASSERT_NE(e, nullptr);
    e->SwitchOn();
    e->Update();
    EXPECT_LT(e->apparentSize, 0.02f);
    EXPECT_EQ(e->TestVisibility(nullptr, nullptr), least > 0.0f ? 0 : 1);
    world->Free();
  }
}

TEST_F(ExplosionTest, TheShakeFallsOffWithDistanceOnlyWhenAskedTo) {
  struct Case {
    float falloff, distance, amplitude;
  };
  // The expected values follow a line from the default amplitude of 20 down to zero at the
  // fall-off distance: 20 * (1 - 500 / 1000) = 10. At 1500 the same line would give -10, so that
  // row checks that the result stops at 0.
  const Case cases[] = {
      {0.0f, 100000.0f, 20.0f},  // no fall-off: full everywhere
      {1000.0f, 500.0f, 10.0f},
      {1000.0f, 1000.0f, 0.0f},  // at the distance: none
      {1000.0f, 1500.0f, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    tools::WorldExplosionEffectClass c;
    c.shakeFalloff = k.falloff;
    CFxExplosion* e = explosion(c, 0.0f, 0.0f, k.distance);
    ASSERT_NE(e, nullptr);
    // Cleared before the switch-on so that the value read afterwards comes from this explosion.
    // Otherwise the 10 of the second row could still stand when the third row expects 0.
    context->wobbleAmplitude = 0.0f;
    e->SwitchOn();
    EXPECT_NEAR(context->wobbleAmplitude, k.amplitude, 1e-3f);
    // The wobble type is checked only where there is a shake. At amplitude 0 the test leaves it
    // open.
    if (k.amplitude > 0.0f) {
      EXPECT_EQ(context->wobbleType, FWOBBLE_RANDOM);
    }
    world->Free();
  }
}

TEST_F(ExplosionTest, TheRumbleIsLimitedToOneAndThreeSecondsOnEachPlayer) {
  struct Case {
    float strength, duration, wantStrength, wantDuration;
    const char* logged;  // each player's line
  };
  // The first row exceeds both limits, so 1.4 becomes 1 and 5 seconds become 3. The second lies
  // under both and must pass unchanged, which shows that the limits are upper bounds and not fixed
  // values.
  const Case cases[] = {{1.4f, 5.0f, 1.0f, 3.0f, "rumble 1.00 for 3.00 s on player "},
                        {0.5f, 0.4f, 0.5f, 0.4f, "rumble 0.50 for 0.40 s on player "}};
  g_globalData.m_apxPlayers[1] = reinterpret_cast<CFWorldNode*>(players[1]);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strength);
    tools::WorldExplosionEffectClass c = quiet();
    c.rumbleOn = 1;
    c.rumbleStrength = k.strength;
    c.rumbleDuration = k.duration;
    CFxExplosion* e = explosion(c);
    ASSERT_NE(e, nullptr);
    // Emptied right before the switch-on, so the count of 1 below belongs to this detonation
    // alone.
    for (CQLController* p : players) p->StopRumble();
    const std::string log = LogOf([&] { e->SwitchOn(); });
    for (int slot = 0; slot < 2; ++slot)
      EXPECT_NE(log.find("CFxExplosion: " + std::string(k.logged) + std::to_string(slot) + "\n"), std::string::npos)
          << log;
    for (CQLController* p : players) {
      // Has to stop the test on failure: the cast on the next line is valid only if the list
      // really holds a rumble. With exactly one entry, the link before the head is that entry.
      ASSERT_EQ(p->rumbles.count, 1);
      const auto* r = static_cast<const CControllerRumble*>(p->rumbles.head.prev);
      EXPECT_FLOAT_EQ(r->amplitude, k.wantStrength);
      EXPECT_FLOAT_EQ(r->duration, k.wantDuration);
      EXPECT_EQ(r->attack, 0.0f);
      EXPECT_EQ(r->release, 0.0f);
      EXPECT_EQ(r->motorMask, 1);
      EXPECT_EQ(r->waveform, 0);
    }
    world->Free();
  }
  // An empty slot gets none.
  g_globalData.m_apxPlayers[1] = nullptr;
  // Only the slot is empty now. The second controller still exists, so its list can be read to
  // show that nothing reached it.
  tools::WorldExplosionEffectClass c = quiet();
  c.rumbleOn = 1;
  CFxExplosion* e = explosion(c);
  ASSERT_NE(e, nullptr);
  for (CQLController* p : players) p->StopRumble();
  e->SwitchOn();
  EXPECT_EQ(players[0]->rumbles.count, 1);
  EXPECT_EQ(players[1]->rumbles.count, 0);
}

TEST_F(ExplosionTest, ABlendToOtherCountsKeepsTheArraysOfTheFirstFixup) {
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  CFEntityClass* other = fCreateEntityClass(&fExplosionEffectDescriptor);
  auto* values = reinterpret_cast<TECExplosionEffectParameters*>(static_cast<CECDescribedEntityClass*>(other)->Parameters());
  values->particleCount = 7;
  values->streakerCount = 3;
  CFEntityClass* own = e->currentParameters;
  // The node's own class is both the target and the first source, and the factor 1 takes the
  // values wholly from the other class. The parameters then say 7 and 3 while the node's arrays
  // still hold 40 and 20 records.
  own->BlendValues(own, other, 1.0f);
  EXPECT_EQ(fExplosionEffectParameters(own).particleCount, 7);
  EXPECT_EQ(fExplosionEffectParameters(own).streakerCount, 3);
  // The node has to go by its own counts, which match its arrays. If loops followed the parameters
  // instead, a blend to a larger count would run past the end of the arrays.
  EXPECT_EQ(e->particleCount, 40);
  EXPECT_EQ(e->streakerCount, 20);
  e->SwitchOn();
  run(e, 20);  // every streaker under way
  const std::vector<Draw> d = render(e);
  ASSERT_EQ(d.size(), 4u);  // streaks, fireball, fire, glow
  // A streak takes eight vertices and a particle quad four, so the first three layers have 160
  // each. With the blended counts they would have 24, 28 and 28.
  EXPECT_EQ(d[0].count, 8 * 20);
  EXPECT_EQ(d[1].count, 4 * 40);
  EXPECT_EQ(d[2].count, 4 * 40);
  EXPECT_EQ(d[3].count, 4);  // the glow alone once the flash is over
  fDestroyEntityClass(other);
}

TEST_F(ExplosionTest, TrailStyleOneKeepsTheLaunchDirectionTwoFollowsLeadMinusTail) {
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    tools::WorldExplosionEffectClass c = quiet();
    c.trailStyle = style;
    CFxExplosion* e = explosion(c);
    ASSERT_NE(e, nullptr);
    e->SwitchOn();
    run(e, 40);  // the trails have their length and dive
    int checked = 0, dived = 0;
    for (int i = 0; i < e->streakerCount; ++i) {
      const CFxExplosion::SStreaker& k = e->streakers[i];
      // Trails that are still growing are skipped. The directions are compared only once a
      // streaker has covered its full distance.
      if (k.distance < k.maxDistance) continue;
      ++checked;
      float want[4];
      if (style == 1) {
        std::memcpy(want, k.launchDirection, sizeof want);
      } else {
        float d[3] = {k.lead[0] - k.tail[0], k.lead[1] - k.tail[1], k.lead[2] - k.tail[2]};
        // For style 2 the expected direction is the unit vector from the tail to the lead, built
        // from the same end points the streaker holds after the last update.
        const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int a = 0; a < 3; ++a) want[a] = d[a] / n;
        // Adds 1 when the vertical part has left the launch direction by more than 0.001. Without
        // such a streaker the two styles would give the same answer and the test could not tell
        // them apart.
        dived += std::fabs(want[1] - k.launchDirection[1]) > 1e-3f;
      }
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(k.direction[a], want[a], 1e-4f) << i;
    }
    // Guards the loop above: had no streaker reached its full length, the direction checks would
    // never have run and the test would pass empty.
    EXPECT_GT(checked, 0);
    if (style == 2) {
      EXPECT_GT(dived, 0) << "the lead ends dive away from the launch directions";
    }
    world->Free();
  }
}

TEST_F(ExplosionTest, WithoutTheFireballTheFireDrawsNear22OnEveryParticle) {
  tools::WorldExplosionEffectClass c = quiet();
  c.fireballOn = 0;
  c.streakersOn = 0;
  CFxExplosion* e = explosion(c);
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 30);  // p 0.5: past the fire's fade-in
  const std::vector<Draw> d = render(e);
  ASSERT_EQ(d.size(), 2u);  // fire, glow
  ASSERT_EQ(d[0].count, 4 * 40);
  for (int i = 0; i < 40; ++i) {
    // Alpha is stored as 127 minus the strength. The first corner has strength 22 and so 105, the
    // second floor(0.735 * 22) = floor(16.17) = 16 and so 111, and the fourth has strength 0 and
    // so 127.
    EXPECT_EQ(d[0].vertices[size_t(4 * i)].a, 127 - 22) << i;
    EXPECT_EQ(d[0].vertices[size_t(4 * i + 1)].a, 127 - int(std::floor(0.735f * 22.0f))) << i;
    EXPECT_EQ(d[0].vertices[size_t(4 * i + 3)].a, 127) << i;
  }
  // With the fireball off the particles keep depth 0, which goes with the same strength of 22 on
  // all of them.
  for (int i = 0; i < e->particleCount; ++i) EXPECT_EQ(e->particles[i].depth, 0.0f);
}

TEST_F(ExplosionTest, TheFirstDetonationUsesTheFixupRollLaterOnesRollAgain) {
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  // A copy, because the second detonation rolls new values into the same array and the originals
  // are needed for both comparisons.
  std::vector<CFxExplosion::SParticle> fixup(e->particles, e->particles + e->particleCount);
  unsigned before = bHoldRand;
  e->SwitchOn();
  // 40 + 80 = 120 draws. A new roll of the particles would add 160, so the count alone shows that
  // the values of the fix-up were kept.
  EXPECT_EQ(drawsSince(before), 1 * 40 + 4 * 20) << "one per particle, four per streaker";
  for (int i = 0; i < e->particleCount; ++i) {
    EXPECT_EQ(e->particles[i].uvAngle, fixup[size_t(i)].uvAngle);
    EXPECT_EQ(e->particles[i].baseSize, fixup[size_t(i)].baseSize);
  }
  run(e, 10);
  before = bHoldRand;
  // Called directly for a second detonation without another switch-on. It costs 160 + 40 + 80 =
  // 280 draws, since the roll of the fix-up serves only once.
  e->Explode();
  EXPECT_EQ(drawsSince(before), 4 * 40 + 1 * 40 + 4 * 20) << "the roll: four per particle";
  int differ = 0;
  for (int i = 0; i < e->particleCount; ++i) differ += e->particles[i].baseSize != fixup[size_t(i)].baseSize;
  EXPECT_EQ(differ, 40);
}

TEST_F(ExplosionTest, TheFixupRollsFourDrawsAParticleAndTheStreakersKeepTheirOrder) {
  // The seed must be set before the node is built, because the fix-up already takes 160 draws. The
  // golden directions below hold only for this seed and this exact number and order of draws.
  bHoldRand = 1;
  unsigned before = bHoldRand;
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drawsSince(before), 4 * 40);
  e->SwitchOn();
  // The last record is launched first; these are the first detonation's directions.
  struct Golden {
    int index;
    float x, y, z;
  };
  // Samples from both ends and the middle of the array. One draw more, one less or a changed
  // launch order shifts the directions, so a failure here can come from a change far from the
  // streakers.
  const Golden golden[] = {
      {19, 0.664053f, 0.744053f, 0.073612f},
      {18, 0.734360f, 0.494649f, 0.464799f},
      {10, -0.851412f, 0.500327f, -0.157385f},
      {0, 0.061365f, 0.991175f, 0.117498f},
  };
  for (const Golden& g : golden) {
    const float* d = e->streakers[g.index].launchDirection;
    EXPECT_NEAR(d[0], g.x, 1e-5f) << g.index;
    EXPECT_NEAR(d[1], g.y, 1e-5f) << g.index;
    EXPECT_NEAR(d[2], g.z, 1e-5f) << g.index;
  }
}

TEST_F(ExplosionTest, TwoRunsDrawTheSameFrames) {
  std::vector<std::vector<uint8_t>> runs[2];
  for (auto& frames : runs) {
    // Both runs start from the same state, set before the fix-up takes its first draws.
    bHoldRand = 7;
    CFxExplosion* e = explosion(quiet(), 0.0f, 0.0f, 3000.0f);
    ASSERT_NE(e, nullptr);
    e->SwitchOn();
    for (int f = 0; f < 150 && !(e->effectFlags & FEFFECT_FINISHED); ++f) {
      e->Update();
      for (const Draw& d : render(e)) {
        // Vertices are compared as raw bytes, frame by frame and layer by layer, so even a
        // difference in the last bit of a float fails. The results must therefore depend on
        // nothing but the seed and the parameters.
        const auto* bytes = reinterpret_cast<const uint8_t*>(d.vertices.data());
        frames.emplace_back(bytes, bytes + d.vertices.size() * sizeof(_TBPrimVertex));
      }
    }
    world->Free();
  }
  // Two empty runs would also be equal, so this makes sure that something was drawn.
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ExplosionTest, ASwitchOnDetonatesOnceAndTheExplosionFinishesAt25) {
  tools::WorldExplosionEffectClass c = quiet();
  c.rumbleOn = 1;
  CFxExplosion* e = explosion(c);
  ASSERT_NE(e, nullptr);
  const unsigned before = bHoldRand;
  e->SwitchOn();
  // 120 draws stand for a single detonation. A second one within the switch-on would roll the
  // particles again and add 280.
  EXPECT_EQ(drawsSince(before), 1 * 40 + 4 * 20) << "one detonation, with the fix-up roll";
  EXPECT_EQ(players[0]->rumbles.count, 1);
  int frames = 0;
  // The cap of 1000 ends the loop if the finished flag never comes, so that the frame count below
  // reports the failure.
  while (!(e->effectFlags & FEFFECT_FINISHED) && frames < 1000) {
    e->Update();
    ++frames;
  }
  // The step that would pass 2.5 is not taken: p stays at or below the end while p + dp lies
  // beyond it. Frame 151 has p = 150 / 60 = 2.5.
  EXPECT_GT(e->p + e->dp, 2.5f);
  EXPECT_LE(e->p, 2.5f);
  EXPECT_EQ(frames, 151);  // p of frame n is (n - 1) / 60
  EXPECT_TRUE(render(e).empty()) << "a finished explosion draws nothing";
}

TEST_F(ExplosionTest, TheGroundGlowNeedsAProbeHitAndGoesAfter13) {
  tools::WorldExplosionEffectClass c = quiet();
  c.groundGlowOn = 1;
  for (float x : {0.0f, 9000.0f}) {  // over the floor, then past its edge
    SCOPED_TRACE(x);
    CFxExplosion* e = explosion(c, x, 300.0f, 3000.0f);
    ASSERT_NE(e, nullptr);
    e->SwitchOn();
    const bool hit = x == 0.0f;
    // The parameter asks for the glow in both passes, but the node's own switch stays on only
    // where the probe finds floor.
    EXPECT_EQ(e->groundGlowOn, hit ? 1 : 0);
    if (hit) {
      for (const _TBPrimVertex& v : e->groundGlow) EXPECT_FLOAT_EQ(v.y, 1.0f);
      // The strip reaches 1.8 radii to either side, so with the radius of 500 its width is 2 * 1.8
      // * 500 = 1800, within 5 units.
      EXPECT_NEAR(std::fabs(e->groundGlow[0].x - e->groundGlow[3].x), 2.0f * 1.8f * 500.0f, 5.0f);
      const std::vector<Draw> d = render(e);
      ASSERT_FALSE(d.empty());
      EXPECT_EQ(d[0].count, 4);  // the strip from memory first
    }
    run(e, 78);  // p 1.3
    EXPECT_EQ(e->groundGlowOn, hit ? 1 : 0);
    // Two more updates carry p from just under 1.3 to just over it: 77 / 60 is 1.283 and 79 / 60
    // is 1.317. The glow must go between them.
    run(e, 2);
    EXPECT_EQ(e->groundGlowOn, 0);
    world->Free();
  }
}

TEST_F(ExplosionTest, ALayerWithoutRoomForARecordLeavesItOut) {
  world->vertices3D.Destroy();
  // Room for 326 vertices: the streaks take 160 and the fireball 160, which leaves 6 for the fire.
  // One quad of 4 fits, and the 2 left over must not become part of a quad. It is set before the
  // node is built.
  vertexCapacity = 8 * 20 + 4 * 40 + 6;  // the fire layer finds 6 free vertices
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 20);
  const std::vector<Draw> d = render(e);
  // The glow is still the fourth draw, although the 2 vertices left could not hold its quad.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].count, 160);
  EXPECT_EQ(d[1].count, 160);
  EXPECT_EQ(d[2].count, 4);  // one particle's quad
}

TEST_F(ExplosionTest, LayersPastTheStagingBatchArriveWhole) {
  tools::WorldExplosionEffectClass c = quiet();
  c.particleCount = 70;  // 280 vertices: one copy of 256 and the rest
  c.streakersOn = 0;
  CFxExplosion* e = explosion(c);
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 30);
  const std::vector<Draw> d = render(e);
  ASSERT_EQ(d.size(), 3u);
  ASSERT_EQ(d[0].count, 280);
  // The quads swell with the square of the progress. Near p 0.5 the factor is about 1 + 0.3 * 0.2
  // * 0.2 = 1.012.
  const float grow = 1.0f + 0.3f * (e->p / 2.5f) * (e->p / 2.5f);
  for (int i = 0; i < 70; ++i) {
    // Quad 64 begins at vertex 256, the first of the second copy, so quads 64 to 69 show whether
    // the rest arrived at its right place and in the right order.
    const CFxExplosion::SParticle& q = e->particles[69 - i];  // last record first
    const _TBPrimVertex& top = d[0].vertices[size_t(4 * i)];
    EXPECT_NEAR(top.x, q.position[0], 1e-2f) << i;
    EXPECT_NEAR(top.y, q.position[1] + q.size * grow, 1e-1f) << i;
  }
}

TEST_F(ExplosionTest, NoScaleOrABadRadiusDrawsNothingAndFinishesAtOnce) {
  struct Case {
    float radius, scale;
    const char* log;
  };
  // A zero radius, a negative radius and a zero node scale lead to the same outcome. The warning
  // names both numbers, so the log tells which of them was at fault.
  const Case cases[] = {
      {0.0f, 1.0f, "CFxExplosion::PostLoadFixup: WARNING - radius 0 at node scale 1 draws nothing\n"},
      {-50.0f, 1.0f, "CFxExplosion::PostLoadFixup: WARNING - radius -50 at node scale 1 draws nothing\n"},
      {500.0f, 0.0f, "CFxExplosion::PostLoadFixup: WARNING - radius 500 at node scale 0 draws nothing\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.radius);
    tools::WorldExplosionEffectClass c = quiet();
    c.radius = k.radius;
    std::string log;
    CFxExplosion* e = explosion(c, 0.0f, 0.0f, 3000.0f, k.scale, &log);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(log.find(k.log), std::string::npos) << log;
    e->SwitchOn();
    // Finished already at the switch-on, before any update.
    EXPECT_TRUE(e->effectFlags & FEFFECT_FINISHED);
    e->Update();
    // A division by a radius or scale of zero would show here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(e->p));
    EXPECT_TRUE(render(e).empty());
    world->Free();
  }
}

TEST_F(ExplosionTest, CountsOutside0To255AreClampedWithALogLine) {
  struct Case {
    int particles, streakers, wantParticles, wantStreakers;
    const char* log;
  };
  // Each row breaks one count and leaves the other valid, which must come through unchanged.
  // Negative counts become 0 and those above the range 255.
  const Case cases[] = {
      {300, 20, 255, 20, "CFxExplosion::PostLoadFixup: WARNING - particle count 300 is outside 0-255, 255 used\n"},
      {40, -4, 40, 0, "CFxExplosion::PostLoadFixup: WARNING - streaker count -4 is outside 0-255, 0 used\n"},
      {-1, 20, 0, 20, "CFxExplosion::PostLoadFixup: WARNING - particle count -1 is outside 0-255, 0 used\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.particles);
    tools::WorldExplosionEffectClass c = quiet();
    c.particleCount = k.particles;
    c.streakerCount = k.streakers;
    std::string log;
    CFxExplosion* e = explosion(c, 0.0f, 0.0f, 3000.0f, 1.0f, &log);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(log.find(k.log), std::string::npos) << log;
    EXPECT_EQ(e->particleCount, k.wantParticles);
    EXPECT_EQ(e->streakerCount, k.wantStreakers);
    e->SwitchOn();
    run(e, 20);
    const std::vector<Draw> d = render(e);
    ASSERT_FALSE(d.empty());
    // Holds even in the rows where the particles or the streakers are gone: an empty layer must
    // not keep the later ones from being drawn.
    EXPECT_EQ(d.back().count, 4);  // the glow goes on
    world->Free();
  }
}

TEST_F(ExplosionTest, LayersWithoutATextureDrawUntextured) {
  CFxExplosion* e = explosion(quiet());  // every texture CRC 0: no client
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 5);
  const std::vector<Draw> d = render(e);
  ASSERT_EQ(d.size(), 4u);
  for (const Draw& x : d) EXPECT_GT(x.count, 0);
  EXPECT_EQ(bRenderState.stageTexture[0], nullptr);
}

// The layers are world-space quads: whatever projection the frame was in, they are drawn in perspective.
TEST_F(ExplosionTest, TheLayersAreDrawnInPerspective) {
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 5);
  // Set after the updates and right before the render, so only the render itself can bring the
  // perspective back.
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  hostGxRecord(true);
  e->Render_Foreground(nullptr);
  std::string projection;
  int draws = 0;
  for (const std::string& call : hostGxRecordedCalls()) {
    // Keeps the latest projection call, against which each following draw is checked. Until there
    // is one the string is empty and the check fails, so the render cannot rely on a projection
    // set earlier.
    if (call.starts_with("GXSetProjection(")) projection = call;
    if (!call.starts_with("GXBegin(")) continue;
    ++draws;
    EXPECT_TRUE(projection.ends_with(", 0)")) << "drawn after " << projection;  // GX_PERSPECTIVE
  }
  hostGxRecord(false);
  EXPECT_EQ(draws, 4);
  EXPECT_EQ(bViewInfo.projectionMode, unsigned(BDPROJECTION_PERSPECTIVE));
}

TEST_F(ExplosionTest, ArraysThatCouldNotBeAllocatedLeaveTheExplosionInert) {
  CFxExplosion* e = explosion(quiet());
  ASSERT_NE(e, nullptr);
  // The node's arrays go, then everything the heap has left goes into blocks the test holds.
  bkHeapFree(e->particles);
  bkHeapFree(e->streakers);
  // Cleared so that the second fix-up finds no pointers to the freed blocks.
  e->particles = nullptr;
  e->streakers = nullptr;
  std::vector<void*> held;
  LogOf([&] {
    // Takes blocks of each size until none is left, then halves the size, from 1 MiB down to 16
    // bytes, so no gap large enough for the arrays remains. The log of the failing requests is
    // caught and dropped.
    for (unsigned size = 1u << 20; size >= 16; size /= 2)
      while (void* block = bkHeapAlloc(size, "Test", 0, 0x1001)) held.push_back(block);
  });
  const std::string log = LogOf([&] { e->PostLoadFixup(game, fFirstFixupPassNumber); });
  // Given back before the assertions, since a failed ASSERT leaves the test at once and would keep
  // the heap full.
  for (void* block : held) bkHeapFree(block);
  ASSERT_EQ(e->particles, nullptr);
  EXPECT_EQ(e->streakers, nullptr);
  EXPECT_NE(log.find("CFxExplosion::PostLoadFixup: ERROR - no room for 40 particles and 20 streakers, the explosion "
                     "is inert\n"),
            std::string::npos)
      << log;
  e->SwitchOn();
  e->Update();
  // Without arrays the update must not advance the progress, and the switch-on or update must mark
  // the explosion finished.
  EXPECT_EQ(e->p, 0.0f);
  EXPECT_TRUE(e->effectFlags & FEFFECT_FINISHED);
  EXPECT_TRUE(render(e).empty());
  EXPECT_EQ(e->TestVisibility(nullptr, nullptr), 0);
}

TEST_F(ExplosionTest, AStreakerTooLongForItsSpeedFadesAtOnce) {
  tools::WorldExplosionEffectClass c = quiet();
  c.streakerSpeed = 400.0f;  // 600 units take 1.5 of progress, longer than any tail life (at most 1.4)
  c.streakLength = 600.0f;
  // Without variation each trail has a full length of exactly 600, which the equality below relies
  // on.
  c.streakLengthVariation = 0.0f;
  CFxExplosion* e = explosion(c);
  ASSERT_NE(e, nullptr);
  e->SwitchOn();
  run(e, 110);  // p 1.83: every trail has its length
  for (int i = 0; i < e->streakerCount; ++i) {
    EXPECT_FLOAT_EQ(e->streakers[i].distance, 600.0f) << i;
    // The tail's life is over before the trail is full, so the alpha must be exactly 0 and not a
    // negative remainder of the fade.
    EXPECT_EQ(e->streakers[i].alpha, 0.0f) << i;
  }
  const std::vector<Draw> d = render(e);
  // With every streaker faded the layer is left out altogether, not submitted with zero vertices.
  ASSERT_EQ(d.size(), 3u);  // no streaks: fireball, fire, glow
}

}  // namespace
}  // namespace explosion
