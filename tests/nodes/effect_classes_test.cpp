// The three effect classes: their defaults, a record read in order (the
// spark's speed before its random part), copies and blends, the texture's
// client, the node names resolved at fix-up, and their places in the game's
// class table.
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeElectricityEffect.h"
#include "simple_effects_fixture.h"
#include "world/CFActionListEntry.h"

namespace effects {
namespace {

// Adds to the effects fixture a way to turn one written class record into a live class object.
struct EffectClassTest : EffectsTest {
  // Writes the record followed by the integer 77, makes that text the world's script and parses a
  // class from it. A parser that takes one value too few or too many leaves the next read on
  // something other than 77. The caller owns the result and hands it back with
  // frReleaseEntityClass.
  CFEntityClass* read(const tools::WorldClassRecord& r) {
    tools::WorldScriptWriter w;
    w.classRecord(r).integer(77);
    script(w.text());
    CFEntityClass* c = world->fGetNextEntityClass(1);
    EXPECT_EQ(world->fGetNextInt(), 77);  // the record ends where its values do
    return c;
  }
};

TEST_F(EffectClassTest, SharedInstancesHoldTheDefaults) {
  CFEntityClass* trail = frGetEntityClass(bkStringLwrCRC("DefaultSingleTrailEffect", 0), 0);
  ASSERT_NE(trail, nullptr);
  const TECDefaultSingleTrailEffectParameters& t = fSingleTrailEffectParameters(trail);
  // Passing null yields a fallback block, so differing addresses prove that the values below come
  // from the class instance and not from that fallback.
  EXPECT_NE(&t, &fSingleTrailEffectParameters(nullptr));
  EXPECT_EQ(t.colour[3], 127);
  EXPECT_EQ(t.texture.location, 4);
  EXPECT_EQ(t.startWidth, 30.0f);
  EXPECT_EQ(t.pointInterval, 0.1f);
  EXPECT_EQ(t.pointLifetime, 3.0f);
  EXPECT_EQ(t.acceleration[3], 1.0f);
  frReleaseEntityClass(trail);
  CFEntityClass* bolt = frGetEntityClass(bkStringLwrCRC("DefaultSingleElectricityEffect", 0), 0);
  const TECDefaultSingleElectricityEffectParameters& e = fSingleElectricityEffectParameters(bolt);
  EXPECT_EQ(e.pointCount, 5);
  EXPECT_EQ(e.waveCount, 2.0f);
  EXPECT_EQ(e.waveAmplitude, 50.0f);
  EXPECT_EQ(e.jitter, 5.0f);
  frReleaseEntityClass(bolt);
  CFEntityClass* spark = frGetEntityClass(bkStringLwrCRC("DefaultSparkEffect", 0), 0);
  const TECDefaultSparkEffectParameters& s = fSparkEffectParameters(spark);
  EXPECT_EQ(s.maxSparks, 50);
  EXPECT_EQ(s.colour[0], 128);
  EXPECT_EQ(s.colour[3], 255);
  EXPECT_EQ(s.gravity[0], 0.0f);
  EXPECT_EQ(s.gravity[1], -980.0f);
  EXPECT_EQ(s.fadeOutTime, 0.3f);
  frReleaseEntityClass(spark);
  // A class of another kind (or none) gives a node the defaults.
  EXPECT_EQ(fSparkEffectParameters(trail).maxSparks, 50);
}

TEST_F(EffectClassTest, TheSparkRecordReadsTheSpeedBeforeItsRandomPartAndBlends) {
  tools::WorldSparkEffectClass c;
  c.maxSparks = 50;
  // Speed and its random part get different values, so reading them in the wrong order would show
  // up as 7 and 100.
  c.speed = 100.0f;
  c.speedRandom = 7.0f;
  c.gravity[0] = 1.0f;
  c.fadeOutTime = 0.5f;
  CFEntityClass* a = read(tools::sparkEffectClass(c));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->classId, FENTCLASS_DEFAULTSPARKEFFECT);
  const TECDefaultSparkEffectParameters& pa = fSparkEffectParameters(a);
  EXPECT_EQ(pa.speed, 100.0f);
  EXPECT_EQ(pa.speedRandom, 7.0f);
  EXPECT_EQ(pa.gravity[0], 1.0f);
  // The record here sets no fourth component, yet the parsed vector must carry 1 there.
  EXPECT_EQ(pa.gravity[3], 1.0f);
  EXPECT_EQ(pa.fadeOutTime, 0.5f);
  // The same record is reused, so the second class differs from the first only in its spark count
  // and blend mode.
  c.maxSparks = 60;
  c.blendMode = 3;
  CFEntityClass* b = read(tools::sparkEffectClass(c));
  CFEntityClass* blend = a->ReplicateEntityClass();
  // The copy comes before the blend because fields that BlendValues leaves alone keep what the
  // target already holds; that is why blendMode is later expected to be 0 and not 3.
  blend->CopyEntityClass(a);
  blend->BlendValues(a, b, 0.25f);
  // A quarter of the way from 50 to 60 is 52.5, and the integer field must end at 52, not 53.
  EXPECT_EQ(fSparkEffectParameters(blend).maxSparks, 52);
  EXPECT_EQ(fSparkEffectParameters(blend).blendMode, 0);  // not blended
  frReleaseEntityClass(blend);
  frReleaseEntityClass(b);
  frReleaseEntityClass(a);
}

TEST_F(EffectClassTest, TheTextureIsAClientAndTheBoltsNodesAreFoundAtFixUp) {
  tools::WorldSingleElectricityEffectClass c;
  c.texture = 0x1234u;
  // One end names a node that is loaded below and the other a node that does not exist, so a
  // single bolt covers both outcomes of the lookup.
  c.startNode = "From";
  c.endNode = "Nowhere";
  tools::WorldSingleElectricityEffectClass lone;
  lone.startNode = "";
  lone.endNode = "";
  ASSERT_TRUE(load({plainNode("From", 1.0f, 2.0f, 3.0f),
                    effectNode("Bolt", "CFWorldNodeElectricityEffect", tools::singleElectricityEffectClass(c)),
                    effectNode("Lone", "CFWorldNodeElectricityEffect", tools::singleElectricityEffectClass(lone))}));
  auto* alone = as<CFWorldNodeElectricityEffect>("Lone");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->startTransform, alone->currentTransform);  // naming no nodes it runs from itself to itself
  EXPECT_EQ(alone->endTransform, alone->currentTransform);
  auto* bolt = as<CFWorldNodeElectricityEffect>("Bolt");
  ASSERT_NE(bolt, nullptr);
  // This reference points into the bolt's own parameters, so the later checks on p see what
  // registering and unregistering change.
  const TECDefaultSingleElectricityEffectParameters& p = fSingleElectricityEffectParameters(bolt->currentParameters);
  EXPECT_EQ(p.startNode.node, as<CFWorldNode>("From"));
  // The failed lookup stays null in the parameters; only the bolt's endTransform falls back to its
  // own transform.
  EXPECT_EQ(p.endNode.node, nullptr);
  EXPECT_EQ(bolt->startTransform, as<CFWorldNode>("From")->currentTransform);
  EXPECT_EQ(bolt->endTransform, bolt->currentTransform);  // an end that names no node sits at the bolt
  bolt->currentParameters->RegisterResourceClients(world, 0, 0);
  ASSERT_NE(p.texture.client, nullptr);
  EXPECT_EQ(p.texture.client->nameCRC, 0x1234u);
  EXPECT_EQ(p.texture.client->type, FRESCLIENT_TEXTURE);
  // Registering again keeps the held client and takes no second reference.
  CFResourceClient* held = p.texture.client;
  // Taken by value, since a second registration would change the count inside the held client
  // itself.
  const auto references = held->refCount;
  bolt->currentParameters->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(p.texture.client, held);
  EXPECT_EQ(held->refCount, references);
  // A copy starts without the source's client and registers its own; letting it go leaves the source's alone.
  CFEntityClass* copy = bolt->currentParameters->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  // The texture's name is copied but its client pointer is not: a copied pointer would let the
  // copy release a reference it never took.
  copy->CopyEntityClass(bolt->currentParameters);
  const TECDefaultSingleElectricityEffectParameters& q = fSingleElectricityEffectParameters(copy);
  EXPECT_EQ(q.texture.nameCrc, 0x1234u);
  EXPECT_EQ(q.texture.client, nullptr);
  copy->RegisterResourceClients(world, 0, 0);
  EXPECT_NE(q.texture.client, nullptr);
  frReleaseEntityClass(copy);  // registered: unregistered before it goes
  // From here only p and held are checked, because q refers into the copy that was just released.
  EXPECT_EQ(p.texture.client, held);
  EXPECT_EQ(held->refCount, references);
  bolt->currentParameters->UnregisterResourceClients();
  // Unregistering must also clear the pointer, or a later registration would take the texture as
  // already held.
  EXPECT_EQ(p.texture.client, nullptr);
}

