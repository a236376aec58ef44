// The screen-space effects' six classes: their records read back field by
// field in both encodings, their heads, parents and defaults, the heat
// haze's flag bits, what blending does to each, and their textures'
// registration.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {
// Makes instances of the classes through a descriptor's factory, through fresh or by parsing a
// written record, then compares the typed parameter block held in each. The accessors and values
// reach into the instance itself, so a test can change a block and then watch blending,
// registration or fixup act on it. Instances are reference counted, so the tests release those
// they make, and block pointers and references must not be used after that. The constant here is
// written after a record to show where the parser stopped; its top bit is clear, so it stays
// positive as an int32_t.
constexpr int32_t kSentinel = 0x7EADBEEF;

using Rows = std::vector<TFValueDescriptor>;

struct ScreenPatternClassesTest : DescribedClassTest {
  /// An instance read from a record of the class holding `p`'s values; null when refused.
  template <class T>
  CFEntityClass* readBack(EFEntityClassId id, const T& p) {
    tools::WorldScriptWriter w;
    // The block is passed as raw bytes laid out by the descriptor, so T must be the parameter
    // struct of the class that id names; the compiler cannot check that pairing.
    tools::writeEntityClassRecordOf(w, descriptor(id), 1, reinterpret_cast<const uint8_t*>(&p));
    // A reader that takes one value too few or too many leaves the parser off this number, and the
    // check after the parse fails even if the fields looked right.
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    // LogOf captures what the parse logs, and the text is dropped here; the instance comes out
    // through the captured reference.
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    // The caller owns the returned instance and must release it.
    return c;
  }
};
}  // namespace

TEST_F(ScreenPatternClassesTest, EveryFieldReadsBackInBothEncodingsAndTheHeadsAndParentsHold) {
  // The two levels share the base effect's node class name and CRC and give 313 as a last value,
  // their parent; the other rows leave that value out.
  const THead classes[] = {
      {313, "Halftone Effect", "CFxHalftone", 0x5228D6FFu, 3},
      {199, "Halftone Effect Level 1", "CFxHalftone", 0x5228D6FFu, 3, 313},
      {197, "Halftone Effect Level 2", "CFxHalftone", 0x5228D6FFu, 3, 313},
      {154, "Old Film Effect", "CFxOldFilm", 0xA7448515u, 19},
      {173, "StarField Effect", "CFxStarField", 0x968987E1u, 3},
      {103, "Heat Haze Particle Effect", "CHeatHazeParticleEffect", 0x39C1473Cu, 13},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 313, 9});
}

