// The minigames' classes: counts, signatures, node classes and defaults;
// what each blends; the managers' lists through fix-up, copy and freeing; and
// the rules their controllers read off the rows of their tables: the item row
// of each asteroid kind, the wakey shakey accuracy, the scrap scramble junk
// kinds and their cycle, each with the indices a script could put out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/entityclasses/managers/CECAsteroidsClasses.h"
#include "game/entityclasses/managers/CECScrapScrambleClasses.h"
#include "game/entityclasses/managers/CECSneakySneakyManager.h"
#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "tests/nodes/node_records.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_minigames.h"
#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/fEngineVerbs.h"
#include "world/fNodeFactories.h"

namespace {
// Written after a record and read back once the record is parsed. A parser that stops one token
// early or late reads some other number here, so the check catches a wrong token count that raises
// no parse error.
constexpr int32_t kSentinel = 0x7EADBEEF;

// Fixture that adds the game's runtime, entity classes and verbs to the node tests. Its helpers
// either place nodes in the sector, where TearDown deletes them, or hand a class instance to the
// caller, who must release it.
struct MinigameClassesTest : NodeRecordTest {
  void SetUp() override {
    NodeRecordTest::SetUp();
    // The base fixture is set up first. What start-up logs is captured and dropped, so a test sees
    // only the lines its own LogOf call wraps.
    LogOf([] { fInitGameWorldRuntime(false); });
  }
  // Tears down in the reverse order of SetUp: nodes first, while the runtime and class table they
  // may refer to still exist, then the runtime, the two global tables and last the base fixture.
  // The loop reads the ring's head again each turn, so it ends only because Delete takes the node
  // out of the ring.
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    frSetVerbRegistries(nullptr, nullptr);
    NodeRecordTest::TearDown();
  }
  CFWorldNode* node(const char* name) { return nodeNamed(bkStringLwrCRC(name, 0)); }
  // Takes the CRC itself, for names known only by their hash, such as the default catch effect.
  // The CRC is set before the node is attached and the tree balanced, since the tree must order
  // the node under its final name. Call it before any fix-up that should find the node.
  CFWorldNode* nodeNamed(uint32_t nameCrc) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    n->nameCrc = nameCrc;
    sector->AttachSiblingNode(n, nullptr);
    world->BalanceBinarySearchTree();
    return n;
  }
  /// A data table read from its record, named, in the sector, fixed up on both passes.
  CFWorldNodeDataTable* table(const char* name, const tools::WorldDataTableRecord& r) {
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).dataTable(r).integer(kMarker);
    script(w.text());
    auto* t = bkNew(0x100D) CFWorldNodeDataTable();
    LogOf([&] { place(t, name, [&] { t->ParseNode(world); }); });
    // References held by the rows resolve here, so a test that expects a template node must create
    // it before it calls table(), as the item test does with "Item0" to "Item8".
    fixUp(t);
    return t;
  }
  // Gives the raw bytes of the parameter block, to be used with offsetof. The cast is unchecked,
  // so c must really be a CECDescribedEntityClass.
  static uint8_t* block(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
  /// A private instance read from a record of the block's values whose action lists each hold two
  /// "faSetUserFlag" entries, on "Door" and "Lamp"; the sentinel follows it.
  CFEntityClass* parseWithLists(EFEntityClassId id, const uint8_t* values, int lists) {
    tools::WorldScriptWriter entries;
    for (const char* name : {"Door", "Lamp"}) {
      tools::WorldActionEntry e;
      e.key = tools::worldVerbKey("faSetUserFlag");
      e.signature = 0x9B805FF7u;
      e.parameterCount = 3;
      // Three tokens, matching parameterCount: the node's CRC and two integers. The node is
      // written by CRC and becomes a pointer only at fix-up.
      entries.actionEntry(e).hex8(bkStringLwrCRC(name, 0)).integer(4).integer(1);
    }
    // Every list points at the same writer, so entries must outlive the call that writes the
    // record. The parsed lists therefore all read "Door" then "Lamp", which lets a test check each
    // list in the same way.
    const std::vector<tools::WorldClassActionList> given(size_t(lists), {2, &entries});
    tools::WorldScriptWriter w;
    tools::writeEntityClassRecordOf(w, *fGameEntityClassTable().factories[id], 1, values, given);
    w.integer(kSentinel);
    const std::vector<uint8_t> bytes = w.text();
    ScriptParser s(bytes);
    CFEntityClass* c = nullptr;
    // c stays null if the parse fails, so callers assert on it before use. They own the result and
    // give it back with frReleaseEntityClass.
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    return c;
  }
  // Reads the node an entry acts on by copying its parameter block into the verb's own struct,
  // which needs no assumption about the block's alignment. The result is null until fix-up has
  // resolved the CRC.
  static CFWorldNode* flagNode(CFActionListEntry* entry) {
    TFVerbSetUserFlag p;
    std::memcpy(&p, entry->parameterBlock, sizeof p);
    return p.node.node;
  }
};