TEST_F(EffectClassTest, TheTrailAndBoltHoldTheirPlacesInTheGamesTable) {
  // Both registries are saved because starting the game's runtime replaces them, and they are put
  // back at the end.
  const TFSimpleVerbTable* functions = fSimpleFunctionRegistry;
  const TFSimpleVerbTable* actions = fSimpleActionRegistry;
  // The fixture's runtime is shut down first so that the game's own class table can take its
  // place.
  frShutdownRuntime();
  LogOf([] { fInitGameWorldRuntime(); });
  for (const char* name : {"DefaultSingleTrailEffect", "DefaultSingleElectricityEffect"}) {
    CFEntityClass* c = frGetEntityClass(bkStringLwrCRC(name, 0), 0);
    ASSERT_NE(c, nullptr) << name;
    // The ids are fixed numbers, 36 for the trail and 38 for the bolt, so moving an entry in the
    // table fails here.
    EXPECT_EQ(c->classId, std::string(name) == "DefaultSingleTrailEffect" ? 36 : 38);
    frReleaseEntityClass(c);
  }
  frShutdownRuntime();
  // Registries and class table are set again before the runtime restarts with the fixture's class
  // count, leaving the setup this test began with.
  frSetVerbRegistries(functions, actions);
  frSetEntityClassTable(&kTable);
  frInitRuntimeEx(kClassCount);
}

}  // namespace
}  // namespace effects