TEST_F(ScreenPatternClassesTest, FactoriesGiveTheirOwnDefaults) {
  struct TLevel {
    EFEntityClassId id;
    uint32_t texture;
    int32_t style;
  };
  // All three ids use the same parameter struct, so only the values can show that each factory
  // fills in its own pattern, and that level 2 alone starts with style 1.
  for (const TLevel& t : {TLevel{313, 0x4E9136FEu, 0}, TLevel{199, 0x6EEA9A0Eu, 0}, TLevel{197, 0x948E434Eu, 1}}) {
    SCOPED_TRACE(t.id);
    CFEntityClass* c = descriptor(t.id).factory();
    ASSERT_NE(c, nullptr);
    const TECHalftoneEffectParameters* p = fHalftoneEffectParameters(c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture.nameCrc, t.texture);
    EXPECT_EQ(p->texture.location, FDEPLOY_ANY);
    // A texture has no client until RegisterResourceClients runs, so a new instance must hold null
    // here.
    EXPECT_EQ(p->texture.client, nullptr);
    EXPECT_EQ(p->style, t.style);
    frReleaseEntityClass(c);
  }
  // A record overwrites a level's defaults like any other values.
  TECHalftoneEffectParameters written{};
  // Both values differ from level 2's own defaults (0x948E434E and style 1), so a default that
  // survived the read would show.
  written.texture = {0x12345678u, nullptr, 2};
  written.style = 0;
  CFEntityClass* level2 = readBack(FENTCLASS_HALFTONEEFFECTLEVEL2, written);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(fHalftoneEffectParameters(level2)->texture.nameCrc, 0x12345678u);
  EXPECT_EQ(fHalftoneEffectParameters(level2)->style, 0);
  frReleaseEntityClass(level2);

  CFEntityClass* film = fresh(FENTCLASS_OLDFILMEFFECT);
  const TECOldFilmEffectParameters& f = *fOldFilmEffectParameters(film);
  EXPECT_EQ(f.overlayTexture.nameCrc, 0x2B69D284u);
  EXPECT_EQ(f.secondTexture.nameCrc, 0x679AF501u);
  EXPECT_EQ(f.overlayAlpha, 90);
  EXPECT_EQ(f.unused7, 30);
  EXPECT_EQ(f.blemishTextures[3].nameCrc, 0x59DA3914u);
  EXPECT_FLOAT_EQ(f.blemishChance, 0.08f);
  EXPECT_EQ(f.scratchAlphaRange, 55);
  frReleaseEntityClass(film);
  CFEntityClass* stars = fresh(FENTCLASS_STARFIELDEFFECT);
  EXPECT_EQ(fStarFieldEffectParameters(stars)->radius, 400.0f);
  EXPECT_EQ(fStarFieldEffectParameters(stars)->starCount, 200);
  EXPECT_EQ(fStarFieldEffectParameters(stars)->alpha, 70);
  frReleaseEntityClass(stars);
  CFEntityClass* haze = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
  const TECHeatHazeParticleEffectParameters& h = *fHeatHazeParticleEffectParameters(haze);
  EXPECT_EQ(h.patchCount, 10);
  EXPECT_EQ(h.patchSize, 150.0f);
  EXPECT_EQ(h.columns, 3);
  EXPECT_EQ(h.rows, 3);
  EXPECT_FLOAT_EQ(h.warp, 0.02f);
  EXPECT_EQ(h.flags, 0u);
  // The typed accessors check the class and give null for an instance of another one, where values
  // simply casts to the type asked for.
  EXPECT_EQ(fHalftoneEffectParameters(haze), nullptr);
  EXPECT_EQ(fOldFilmEffectParameters(haze), nullptr);
  frReleaseEntityClass(haze);
}

TEST_F(ScreenPatternClassesTest, HeatHazeFlagBitsCountFromTheScriptsLowestAndCountsKeepTheirLowBits) {
  struct TCase {
    uint32_t fileFlags;
    bool heightFade;
    bool rewarp;
  };
  // The last case sets all bits but the lowest two, which shows that no other bit of the file
  // reaches either flag.
  for (const TCase& t : {TCase{0x1u, true, false}, TCase{0x3u, true, true}, TCase{0x2u, false, true},
                         TCase{0xFFFFFFFCu, false, false}}) {
    SCOPED_TRACE(t.fileFlags);
    CFEntityClass* shared = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
    // This is a copy, not a reference, so the instance that lent its defaults can be released at
    // once.
    TECHeatHazeParticleEffectParameters p = values<TECHeatHazeParticleEffectParameters>(shared);
    frReleaseEntityClass(shared);
    p.flags = 0;
    // File bit n is stored as 0x80000000 >> n: file flags 0x1 become 0x80000000 and 0x3 become
    // 0xC0000000.
    for (int bit = 0; bit < 32; ++bit)  // the record writer writes the stored word in file order
      if (t.fileFlags & (1u << bit)) p.flags |= 0x80000000u >> bit;
    CFEntityClass* c = readBack(FENTCLASS_HEATHAZEPARTICLEEFFECT, p);
    ASSERT_NE(c, nullptr);
    const uint32_t stored = fHeatHazeParticleEffectParameters(c)->flags;
    EXPECT_EQ((stored & HEATHAZE_HEIGHTFADE) != 0, t.heightFade);
    EXPECT_EQ((stored & HEATHAZE_REWARPEACHFRAME) != 0, t.rewarp);
    frReleaseEntityClass(c);
  }
}

