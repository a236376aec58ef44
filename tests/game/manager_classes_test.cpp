// The special worlds' sector classes, the conversation, speech, effect-pool,
// reactive-object and platform-manager classes: counts, signatures, parents
// and defaults; the sectors' node references on the first pass and their
// string tables; the checked reads of a world's global class; the reactive
// header's actors and textures; what a blend mixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/CFPackageHandler.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "game/core/SectorSettings.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/entityclasses/managers/CECEffectPoolClasses.h"
#include "game/entityclasses/managers/CECReactiveObjectClasses.h"
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"
#include "game/script/fWorldTables.h"
#include "kernel/event.h"
#include "kernel/resource.h"
#include "tests/game/game_world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"

using ManagerClassesTest = GameWorldTest;

// Walks one table of expectations, holding the descriptor from the factory table and the shared
// instance from fGlobalEntityClasses, both indexed by class id, against the same row. The classes
// without values (338, 144, 309 and 76) are expected to have signature 0 as well.
TEST_F(ManagerClassesTest, CountsSignaturesNodeClassesAndParents) {
  struct Case {
    EFEntityClassId id;
    const char* name;
    // Null means the class makes no node, and the descriptor's nodeClassCrc is then expected to be
    // 0.
    const char* nodeClass;
    // Counts inherited values too: 378 has 9, which is the 7 of its parent 141 and 2 of its own.
    int values;
    uint32_t signature;
    EFEntityClassId parent;  // 0: none
  } cases[] = {
      {141, "Transition Sector", nullptr, 7, 0x4B2836C9u, 0},
      {378, "Showcase Transition Sector", nullptr, 9, 0x06C3BDAFu, 141},
      {82, "L7 Transition Sector", nullptr, 20, 0x6FE8509Fu, 141},
      {119, "L4 Transition Sector", nullptr, 18, 0x94DE811Cu, 141},
      {63, "L3 Transition Sector", nullptr, 17, 0xA360C014u, 141},
      {127, "L8 Transition Sector", nullptr, 12, 0x24616C25u, 141},
      {232, "Credits World Sector", nullptr, 10, 0x1FBF5BDDu, 0},
      {135, "Conversation", "CConversation", 9, 0x1AA4DEE1u, 0},
      {369, "Conversation Speakers Header", nullptr, 17, 0xF915C64Du, 0},
      {213, "Standard Conversation Speakers Header", nullptr, 15, 0xB5E37C07u, 0},
      {338, "Conversation Override", nullptr, 0, 0, 0},
      {263, "Conversation Override Header", nullptr, 15, 0x39DCAA63u, 0},
      {144, "Speech Manager", "CSpeechManager", 0, 0, 0},
      {72, "Speech Manager Header", nullptr, 3, 0xD48CDD3Eu, 0},
      {309, "Effect Pool Manager", "CEffectPoolManager", 0, 0, 0},
      {191, "Effect Pool Manager Header", nullptr, 3, 0x920955C2u, 0},
      {327, "Reactive Object Header", nullptr, 50, 0xD65128EDu, 0},
      {76, "Reactive Objects Manager", "CReactiveObjectManager", 0, 0, 0},
      {283, "Platform Manager", "CPlatformManager", 1, 0x7CF54C05u, 0},
  };
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer is dereferenced from here on, so a missing descriptor has to end the test by an
    // ASSERT, not just be recorded.
    const TFEntityClassDescriptor* d = table.factories[c.id];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    EXPECT_EQ(d->nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    // The layout built on the next line only points into this vector, so the vector has to stay
    // alive while the tokens are counted.
    const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(*d);  // the parents' first
    EXPECT_EQ(tools::worldVerbTokenCount(TFValueLayout{rows.data(), int(rows.size()), d->blockSize}), c.values);
    ASSERT_NE(fGlobalEntityClasses[c.id], nullptr);
    // Each class is asked about all the listed ids, its own included, so 141 must not answer that
    // it is its own parent. Where the expected parent is 0 no listed id matches, and every answer
    // has to be false.
    for (const Case& other : cases)
      EXPECT_EQ(fGlobalEntityClasses[c.id]->HasParentClass(other.id), other.id == c.parent) << other.id;
  }
  // The loop compares with a hash computed at run time; this pins the same field to a literal that
  // does not depend on bkStringCRC.
  EXPECT_EQ(table.factories[76]->nodeClassCrc, 0x773E305Au);
}