struct TClassCase {
  EFEntityClassId id;
  const char* name;
  // Null for a class that names no node class; its descriptor must then hold a CRC of 0.
  const char* nodeClass;
  // Number of tokens the values take in a record, which is not the same thing as the number of
  // descriptor rows.
  int values;
  uint32_t signature;
  int blended;  // rows that blend
};
// The id doubles as the index into both table.factories and fGlobalEntityClasses. The two classes
// with a signature of 0 are also the two without a blended row.
constexpr TClassCase kClasses[] = {
    {163, "Asteroids Controller", "CAsteroidsController", 25, 0xA2853C4Au, 12},
    {136, "Asteroids Controller Header", nullptr, 3, 0x7B03AF03u, 2},
    {348, "Asteroid Item Data", nullptr, 4, 0xEC2C82BFu, 1},
    {150, "Wakey Shakey Manager Revolution", "CWakeyShakeyControllerRevolution", 14, 0x8B6AF7C9u, 1},
    {157, "Wakey Shakey Controller Header Revolution", nullptr, 5, 0xDC6D9AB7u, 1},
    {57, "Wakey Shakey Manager", "CWakeyShakeyController", 16, 0x0E2DD943u, 2},
    {301, "Wakey Shakey Controller Header", nullptr, 4, 0u, 0},
    {95, "Scrap Scramble Manager", "CScrapScrambleController", 25, 0x06BF8DBAu, 16},
    {241, "ScrapScramble Junk Header", nullptr, 2, 0u, 0},
    {139, "SneakySneaky Manager", "CSneakySneakyController", 30, 0xCE17AB92u, 17},
};
}  // namespace

TEST_F(MinigameClassesTest, CountsSignaturesNodeClassesBlendsAndNoParents) {
  const TFEntityClassTable& table = fGameEntityClassTable();
  for (const TClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const TFEntityClassDescriptor* d = table.factories[c.id];
    // Ends the test at once if an index and the descriptor's id disagree, as the checks below
    // would then describe another class.
    ASSERT_EQ(d->id, c.id);
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->signature, c.signature);
    EXPECT_EQ(d->parent, nullptr);
    // Node class names go through bkStringCRC, while the names of nodes and entity classes in
    // these tests go through bkStringLwrCRC. Swapping the two would change the hash looked up.
    EXPECT_EQ(d->nodeClassCrc, c.nodeClass ? bkStringCRC(c.nodeClass, 0) : 0u);
    EXPECT_EQ(tools::worldVerbTokenCount(d->values), c.values);
    int blended = 0;
    // The comparison binds tighter than +=, so each blending row adds 1 and the others add 0.
    for (const TFValueDescriptor& v : tools::worldEntityClassRows(*d)) blended += v.blend == FBLEND_LERP;
    EXPECT_EQ(blended, c.blended);
    // Tries every pair in both directions and each class against itself, so HasParentClass must
    // not count a class as its own parent.
    for (const TClassCase& other : kClasses) EXPECT_FALSE(fGlobalEntityClasses[c.id]->HasParentClass(other.id));
  }
  // The old manager configures the old controller, which no factory makes.
  EXPECT_EQ(table.factories[57]->nodeClassCrc, 0x066D6D08u);
  // The loop above has tied this same CRC to the name "CWakeyShakeyController", so the lookup
  // fails for want of a factory and not because of a mistyped number.
  EXPECT_EQ(fFindRegisteredNodeFactory(0x066D6D08u), nullptr);
  // The writer's rows carry the classes' own counts and signatures.
  struct TRow {
    EFEntityClassId id;
    tools::WorldClassRecord record;
  } rows[] = {
      {348, tools::asteroidItemRecord({})},      {136, tools::asteroidScheduleRecord({})},
      {157, tools::wakeyShakeyLevelRecord({})},  {301, tools::wakeyShakeyOldLevelRecord({6, 6, 6, 6})},
      {241, tools::scrapJunkRecord({})},
  };
  // A class that gains or loses a value has to change here too: the writer states name, signature
  // and count for itself, and these checks keep it in step with the descriptors.
  for (const TRow& r : rows) {
    EXPECT_EQ(r.record.name, table.factories[r.id]->name);
    EXPECT_EQ(r.record.signature, table.factories[r.id]->signature);
    EXPECT_EQ(r.record.valueCount, tools::worldVerbTokenCount(table.factories[r.id]->values));
  }
}