TEST_F(ScreenPatternClassesTest, BlendsTruncateNumbersAndLeaveTexturesNodesFlagsAndTheHalftoneAlone) {
  {  // old film
    CFEntityClass* a = fresh(FENTCLASS_OLDFILMEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_OLDFILMEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_OLDFILMEFFECT);
    auto& x = values<TECOldFilmEffectParameters>(a);
    auto& y = values<TECOldFilmEffectParameters>(b);
    auto& z = values<TECOldFilmEffectParameters>(out);
    struct TAlpha {
      int16_t a, b, blended;
    };
    // Halfway between 91 and 30 is 60.5, stored as 60; between -91 and -30 it is -60.5, stored as
    // -60. Rounding is towards zero, as flooring would give -61.
    for (const TAlpha& t : {TAlpha{90, 30, 60}, TAlpha{91, 30, 60}, TAlpha{-91, -30, -60}}) {
      x.overlayAlpha = t.a, y.overlayAlpha = t.b;
      out->BlendValues(a, b, 0.5f);
      EXPECT_EQ(z.overlayAlpha, t.blended) << t.a << " " << t.b;
    }
    x.scratchAlphaRange = 55, y.scratchAlphaRange = 10;
    x.blemishChance = 0.1f, y.blemishChance = 0.3f;
    // Three different CRCs tell an untouched output from one copied from either input.
    x.overlayTexture.nameCrc = 1, y.overlayTexture.nameCrc = 2, z.overlayTexture.nameCrc = 3;
    out->BlendValues(a, b, 0.5f);
    // 55 and 10 meet at 32.5, cut to 32.
    EXPECT_EQ(z.scratchAlphaRange, 32);
    EXPECT_FLOAT_EQ(z.blemishChance, 0.2f);
    EXPECT_EQ(z.overlayTexture.nameCrc, 3u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {  // star field
    CFEntityClass* a = fresh(FENTCLASS_STARFIELDEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_STARFIELDEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_STARFIELDEFFECT);
    auto& x = values<TECStarFieldEffectParameters>(a);
    auto& y = values<TECStarFieldEffectParameters>(b);
    auto& z = values<TECStarFieldEffectParameters>(out);
    x.radius = 100.0f, y.radius = 300.0f;
    // The odd sums matter: 201 and 100 give 150.5, cut to 150, and alphas 127 and 0 give 63.5, cut
    // to 63.
    x.starCount = 201, y.starCount = 100;
    x.alpha = 127, y.alpha = 0;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.radius, 200.0f);
    EXPECT_EQ(z.starCount, 150);
    EXPECT_EQ(z.alpha, 63);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  {  // heat haze: counts read unsigned
    CFEntityClass* a = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
    CFEntityClass* b = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
    CFEntityClass* out = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
    auto& x = values<TECHeatHazeParticleEffectParameters>(a);
    auto& y = values<TECHeatHazeParticleEffectParameters>(b);
    auto& z = values<TECHeatHazeParticleEffectParameters>(out);
    // 60000 and 1 give 30000.5, cut to 30000; read as a signed 16-bit number, 60000 would be -5536
    // and the blend negative. Likewise 255 columns would read as -1 in a signed byte instead of
    // giving 127.
    x.patchCount = 60000, y.patchCount = 1;
    x.columns = 255, y.columns = 0;
    x.rows = 200, y.rows = 100;
    x.speedMax[2] = 4.0f, y.speedMax[2] = 8.0f;
    // Both inputs agree on the flag and on the volume below while the output differs, so copying
    // from either one would be caught.
    x.flags = HEATHAZE_HEIGHTFADE, y.flags = HEATHAZE_HEIGHTFADE, z.flags = 0;
    x.volume.crc = 5, y.volume.crc = 5, z.volume.crc = 7;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(z.patchCount, 30000);
    EXPECT_EQ(z.columns, 127);
    EXPECT_EQ(z.rows, 150);
    EXPECT_EQ(z.speedMax[2], 6.0f);
    EXPECT_EQ(z.flags, 0u);
    EXPECT_EQ(z.volume.crc, 7u);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
  // Styles 0 and 4 would blend to 2, so an output still at 1 was neither blended nor copied. A
  // level is tried as well as the base class.
  for (EFEntityClassId id : {FENTCLASS_HALFTONEEFFECT, FENTCLASS_HALFTONEEFFECTLEVEL2}) {
    CFEntityClass* a = fresh(id);
    CFEntityClass* b = fresh(id);
    CFEntityClass* out = fresh(id);
    values<TECHalftoneEffectParameters>(a).style = 0;
    values<TECHalftoneEffectParameters>(b).style = 4;
    values<TECHalftoneEffectParameters>(out).style = 1;
    out->BlendValues(a, b, 0.5f);
    EXPECT_EQ(values<TECHalftoneEffectParameters>(out).style, 1);
    for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);
  }
}

TEST_F(ScreenPatternClassesTest, TexturesRegisterInTableOrderAndAZeroCrcRegistersNothing) {
  CFEntityClass* film = fresh(FENTCLASS_OLDFILMEFFECT);
  auto& f = values<TECOldFilmEffectParameters>(film);
  // The zero sits between textures that do register, so skipping it must not stop the ones after
  // it.
  f.blemishTextures[1].nameCrc = 0;
  film->RegisterResourceClients(world, 0x6100u, 0x6200u);
  // These point into the film's own block, so the same list serves again after unregistering, as
  // long as the film is alive.
  TFResourceValue* textures[] = {&f.overlayTexture, &f.secondTexture, &f.blemishTextures[0], &f.blemishTextures[1],
                                 &f.blemishTextures[2], &f.blemishTextures[3]};
  for (TFResourceValue* t : textures) {
    SCOPED_TRACE(t->nameCrc);
    if (t->nameCrc == 0) {
      EXPECT_EQ(t->client, nullptr);
      continue;
    }
    ASSERT_NE(t->client, nullptr);
    EXPECT_EQ(t->client->type, FRESCLIENT_TEXTURE);
  }
  // A second halftone of the same pattern shares the client.
  CFEntityClass* a = fresh(FENTCLASS_HALFTONEEFFECTLEVEL1);
  CFEntityClass* b = fresh(FENTCLASS_HALFTONEEFFECTLEVEL1);
  a->RegisterResourceClients(world, 0x6100u, 0x6200u);
  b->RegisterResourceClients(world, 0x6100u, 0x6200u);
  CFResourceClient* client = values<TECHalftoneEffectParameters>(a).texture.client;
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(values<TECHalftoneEffectParameters>(b).texture.client, client);
  EXPECT_EQ(client->refCount, 2);
  // Releasing an instance gives up its hold on the client without a call to
  // UnregisterResourceClients: the count goes from 2 to 1.
  frReleaseEntityClass(b);
  EXPECT_EQ(client->refCount, 1);
  frReleaseEntityClass(a);
  // Unregistering by hand clears the client pointers while the instance lives on, which lets the
  // loop below read them.
  film->UnregisterResourceClients();
  for (TFResourceValue* t : textures) EXPECT_EQ(t->client, nullptr);
  frReleaseEntityClass(film);

  // The haze's volume resolves on pass 0 only; without a world it is none.
  CFEntityClass* haze = fresh(FENTCLASS_HEATHAZEPARTICLEEFFECT);
  auto& h = values<TECHeatHazeParticleEffectParameters>(haze);
  // Any non-null address would do: the marker is only compared, never followed.
  CFWorldNode* const marker = reinterpret_cast<CFWorldNode*>(&h);
  h.volume.node = marker;
  // Pass 1 has to be tried first, because pass 0 overwrites the marker with null.
  haze->PostLoadFixup(nullptr, 1);
  EXPECT_EQ(h.volume.node, marker);
  haze->PostLoadFixup(nullptr, 0);
  EXPECT_EQ(h.volume.node, nullptr);
  frReleaseEntityClass(haze);
}