// Reads the parameter blocks of the shared instances directly, with nothing parsed over them, so
// the values seen are the ones a class has before a world sets any.
TEST_F(ManagerClassesTest, Defaults) {
  const auto* t = params<TECTransitionSectorParameters>(fGlobalEntityClasses[141]);
  EXPECT_EQ(t->loadSpeechGroup, 0);
  EXPECT_EQ(t->speechGroup, 10);
  EXPECT_EQ(t->localStringTable.location, 4);
  EXPECT_EQ(t->speechStringTable.location, 4);
  const auto* s = params<TECShowcaseTransitionSectorParameters>(fGlobalEntityClasses[378]);
  EXPECT_EQ(s->transition.speechGroup, 10);  // the base's defaults first
  EXPECT_EQ(s->controllerNode.crc, 0u);
  const auto* credits = params<TECCreditsWorldSectorParameters>(fGlobalEntityClasses[232]);
  EXPECT_EQ(credits->speechGroup, 0);
  EXPECT_EQ(credits->speechStringTable.location, 4);
  const auto* c = params<TECConversationParameters>(fGlobalEntityClasses[135]);
  // The literal pins the stored number and the next line ties it to the name, which is hashed in
  // lower case.
  EXPECT_EQ(c->cameraNode.crc, 0x04F58157u);
  EXPECT_EQ(c->cameraNode.crc, bkStringLwrCRC("Conversation Camera", 0));
  EXPECT_EQ(c->standardSpeakersNode.crc, bkStringLwrCRC("Standard Speaker Settings", 0));
  EXPECT_EQ(c->background, 0);
  EXPECT_EQ(c->resetProps, 1);
  const auto* row = params<TECConversationSpeakersHeaderParameters>(fGlobalEntityClasses[369]);
  EXPECT_EQ(row->settings.focusOffset[3], 1.0f);
  // Class 369 starts with all four colour bytes at 0, whereas 213 below starts at 0, 127, 127,
  // 127; both have 1.0 as the last component of focusOffset.
  for (uint8_t b : row->settings.subtitleColour) EXPECT_EQ(b, 0);
  const auto* standard = params<TECSpeakerSettings>(fGlobalEntityClasses[213]);
  const uint8_t colour[4] = {0, 127, 127, 127};
  EXPECT_EQ(std::memcmp(standard->subtitleColour, colour, 4), 0);
  EXPECT_EQ(standard->focusOffset[3], 1.0f);
  const auto* o = params<TECConversationOverrideHeaderParameters>(fGlobalEntityClasses[263]);
  EXPECT_EQ(o->talkAnimLoops, 1);
  EXPECT_EQ(params<TECSpeechManagerHeaderParameters>(fGlobalEntityClasses[72])->valueC, 6);
  const auto* pool = params<TECEffectPoolManagerHeaderParameters>(fGlobalEntityClasses[191]);
  EXPECT_EQ(pool->poolSize, 10u);
  EXPECT_EQ(pool->keepDeleteFlag, 1);
  const auto* header = params<TECReactiveObjectHeaderParameters>(fGlobalEntityClasses[327]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(header->actorRefs[i].location + header->textureRefs[i].location, 8);
}

// Parses a credits sector and a showcase sector whose references hold only name hashes, runs the
// fixup passes and checks which nodes they found. The two instances then serve to try the checked
// accessors with classes of the wrong kind.
TEST_F(ManagerClassesTest, SectorsResolveOnTheFirstPassAndWorldsReadOnlyTheirKind) {
  // The order matters: names[i], nodes[i] and the i-th entry of both refs arrays below belong
  // together.
  const char* names[] = {"Focus", "Credits", "Hide", "End", "Start", "Rig Light", "Rig"};
  std::vector<CFWorldNode*> nodes;
  for (const char* n : names) nodes.push_back(node(n));
  world->BalanceBinarySearchTree();
  CFEntityClass* credits = parse<TECCreditsWorldSectorParameters>(232, [&](TECCreditsWorldSectorParameters& p) {
    TFNodeValue* refs[] = {&p.focusNode, &p.creditsOverlayNode, &p.endHideNode, &p.endCutsceneNode,
                           &p.startRoom, &p.characterLightNode, &p.lightingRigNode};
    // Only the hash is written; the node pointer is left for PostLoadFixup to fill.
    for (int i = 0; i < 7; ++i) refs[i]->crc = bkStringLwrCRC(names[i], 0);
    p.speechStringTable.nameCrc = 0x51EEC400u;
    p.speechGroup = 7;
  });
  ASSERT_NE(credits, nullptr);
  // Points into the instance's own block, so the later fixup and registration calls show through
  // it without fetching it again.
  TECCreditsWorldSectorParameters* p = fCreditsWorldSettings(credits);
  ASSERT_NE(p, nullptr);
  // Pass 1 has to be tried before pass 0: once pass 0 has filled the pointers, a null could no
  // longer show that pass 1 leaves them alone.
  credits->PostLoadFixup(world, 1);
  EXPECT_EQ(p->focusNode.node, nullptr);
  credits->PostLoadFixup(world, 0);
  const TFNodeValue* refs[] = {&p->focusNode, &p->creditsOverlayNode, &p->endHideNode, &p->endCutsceneNode,
                               &p->startRoom, &p->characterLightNode, &p->lightingRigNode};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(refs[i]->node, nodes[size_t(i)]) << names[i];
  EXPECT_EQ(p->speechGroup, 7);
  credits->RegisterResourceClients(world, 0, 0);
  ASSERT_NE(p->speechStringTable.client, nullptr);
  EXPECT_EQ(p->speechStringTable.client->type, FRESCLIENT_STRINGTABLE);
  EXPECT_EQ(p->speechStringTable.client->nameCRC, 0x51EEC400u);
  // Letting go has to clear the slot as well, so that no stale client pointer stays in the block.
  credits->UnregisterResourceClients();
  EXPECT_EQ(p->speechStringTable.client, nullptr);

  CFEntityClass* showcase = parse<TECShowcaseTransitionSectorParameters>(
      378, [&](TECShowcaseTransitionSectorParameters& q) {
        q.controllerNode.crc = bkStringLwrCRC("Focus", 0);
        q.transition.localisedNode.crc = bkStringLwrCRC("Hide", 0);
      });
  ASSERT_NE(showcase, nullptr);
  // One call on the derived class has to resolve its own controllerNode and the localisedNode it
  // inherits: "Focus" is nodes[0] and "Hide" is nodes[2].
  showcase->PostLoadFixup(world, 0);
  TECShowcaseTransitionSectorParameters* q = fShowcaseTransitionSettings(showcase);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->controllerNode.node, nodes[0]);
  EXPECT_EQ(q->transition.localisedNode.node, nodes[2]);
  EXPECT_EQ(fTransitionSectorSettings(showcase), &q->transition);  // the base's fields through the parent

  // A world reads its global class only when it is of its kind.
  EXPECT_NE(fTransitionSectorSettings(fGlobalEntityClasses[141]), nullptr);
  // The check goes one way only: a showcase sector can be read as its parent 141, but a plain 141
  // lacks the showcase fields and gives null.
  EXPECT_EQ(fShowcaseTransitionSettings(fGlobalEntityClasses[141]), nullptr);
  EXPECT_EQ(fTransitionSectorSettings(fGlobalEntityClasses[200]), nullptr);
  EXPECT_EQ(fTransitionSectorSettings(credits), nullptr);
  EXPECT_EQ(fCreditsWorldSettings(showcase), nullptr);
  EXPECT_EQ(fCreditsWorldSettings(nullptr), nullptr);
  // p and q point into these two instances and must not be used after the release.
  frReleaseEntityClass(showcase);
  frReleaseEntityClass(credits);
}