TEST_F(MinigameClassesTest, Defaults) {
  // Defaults are read from the global instances, which all users of the table share. A test that
  // changes values works on a private instance or a copy instead, or these numbers would no longer
  // hold.
  const TECAsteroidsControllerParameters* a = fAsteroidsControllerSettings(fGlobalEntityClasses[163]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameDuration, 90.0f);
  EXPECT_EQ(a->fieldOffsetX, 50.0f);
  EXPECT_EQ(a->spawnDistance, 2000.0f);
  EXPECT_EQ(a->blastRadius, 1500.0f);
  EXPECT_EQ(a->stationHealth, 3);
  EXPECT_EQ(a->spriteOffset, 300.0f);
  EXPECT_EQ(a->laserRadius, 150.0f);
  EXPECT_EQ(a->itemHitPoints, 6);
  EXPECT_EQ(a->laserDamage, 6);
  EXPECT_EQ(a->timeScale, 1.0f);
  EXPECT_EQ(a->gameEndActions, nullptr);
  // The typed accessors return null for an instance of another class, so a caller can use them to
  // test what a row is.
  EXPECT_EQ(fAsteroidItemSettings(fGlobalEntityClasses[163]), nullptr);
  const TECWakeyShakeyManagerRevolutionParameters* w = fWakeyShakeySettings(fGlobalEntityClasses[150]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->playTime, 90.0f);
  EXPECT_EQ(fWakeyShakeyLevelSettings(fGlobalEntityClasses[157])->reactionTime, 1.0f);
  const TECWakeyShakeyManagerParameters* old = fWakeyShakeyOldSettings(fGlobalEntityClasses[57]);
  EXPECT_EQ(old->time, 90.0f);
  EXPECT_EQ(old->firstSwitch, 1);
  EXPECT_EQ(old->secondSwitch, 0);
  for (int32_t v : fWakeyShakeyOldLevelSettings(fGlobalEntityClasses[301])->values) EXPECT_EQ(v, 6);
  const TECScrapScrambleManagerParameters* s = fScrapScrambleSettings(fGlobalEntityClasses[95]);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->junkTableCrc, 0xB8D23EF1u);
  // Two colours of four bytes, back to back: the first four are the good glow, the last four the
  // bad one.
  const uint8_t glow[8] = {127, 127, 0, 127, 127, 0, 0, 127};
  EXPECT_EQ(std::memcmp(s->goodGlowColour, glow, 4), 0);
  EXPECT_EQ(std::memcmp(s->badGlowColour, glow + 4, 4), 0);
  EXPECT_EQ(s->targetDrops, 15);
  EXPECT_EQ(s->junkInterval, 5.0f);
  EXPECT_EQ(s->padSmoothing, 0.01f);
  EXPECT_EQ(s->spareFloatB, 0.25f);
  const TECSneakySneakyManagerParameters* n = fSneakySneakySettings(fGlobalEntityClasses[139]);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->gameTime, 60.0f);
  EXPECT_EQ(n->targetPickups, 25);
  EXPECT_EQ(n->moveSmoothing, 0.14f);
  EXPECT_EQ(n->riseTime, 0.2f);
  EXPECT_EQ(n->sneakyShort, 140);
  EXPECT_EQ(n->vaseFall, 0.343f);
  EXPECT_EQ(n->catchEffect.crc, 0x5519FA67u);
  EXPECT_EQ(n->spareCrc, 0u);
  EXPECT_EQ(n->catchSound, 0x4281EA79u);
}