TEST_F(ManagerClassesTest, ReactiveHeaderRegistersOnlyNamedReferencesOnceEach) {
  // The level's handlers, so that equal clients are found.
  bInitEvents();
  bInitResourceTree();
  fePackageHandler = bkNew(0x100D) CFPackageHandler();
  fePackageHandler->fInitialise();
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  // The empty callback names no actor or texture, so registering must leave all ten slots null,
  // and unregistering must then cope with having nothing to let go.
  CFEntityClass* none = parse<TECReactiveObjectHeaderParameters>(327, [](TECReactiveObjectHeaderParameters&) {});
  ASSERT_NE(none, nullptr);
  none->RegisterResourceClients(world, 0, 0);
  const auto* n = params<TECReactiveObjectHeaderParameters>(none);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(n->actorRefs[i].client, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(n->textureRefs[i].client, nullptr);
  none->UnregisterResourceClients();
  frReleaseEntityClass(none);

  CFEntityClass* header = parse<TECReactiveObjectHeaderParameters>(327, [](TECReactiveObjectHeaderParameters& p) {
    p.actorRefs[0].nameCrc = 0xAC7011u;
    p.textureRefs[2].nameCrc = 0x7E7002u;
  });
  ASSERT_NE(header, nullptr);
  auto* p = params<TECReactiveObjectHeaderParameters>(header);
  header->RegisterResourceClients(world, 0, 0);
  // Kept so that later checks can compare identity: an equal client in another slot has to be this
  // very object, not a second one with the same name.
  CFResourceClient* actor = p->actorRefs[0].client;
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->type, FRESCLIENT_ACTOR);
  EXPECT_EQ(actor->nameCRC, 0xAC7011u);
  EXPECT_EQ(actor->refCount, 1);
  ASSERT_NE(p->textureRefs[2].client, nullptr);
  EXPECT_EQ(p->textureRefs[2].client->type, FRESCLIENT_TEXTURE);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(p->actorRefs[i].client, nullptr);
  // Registered again without letting go: the slots keep their one reference.
  header->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(p->actorRefs[0].client, actor);
  EXPECT_EQ(actor->refCount, 1);
  // A second header naming the same actor shares the client.
  CFEntityClass* other = header->ReplicateEntityClass();
  ASSERT_NE(other, nullptr);
  // The copy is taken while the header holds a live client, yet the count must reach 2 after
  // registering. If the copied slot still held the client pointer, registration would take it as
  // filled and the count would stay at 1.
  other->CopyEntityClass(header);
  other->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(params<TECReactiveObjectHeaderParameters>(other)->actorRefs[0].client, actor);
  EXPECT_EQ(actor->refCount, 2);
  other->UnregisterResourceClients();
  frReleaseEntityClass(other);
  // Read after the second header is gone: the count went from 1 to 2 and back to 1, so releasing
  // the instance must not drop a further reference.
  EXPECT_EQ(actor->refCount, 1);
  // This gives up the last reference counted here, so afterwards only the slots are checked and
  // actor is not read again.
  header->UnregisterResourceClients();
  EXPECT_EQ(p->actorRefs[0].client, nullptr);
  EXPECT_EQ(p->textureRefs[2].client, nullptr);
  frReleaseEntityClass(header);
  // Both headers have let go of their clients before the handlers are taken down, and the two
  // globals are set to null after deletion so that nothing later finds a dangling handler.
  fePackageHandler->fShutdown();
  delete feResourceHandler;
  feResourceHandler = nullptr;
  delete fePackageHandler;
  fePackageHandler = nullptr;
  bDeleteAllResources(nullptr);
  bShutdownEvents();
}