// Each manager's first node and its lists resolve on the first pass only; a copy has lists of its own; FreeData
// empties them. The junk table's CRC stays a CRC, and the sneaky manager's effect node resolves by its default.
TEST_F(MinigameClassesTest, ManagersFixUpCopyAndFreeTheirLists) {
  CFWorldNode* door = node("Door");
  CFWorldNode* lamp = node("Lamp");
  // The offsets let one loop cover five classes with different layouts. The lists of a class must
  // lie next to each other in its block, since list i is found by counting pointers on from
  // firstList.
  struct TCase {
    EFEntityClassId id;
    size_t firstNode;
    size_t firstList;
    int lists;
  } cases[] = {
      {163, offsetof(TECAsteroidsControllerParameters, cameraNode),
       offsetof(TECAsteroidsControllerParameters, craftShotActions), 4},
      {150, offsetof(TECWakeyShakeyManagerRevolutionParameters, playerNode),
       offsetof(TECWakeyShakeyManagerRevolutionParameters, levelsDoneActions), 2},
      {57, offsetof(TECWakeyShakeyManagerParameters, nodes), offsetof(TECWakeyShakeyManagerParameters, firstActions),
       2},
      {95, offsetof(TECScrapScrambleManagerParameters, controllerNode),
       offsetof(TECScrapScrambleManagerParameters, winActions), 2},
      {139, offsetof(TECSneakySneakyManagerParameters, guardNode),
       offsetof(TECSneakySneakyManagerParameters, winActions), 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id));
    std::vector<uint8_t> values(fGameEntityClassTable().factories[c.id]->blockSize);
    // Starts from the defaults, so only the fields changed below differ and the sneaky manager
    // keeps its default effect CRC.
    std::memcpy(values.data(), block(fGlobalEntityClasses[c.id]), values.size());
    reinterpret_cast<TFNodeValue*>(values.data() + c.firstNode)->crc = bkStringLwrCRC("Lamp", 0);
    // "Door" is a node that exists, so a fix-up that wrongly tried to resolve the junk table's CRC
    // would have something to find.
    if (c.id == 95)
      reinterpret_cast<TECScrapScrambleManagerParameters*>(values.data())->junkTableCrc = bkStringLwrCRC("Door", 0);
    CFWorldNode* effect = c.id == 139 ? nodeNamed(0x5519FA67u) : nullptr;  // the default catch effect's name
    CFEntityClass* manager = parseWithLists(c.id, values.data(), c.lists);
    ASSERT_NE(manager, nullptr);
    // Reads the block afresh on each call, so the same lambda sees the lists before fix-up, after
    // it and after FreeData.
    auto list = [&](CFEntityClass* m, int i) {
      return reinterpret_cast<CFActionListEntry**>(block(m) + c.firstList)[i];
    };
    auto first = [&](CFEntityClass* m) { return reinterpret_cast<TFNodeValue*>(block(m) + c.firstNode); };
    // The entries are dereferenced below, so a missing list has to stop the test here.
    for (int i = 0; i < c.lists; ++i) ASSERT_NE(list(manager, i), nullptr) << i;
    // Pass 1 runs before pass 0 on purpose here: once pass 0 had resolved the nodes, nobody could
    // tell whether pass 1 does so as well.
    manager->PostLoadFixup(world, 1);
    EXPECT_EQ(first(manager)->node, nullptr);
    EXPECT_EQ(flagNode(list(manager, 0)), nullptr);
    manager->PostLoadFixup(world, 0);
    EXPECT_EQ(first(manager)->node, lamp);
    // Each list is checked to its second entry, so a fix-up that handled just the head, or just
    // the first list, would fail.
    for (int i = 0; i < c.lists; ++i) {
      EXPECT_EQ(flagNode(list(manager, i)), door) << i;
      EXPECT_EQ(flagNode(list(manager, i)->next), lamp) << i;
    }
    if (c.id == 95) {
      EXPECT_EQ(fScrapScrambleSettings(manager)->junkTableCrc, bkStringLwrCRC("Door", 0));
    }
    if (c.id == 139) {
      EXPECT_EQ(fSneakySneakySettings(manager)->catchEffect.node, effect);
    }

    // Copying takes two steps: ReplicateEntityClass makes the instance and CopyEntityClass fills
    // it from the original.
    CFEntityClass* copy = manager->ReplicateEntityClass();
    ASSERT_NE(copy, nullptr);
    copy->CopyEntityClass(manager);
    for (int i = 0; i < c.lists; ++i) {
      ASSERT_NE(list(copy, i), nullptr);
      // A shared pointer here would mean that both instances own one list and that releasing the
      // copy frees it under the original.
      EXPECT_NE(list(copy, i), list(manager, i));
      EXPECT_NE(list(copy, i)->next, list(copy, i));  // both entries
    }
    // The copy had no fix-up of its own; the resolved pointer came over with the values.
    EXPECT_EQ(first(copy)->node, lamp);
    frReleaseEntityClass(copy);
    EXPECT_EQ(flagNode(list(manager, 0)), door);  // the original's lists outlive the copy's
    // FreeData leaves the instance alive with null lists, so the release that follows must cope
    // with lists already gone.
    manager->FreeData();
    for (int i = 0; i < c.lists; ++i) EXPECT_EQ(list(manager, i), nullptr) << i;
    frReleaseEntityClass(manager);
  }
}

TEST_F(MinigameClassesTest, TheControllersBlendSetHoldsStationHealthAsAnInt) {
  // Three separate instances, because b is written to and mix receives the result. a keeps the
  // defaults and serves as the other end of the blend.
  CFEntityClass* a = frGetEntityClass(bkStringLwrCRC("Asteroids Controller", 0), 1);
  CFEntityClass* b = frGetEntityClass(bkStringLwrCRC("Asteroids Controller", 0), 1);
  CFEntityClass* mix = frGetEntityClass(bkStringLwrCRC("Asteroids Controller", 0), 1);
  ASSERT_TRUE(a && b && mix);
  fAsteroidsControllerSettings(b)->stationHealth = 8;
  fAsteroidsControllerSettings(b)->timeScale = 3.0f;
  // A node reference does not blend: mix still holds 0 afterwards, although b is at equal weight.
  fAsteroidsControllerSettings(b)->cameraNode.crc = 0x1234u;
  fAsteroidsControllerSettings(b)->laserDamage = 10;
  mix->BlendValues(a, b, 0.5f);
  const TECAsteroidsControllerParameters* m = fAsteroidsControllerSettings(mix);
  EXPECT_EQ(m->stationHealth, 5);  // 5.5 towards zero
  EXPECT_FLOAT_EQ(m->timeScale, 2.0f);
  // Halfway between the default 6 and 10.
  EXPECT_EQ(m->laserDamage, 8);
  EXPECT_EQ(m->cameraNode.crc, 0u);
  for (CFEntityClass* c : {a, b, mix}) frReleaseEntityClass(c);
}