TEST_F(ManagerClassesTest, BlendsMixOnlyTheirNumbersAndUnsigned) {
  struct Case {
    EFEntityClassId id;
    size_t offset;
    int width;  // 1 or 4
    // 128 and 255 average 191.5 and the fraction is dropped, giving 191; as signed bytes they
    // would be -128 and -1, which average -64.5. The four-byte row tells the same difference: read
    // as signed, 0xF0000010 is negative and the mean would not be 0x78000010. That result also
    // needs 27 significant bits, more than a float holds.
    uint32_t a, b, expected;  // at 0.5
  } cases[] = {
      {283, offsetof(TECPlatformManagerParameters, platformSwitch), 1, 200, 250, 225},
      {191, offsetof(TECEffectPoolManagerHeaderParameters, poolSize), 4, 0x10u, 0xF0000010u, 0x78000010u},
      {327, offsetof(TECReactiveObjectHeaderParameters, headerBytes) + 5, 1, 130, 250, 190},
      {369, offsetof(TECConversationSpeakersHeaderParameters, settings.subtitleColour) + 3, 1, 128, 255, 191},
      {213, offsetof(TECSpeakerSettings, subtitleColour) + 1, 1, 129, 255, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    CFEntityClass* shared = fGlobalEntityClasses[c.id];
    CFEntityClass* a = shared->ReplicateEntityClass();
    CFEntityClass* b = shared->ReplicateEntityClass();
    CFEntityClass* out = shared->ReplicateEntityClass();
    ASSERT_TRUE(a && b && out);
    // All three start as equal copies, so a and b differ only in the field under test, and the
    // shared instance is never written.
    a->CopyEntityClass(shared);
    b->CopyEntityClass(shared);
    out->CopyEntityClass(shared);
    // For width 1 this takes the first byte of a uint32_t, which is its low byte on a
    // little-endian machine.
    std::memcpy(block(a) + c.offset, &c.a, size_t(c.width));
    std::memcpy(block(b) + c.offset, &c.b, size_t(c.width));
    out->BlendValues(a, b, 0.5f);
    // Zeroed first because a one-byte field fills only the first byte; the other three must be 0
    // for the comparison with expected.
    uint32_t got = 0;
    std::memcpy(&got, block(out) + c.offset, size_t(c.width));
    EXPECT_EQ(got, c.expected);
    for (CFEntityClass* x : {a, b, out}) frReleaseEntityClass(x);
  }
  // The override row blends its delay and keeps its CRCs; the conversation blends nothing.
  CFEntityClass* a = parse<TECConversationOverrideHeaderParameters>(263, [](TECConversationOverrideHeaderParameters& p) {
    p.delay = 1.0f;
    p.lineCrc = 1;
  });
  CFEntityClass* b = parse<TECConversationOverrideHeaderParameters>(263, [](TECConversationOverrideHeaderParameters& p) {
    p.delay = 3.0f;
    p.lineCrc = 2;
  });
  ASSERT_TRUE(a && b);
  CFEntityClass* out = a->ReplicateEntityClass();
  // Copying from a gives out the lineCrc of 1 that must still be there after the blend, while
  // delay becomes the mean of 1.0 and 3.0.
  out->CopyEntityClass(a);
  out->BlendValues(a, b, 0.5f);
  EXPECT_EQ(params<TECConversationOverrideHeaderParameters>(out)->delay, 2.0f);
  EXPECT_EQ(params<TECConversationOverrideHeaderParameters>(out)->lineCrc, 1u);
  for (CFEntityClass* x : {a, b, out}) frReleaseEntityClass(x);
  // Checked on the descriptor rows instead of by blending: every value of the conversation has to
  // be marked as kept.
  for (const TFValueDescriptor& v : tools::worldEntityClassRows(fConversationDescriptor)) EXPECT_EQ(v.blend, FBLEND_KEEP);
}