// Nine kinds, kind 6 twice: the first row of a kind gives the slot's template and score. Without a row a kind
// scores nothing; rows of kinds past the controller's nine are ignored, each with a log line.
TEST_F(MinigameClassesTest, AsteroidItemRowOfEachKindIsTheFirstInTableOrder) {
  std::vector<tools::WorldAsteroidItemRow> items;
  // Score and friendliness follow from the kind, so a row in the wrong slot shows. Kind 6, for
  // example, is friendly and scores 7.
  for (int kind = 0; kind < ASTEROIDS_ITEMKINDS; ++kind) {
    items.push_back({kind, "Item" + std::to_string(kind), kind >= 6, kind + 1});
    node(("Item" + std::to_string(kind)).c_str());
  }
  // A second row for kind 6, worth 40. If the last row won, Points(6) would return 40 below where
  // 7 is expected.
  items.push_back(tools::WorldAsteroidItemRow{6, "Second6", 0, 40});
  node("Second6");
  CFWorldNodeDataTable* full = table("items", tools::minigameTable(items, tools::asteroidItemRecord));
  ASSERT_EQ(full->rowCount, 10);
  const TAsteroidItemKinds kinds = fAsteroidItemKinds(full);
  for (int kind = 0; kind < ASTEROIDS_ITEMKINDS; ++kind) {
    SCOPED_TRACE(kind);
    ASSERT_NE(kinds.row[kind], nullptr);
    EXPECT_EQ(kinds.row[kind]->itemKind, kind);
    EXPECT_EQ(kinds.Friendly(kind), kind >= 6 ? 1 : 0);
    EXPECT_EQ(kinds.Points(kind), kind + 1);
    ASSERT_NE(kinds.row[kind]->templateNode.node, nullptr);
    EXPECT_EQ(kinds.row[kind]->templateNode.node->nameCrc, bkStringLwrCRC(("Item" + std::to_string(kind)).c_str(), 0));
  }

  // Kinds 0 and 8 are the ends of the valid range; 9 and -1 lie just outside it. The log names
  // rows by their place in the table, so kind 9 is reported as row 1.
  std::vector<tools::WorldAsteroidItemRow> gaps = {{0, "", 1, 5}, {9, "", 1, 9}, {-1, "", 1, 9}, {8, "", 0, 2}};
  CFWorldNodeDataTable* partial = table("gaps", tools::minigameTable(gaps, tools::asteroidItemRecord));
  TAsteroidItemKinds some{};
  const std::string log = LogOf([&] { some = fAsteroidItemKinds(partial); });
  EXPECT_NE(log.find("CAsteroidsController: WARNING - item row 1 of kind 9 ignored: the kinds are 0 to 8\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("item row 2 of kind -1 ignored"), std::string::npos) << log;
  EXPECT_EQ(some.Points(0), 5);
  EXPECT_EQ(some.Points(8), 2);
  for (int kind = 1; kind < 8; ++kind) {
    EXPECT_EQ(some.row[kind], nullptr);
    EXPECT_EQ(some.Friendly(kind), 0);
    EXPECT_EQ(some.Points(kind), 0);
  }
  // No item table, or a node that is none: no kind has a row.
  const CFWorldNode* plain = node("NotATable");
  // The cast gives both elements one type, which the braced list needs to be deduced.
  for (const CFWorldNode* none : {static_cast<const CFWorldNode*>(nullptr), plain}) {
    const TAsteroidItemKinds empty = fAsteroidItemKinds(none);
    for (const TECAsteroidItemDataParameters* row : empty.row) EXPECT_EQ(row, nullptr);
  }
}

TEST_F(MinigameClassesTest, AsteroidScheduleEmptyIsValidAndKindsOutsideTheSlotsLaunchNothing) {
  // A record without rows still makes a table node; row 0 is then already past its end.
  CFWorldNodeDataTable* empty = table("schedule", {});
  EXPECT_EQ(empty->rowCount, 0);
  EXPECT_EQ(fAsteroidScheduleRow(empty, 0), nullptr);
  // Kind 9 is out of range, yet its row is still returned. The row lookup checks only the index;
  // the kind is judged later, by fAsteroidScheduledKind.
  CFWorldNodeDataTable* schedule = table("schedule2", tools::minigameTable<tools::WorldAsteroidScheduleRow>(
                                                          {{1.5f, 8, 2}, {3.0f, 9, 0}}, tools::asteroidScheduleRecord));
  const TECAsteroidsControllerHeaderParameters* first = fAsteroidScheduleRow(schedule, 0);
  const TECAsteroidsControllerHeaderParameters* second = fAsteroidScheduleRow(schedule, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(fAsteroidScheduleRow(schedule, 2), nullptr);
  EXPECT_EQ(fAsteroidScheduleRow(schedule, -1), nullptr);
  EXPECT_EQ(first->spawnTime, 1.5f);
  EXPECT_EQ(first->lane, 2);
  EXPECT_EQ(fAsteroidScheduledKind(*first), 8);
  struct TKind {
    int32_t kind;
    int expected;
  } kinds[] = {{0, 0}, {5, 5}, {9, -1}, {-1, -1}, {0x7FFFFFFF, -1}};
  // A refused kind gives -1 and a log line, and a valid one gives itself and no line. The largest
  // int32_t is in the list to show that the upper bound is tested as well as the sign.
  for (const TKind& k : kinds) {
    TECAsteroidsControllerHeaderParameters row{};
    row.itemKind = k.kind;
    int got = 0;
    const std::string log = LogOf([&] { got = fAsteroidScheduledKind(row); });
    EXPECT_EQ(got, k.expected) << k.kind;
    EXPECT_EQ(log.find("scheduled item of kind " + std::to_string(k.kind) + " ignored") != std::string::npos,
              k.expected < 0)
        << log;
  }
}

// A level table: the window kinds other than 1 divide the correct answers; a level of four 1s adds nothing,
// and a table of 1s only shows 0.
TEST_F(MinigameClassesTest, WakeyShakeyCountsKindsOtherThanOneAndItsAccuracy) {
  using L = tools::WorldWakeyShakeyLevelRow;
  CFWorldNodeDataTable* levels = table(
      "levels", tools::minigameTable<L>({{{0, 1, 2, 1}, 2.0f}, {{1, 1, 1, 1}, 1.0f}, {{2, 0, 1, 5}, 0.5f}},
                                        tools::wakeyShakeyLevelRecord));
  // The first level counts 0 and 2, the second nothing, the third 2, 0 and 5, so 2 + 0 + 3 = 5.
  // The kind 5 counts although no button has it.
  EXPECT_EQ(fWakeyShakeyCountedKinds(levels), 5u);
  EXPECT_EQ(fWakeyShakeyLevelSettings(levels->rows[0])->reactionTime, 2.0f);
  CFWorldNodeDataTable* ones =
      table("ones", tools::minigameTable<L>({{{1, 1, 1, 1}}, {{1, 1, 1, 1}}}, tools::wakeyShakeyLevelRecord));
  EXPECT_EQ(fWakeyShakeyCountedKinds(ones), 0u);
  EXPECT_EQ(fWakeyShakeyCountedKinds(nullptr), 0u);
  // The percentage is cut, not rounded: 200 / 3 gives 66. A count of 0 gives 0 in place of a
  // division by zero. The last case needs more than 32 bits, since 0xFFFFFFFF * 100 would wrap
  // there and the quotient would come out as 0.
  struct TAccuracy {
    uint32_t correct, counted, accuracy;
  } cases[] = {{3, 5, 60}, {2, 3, 66}, {5, 5, 100}, {0, 5, 0}, {4, 0, 0}, {0, 0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 100}};
  for (const TAccuracy& c : cases)
    EXPECT_EQ(fWakeyShakeyAccuracy(c.correct, c.counted), c.accuracy) << c.correct << "/" << c.counted;
  EXPECT_EQ(fWakeyShakeyAccuracy(7, fWakeyShakeyCountedKinds(ones)), 0u);

  // Kinds outside the three buttons show kind 0, with a log line.
  TECWakeyShakeyControllerHeaderRevolutionParameters level{{2, 3, -1, 1}, 1.0f};
  struct TWindow {
    int window, kind;
    bool logged;
  } windows[] = {{0, 2, false}, {1, 0, true}, {2, 0, true}, {3, 1, false}, {4, 0, true}, {-1, 0, true}};
  for (const TWindow& w : windows) {
    int got = -1;
    const std::string log = LogOf([&] { got = fWakeyShakeyWindowKind(level, w.window); });
    EXPECT_EQ(got, w.kind) << w.window;
    EXPECT_EQ(log.find("CWakeyShakeyControllerRevolution: WARNING - window " + std::to_string(w.window)) !=
                  std::string::npos,
              w.logged)
        << log;
  }
}

// The old manager and its old level rows parse into a data table and go again with their lists; no factory
// makes a node of the old manager's class.
TEST_F(MinigameClassesTest, TheOldWakeyShakeyRecordsParseAndFreeWithNoNodeActingOnThem) {
  tools::WorldScriptWriter entries;
  tools::WorldActionEntry e;
  e.key = tools::worldVerbKey("faSetUserFlag");
  e.signature = 0x9B805FF7u;
  e.parameterCount = 3;
  entries.actionEntry(e).hex8(0).integer(1).integer(1);
  tools::WorldClassRecord manager;
  manager.name = "Wakey Shakey Manager";
  manager.mode = 1;
  manager.nodeClassCrc = 0x066D6D08u;
  manager.signature = 0x0E2DD943u;
  manager.valueCount = 16;
  manager.values.real(45.0f);
  for (int i = 0; i < 10; ++i) manager.values.hex8(0);
  // With the real and the ten CRCs before them, the first three tokens make 14 values. Each list
  // then counts as one more, whatever its entries hold, which gives the 16 of valueCount.
  manager.values.integer(0).hex8(0).integer(1).integer(1).append(entries).integer(1).append(entries);
  tools::WorldDataTableRecord old;
  old.rows = {manager, tools::wakeyShakeyOldLevelRecord({1, 2, 3, 4})};
  CFWorldNodeDataTable* t = table("old", old);
  ASSERT_EQ(t->rowCount, 2);
  const TECWakeyShakeyManagerParameters* m = fWakeyShakeyOldSettings(t->rows[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(t->rows[0]->nodeClassCrc, 0x066D6D08u);
  EXPECT_EQ(m->time, 45.0f);
  // The record sets the switches to 0 and 1, the reverse of the defaults, so these checks cannot
  // pass on values that were never read.
  EXPECT_EQ(m->firstSwitch, 0);
  EXPECT_EQ(m->secondSwitch, 1);
  EXPECT_NE(m->firstActions, nullptr);
  EXPECT_NE(m->secondActions, nullptr);
  EXPECT_EQ(fWakeyShakeyOldLevelSettings(t->rows[1])->values[3], 4);
  EXPECT_EQ(fFindRegisteredNodeFactory(t->rows[0]->nodeClassCrc), nullptr);
  t->Delete();  // the rows go with their lists (the sanitizer build finds what leaks)
}

TEST_F(MinigameClassesTest, ScrapJunkKindsMeshesGlowAndBins) {
  // A reference and not a copy, because the glow checks below compare addresses: fScrapJunkGlow
  // returns a pointer into the manager's own block.
  const TECScrapScrambleManagerParameters& manager = *fScrapScrambleSettings(fGlobalEntityClasses[95]);
  struct TKind {
    int32_t kind;
    int first, last;
    const uint8_t* glow;
    EScrapScrambleBin bin;
  } kinds[] = {
      {0, 0, 7, manager.goodGlowColour, SCRAPBIN_GOOD}, {1, 8, 16, manager.badGlowColour, SCRAPBIN_BAD},
      {2, 17, 25, nullptr, SCRAPBIN_NONE},             {3, 0, 7, nullptr, SCRAPBIN_NONE},
      {-1, 0, 7, nullptr, SCRAPBIN_NONE},              {0x7FFFFFFF, 0, 7, nullptr, SCRAPBIN_NONE},
  };
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    // The three ranges join without a gap: 0 to 7, 8 to 16 and 17 to 25. An unknown kind falls
    // back to the meshes of kind 0 but gets neither its glow nor its bin.
    EXPECT_EQ(fScrapJunkMeshes(k.kind).first, k.first);
    EXPECT_EQ(fScrapJunkMeshes(k.kind).last, k.last);
    EXPECT_EQ(fScrapJunkGlow(manager, k.kind), k.glow);
    EXPECT_EQ(fScrapJunkBin(k.kind), k.bin);
    // Kind 2 belongs to SCRAPBIN_NONE, yet dropping it there is not correct, so an equal bin alone
    // is not enough.
    for (EScrapScrambleBin bin : {SCRAPBIN_GOOD, SCRAPBIN_BAD, SCRAPBIN_NONE})
      EXPECT_EQ(fScrapIsCorrectDrop(k.kind, bin), bin != SCRAPBIN_NONE && bin == k.bin) << int(bin);
  }
  // Kind 1 into the good bin is no correct drop; kind 3 is correct in neither.
  EXPECT_FALSE(fScrapIsCorrectDrop(1, SCRAPBIN_GOOD));
  EXPECT_FALSE(fScrapIsCorrectDrop(3, SCRAPBIN_GOOD));
  EXPECT_FALSE(fScrapIsCorrectDrop(3, SCRAPBIN_BAD));
}

TEST_F(MinigameClassesTest, ResultsWinAtTheTargetAndATargetOfZeroAlwaysWins) {
  // Taken by value, since the targets are set to 0 further down and the global defaults must stay
  // as they are.
  TECScrapScrambleManagerParameters scrap = *fScrapScrambleSettings(fGlobalEntityClasses[95]);
  TECSneakySneakyManagerParameters sneaky = *fSneakySneakySettings(fGlobalEntityClasses[139]);
  // Tries one below the default target and then the target itself, so reaching it is enough to
  // win.
  EXPECT_FALSE(fScrapScrambleWon(scrap, 14));
  EXPECT_TRUE(fScrapScrambleWon(scrap, 15));
  EXPECT_FALSE(fSneakySneakyWon(sneaky, 24));
  EXPECT_TRUE(fSneakySneakyWon(sneaky, 25));
  scrap.targetDrops = 0;
  sneaky.targetPickups = 0;
  for (int result : {0, 1, 200}) {
    EXPECT_TRUE(fScrapScrambleWon(scrap, result));
    EXPECT_TRUE(fSneakySneakyWon(sneaky, result));
  }
}

// 24 rows deal in a cycle: the 25th piece takes row 0 again. A table of 10 has no row for pieces 10 to 23, which
// are not set up; neither is a piece without a table.
TEST_F(MinigameClassesTest, JunkRowsCycleAfter24AndAShortTableSetsUpNoPieceForAMissingRow) {
  std::vector<tools::WorldScrapJunkRow> junk;
  // The state 100 + i is different in every row and so tells which row a piece was given; the kind
  // repeats every four rows.
  for (int i = 0; i < SCRAPSCRAMBLE_JUNKCYCLE; ++i) junk.push_back({i % 4, 100 + i});
  CFWorldNodeDataTable* full = table("junk", tools::minigameTable(junk, tools::scrapJunkRecord));
  CFWorldNodeDataTable* ten = table(
      "short", tools::minigameTable(std::vector<tools::WorldScrapJunkRow>(junk.begin(), junk.begin() + 10),
                                    tools::scrapJunkRecord));
  // Runs three whole cycles, pieces 0 to 71. Piece 30 takes row 6, with state 106 and kind 2;
  // piece 35 would take row 11, which the short table lacks.
  for (int piece = 0; piece < 3 * SCRAPSCRAMBLE_JUNKCYCLE; ++piece) {
    SCOPED_TRACE(piece);
    const TECScrapScrambleJunkHeaderParameters* row = fScrapJunkRow(full, piece);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->junkState, 100 + piece % 24);
    EXPECT_EQ(row->junkKind, piece % 24 % 4);
    const TECScrapScrambleJunkHeaderParameters* shortRow = fScrapJunkRow(ten, piece);
    // The cycle stays 24 long however few rows there are: piece 10 gets no row from the table of
    // ten rather than starting over at row 0, and piece 24 gets row 0 again.
    EXPECT_EQ(shortRow != nullptr, piece % 24 < 10);
    if (shortRow) {
      EXPECT_EQ(shortRow->junkState, 100 + piece % 24);
    }
  }
  EXPECT_EQ(fScrapJunkRow(full, 24), fScrapJunkRow(full, 0));
  EXPECT_EQ(fScrapJunkRow(nullptr, 0), nullptr);
  // In C++ the remainder of -1 by 24 is -1, so a negative piece has to be refused and cannot be
  // left to the cycle.
  EXPECT_EQ(fScrapJunkRow(full, -1), nullptr);
  EXPECT_EQ(fScrapJunkRow(node("Plain"), 0), nullptr);
}
