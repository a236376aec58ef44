/*
 * Feeds whole world scripts, most of them in both encodings, to CFMode_World and checks what it
 * builds or why it refuses. The scripts come from the tools' writer; the fixture's parse() runs
 * the header and then the data, after which the tests look at the world's state, its tables and
 * the captured log. The world and the shared entity classes live on between scripts within a test,
 * so the loops call Free before each new one. The later tests alter single values and expect the
 * refusal to name the line and the value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/CFDisplayContext.h"
#include "kernel/bkgload.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldSector.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace {

struct TCounted {
  int32_t value;
};
constexpr TFValueDescriptor kCountedValues[] = {fValueInt(offsetof(TCounted, value), 4, 7)};
// The signature must match the one in the scripts' class records, so tests that fill a "Tally"
// write 0xC0C0 too.
constexpr TFEntityClassDescriptor kCounted = fDescribeEntityClass(
    "Tally", 1, nullptr, nullptr, 0xC0C0u, TFValueLayout{kCountedValues, 1, sizeof(TCounted)}, sizeof(TCounted));
constexpr TFEntityClassDescriptor kOther = fDescribeEntityClass(
    "Other", 2, nullptr, nullptr, 0x0702u, TFValueLayout{kCountedValues, 1, sizeof(TCounted)}, sizeof(TCounted));
// NULL's CRC lies past a table of 2 classes; 3 place every key.
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kCounted, &kOther};
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
// The slots are shared by the whole process; the class table carries this function as its way to
// empty them.
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

// The casts are unchecked, so `c` must be an instance of a class described above, whose parameters
// are a TCounted.
int32_t counted(CFEntityClass* c) {
  return reinterpret_cast<TCounted*>(static_cast<CECDescribedEntityClass*>(c)->Parameters())->value;
}

using tools::WorldScriptWriter;

tools::WorldSectorBlock sector(const std::string& name) {
  tools::WorldSectorBlock s;
  s.name = name;
  return s;
}

tools::WorldNode plainNode(const std::string& name, const std::string& keyword = "node") {
  tools::WorldNode n;
  n.keyword = keyword;
  n.name = name;
  return n;
}

struct WorldFileTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    // The class table is in place before the runtime starts, and TearDown undoes the steps in
    // reverse: the world lets go of its script first, then the runtime stops, then the table is
    // withdrawn.
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(3);
    // Package names are built from these in lower case, which is why the tests expect
    // "disc\\demo".
    world->SetWorld("Demo", "Disc", nullptr);
  }
  void TearDown() override {
    world->Free();
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldTest::TearDown();
  }
  /// Reads a whole script as the parsing sub-states do; the result of the last ParseFETData.
  int parse(const std::vector<uint8_t>& bytes) {
    // Copied into the fixture because ParseFETData takes no bytes of its own: it goes on reading
    // the buffer handed to ParseFETHeader, which must therefore stay alive.
    scriptBytes = bytes;
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    // A budget this large lets a single ParseFETData call get through the script.
    world->parseBudget = 1e9f;
    // 0 means the header was refused. A script refused later still returns 1, so callers must look
    // at world->state to tell success from refusal.
    if (!world->ParseFETHeader(scriptBytes.data(), scriptBytes.size())) return 0;
    return world->ParseFETData();
  }
  // Wraps a body in the parts the scripts share: opening comment, header and closing "end". It
  // hides the base fixture's script(bytes), which starts a parse instead.
  static WorldScriptWriter script(const std::function<void(WorldScriptWriter&)>& body) {
    WorldScriptWriter w;
    w.comment("c").header(tools::WorldHeader{});
    body(w);
    w.keyword("end");
    return w;
  }
};

// A header and "end" are enough. Success leaves the state at FWORLDSTATE_PARSINGSCRIPT, and the
// header's last number, 1000, is what GetFETDataSize reports.
TEST_F(WorldFileTest, TheSmallestScript) {
  WorldScriptWriter w;
  w.comment("c").integer(124).token("tok").integer(2).integer(1000).keyword("end");
  for (const auto& bytes : bothEncodings(w)) {
    world->Free();
    EXPECT_EQ(parse(bytes), 1);
    EXPECT_EQ(world->state, FWORLDSTATE_PARSINGSCRIPT);
    EXPECT_EQ(world->sectorCount, 0);
    EXPECT_EQ(world->GetFETDataSize(), 1000);
  }
}

TEST_F(WorldFileTest, RefusedHeaders) {
  // A refused format writes to the display context's flip colour, so the world needs a context
  // here.
  world->SetDisplayContext(bkNew(0x100D) CFDisplayContext("CFDisplayContext"));
  struct Case {
    int32_t version, format;
    bool flipped;
  };
  // Versions on both sides of 124 are refused with the colour untouched; the right version with
  // format 3 is refused and sets the colour to 0, 255, 128.
  for (const Case& c : {Case{123, 2, false}, Case{125, 2, false}, Case{124, 3, true}}) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.format));
      // 9 is none of the colours a refusal sets, so an untouched component can be told from a
      // written one.
      for (int i = 0; i < 3; ++i) world->displayContext->flipColour[i] = 9;
      WorldScriptWriter w;
      w.comment("c").integer(c.version).token("tok").integer(c.format).integer(0).keyword("end");
      EXPECT_EQ(parse(binary ? w.binary() : w.text()), 0);
      EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
      const int32_t* flip = world->displayContext->flipColour;
      if (c.flipped) {
        EXPECT_EQ(flip[0], 0);
        EXPECT_EQ(flip[1], 255);
        EXPECT_EQ(flip[2], 128);
      } else {
        EXPECT_EQ(flip[0], 9);
        EXPECT_EQ(flip[1], 9);
      }
    }
  }
}

// Reads one script of two sectors and follows each kind of content into the world: flags, package
// names, sprite batches, the node tree and entity classes.
TEST_F(WorldFileTest, BlocksAndNodes) {
  tools::WorldBlock block;
  block.sectorCount = 2;
  block.spriteScratchQuads = 4;
  block.spriteRecords = 2;
  block.spriteBatchRecords = 1;
  tools::WorldSectorBlock global = sector("World");
  global.alwaysLoaded = false;  // the global sector is always loaded whatever this says
  global.flip[3] = 200;
  tools::WorldSectorBlock hall = sector("Great Hall");
  hall.batches.resize(1);
  hall.batches[0].texture = 0x1234;
  hall.batches[0].sprites.resize(2);
  hall.batches[0].sprites[1].key = 0xBEEF;
  hall.nodes.push_back(plainNode("Lamp", "NODE"));
  hall.nodes.back().children.push_back(plainNode("Marker", "dummy"));
  // Only the class name is given, so the node refers to the shared instance and its value must
  // come from the global record below.
  hall.nodes.back().children.back().entityClass.name = "Tally";
  hall.nodes.push_back(plainNode("Ghost"));
  // An unknown class doesn't refuse the script: the node stays, is marked FNODE_NOENTITYCLASS and
  // adds one to world->errors.
  hall.nodes.back().entityClass.name = "No Such Class";
  tools::WorldClassRecord fill;
  fill.name = "Tally";
  // Mode 2 writes the record's values into the shared instance itself, so references read later
  // see 42.
  fill.mode = 2;
  fill.signature = 0xC0C0u;
  fill.valueCount = 1;
  fill.values.integer(42);
  WorldScriptWriter w = script([&](WorldScriptWriter& s) {
    s.keyword("World").integer(5);  // not the world block: ignored
    s.worldBlock(block);
    s.keyword("globalclasses").classRecord(fill).noEntityClass();
    s.sectorBlock(global).sectorBlock(hall);
  });
  for (const auto& bytes : bothEncodings(w)) {
    SCOPED_TRACE(bytes[0] == '#' ? "text" : "binary");
    world->Free();
    // The shared instance isn't part of the world, so it is set back to its initial values here.
    // Otherwise the second encoding could pass on the 42 left by the first.
    fGlobalEntityClasses[1]->InitEntityClass();
    ASSERT_EQ(parse(bytes), 1);
    ASSERT_NE(world->state, FWORLDSTATE_PARSEFAILED);
    ASSERT_EQ(world->sectorCount, 2);
    CFWorldSector* g = world->sectorTable[0];
    CFWorldSector* s = world->sectorTable[1];
    EXPECT_EQ(world->globalSector, g);
    EXPECT_TRUE(g->sectorFlags & FSECTOR_GLOBAL);
    EXPECT_TRUE(g->sectorFlags & FSECTOR_ALWAYSLOADED);
    EXPECT_FALSE(s->sectorFlags & FSECTOR_GLOBAL);
    // The script's 200 is accepted, but the sector holds 127.
    EXPECT_EQ(g->flipColour[3], 127);
    EXPECT_STREQ(g->packageName, "disc\\demo");
    EXPECT_STREQ(bLastWorldSectorParsedPackageName, "disc\\demo");
    // Both sectors lie in the same package, since the world block doesn't ask for one per sector;
    // the location is the CRC of the package name.
    EXPECT_EQ(s->location, bkStringLwrCRC("disc\\demo", 0));
    EXPECT_EQ(counted(fGlobalEntityClasses[1]), 42);  // filled by the mode-2 record
    ASSERT_EQ(world->nextSpriteBatch, 1);
    EXPECT_EQ(world->spriteBatches[0].textureCrc, 0x1234u);
    EXPECT_EQ(world->spriteBatches[0].spriteCount, 2);
    EXPECT_EQ(world->spriteBatches[0].sprites[1].key, 0xBEEFu);
    // The sector's sprite node over its batch joins the sector after its node list.
    ASSERT_NE(s->spriteBatches, nullptr);
    EXPECT_EQ(s->spriteBatches->type, FNODETYPE_SPRITEBATCHES);
    // The CRC of the lower-cased sector name seeds the CRC of "SPR", so each sector's sprite node
    // gets a name of its own.
    EXPECT_EQ(s->spriteBatches->nameCrc, bkStringCRC("SPR", bkStringLwrCRC("Great Hall", 0)));
    EXPECT_TRUE(s->spriteBatches->pollingFlags & FPOLL_POSTUPDATE);
    // The siblings form a ring, so the first node's previous sibling is the last one: the sprite
    // node was added at the end.
    EXPECT_EQ(s->spriteBatches, s->topLevelRing->previousSibling);
    EXPECT_EQ(g->spriteBatches, nullptr);
    // Lamp, Marker, Ghost and the sprite node. parsedNodes below is 3, because the sprite node has
    // no record in the script.
    EXPECT_EQ(s->nodeCount, 4);
    CFWorldNode* lamp = s->topLevelRing;
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->nameCrc, bkStringLwrCRC("lamp", 0));
    EXPECT_EQ(lamp->type, FNODETYPE_NODE);  // the keyword matches in capitals too
    EXPECT_EQ(lamp->classNameCrc, 0u);      // the built-in factory made it
    EXPECT_EQ(lamp->entityClass, nullptr);
    ASSERT_NE(lamp->firstChild, nullptr);
    CFWorldNode* marker = lamp->firstChild;
    EXPECT_EQ(marker->type, FNODETYPE_DUMMY);
    EXPECT_EQ(marker->parent, lamp);
    ASSERT_NE(marker->entityClass, nullptr);
    EXPECT_EQ(counted(marker->entityClass), 42);  // a later reference sees the filled instance
    CFWorldNode* ghost = lamp->nextSibling;
    EXPECT_TRUE(ghost->nodeFlags & FNODE_NOENTITYCLASS);
    EXPECT_EQ(world->errors, 1);
    EXPECT_EQ(world->parsedNodes, 3);
    // The search tree is put in order before FindNode is used. The script writes "Marker", but
    // names are matched by their lower-case CRC.
    world->BalanceBinarySearchTree();
    EXPECT_EQ(world->FindNode("marker", nullptr, 1), marker);
  }
}

TEST_F(WorldFileTest, EachUnknownClassIsLoggedWithItsLineAndNode) {
  tools::WorldBlock block;
  block.sectorCount = 1;
  tools::WorldSectorBlock global = sector("World");
  global.entityClass.name = "Sectr";  // the sector's own class mangled: its nodes stay, and the line says so
  global.nodes.push_back(plainNode("Lamp"));
  global.nodes.back().entityClass.name = "Talyy";
  global.nodes.back().children.push_back(plainNode("Wick"));
  global.nodes.back().children.back().entityClass.name = "Talyy";
  global.nodes.push_back(plainNode("Post"));
  // A known class among the unknown ones, which must log nothing.
  global.nodes.back().entityClass.name = "Tally";
  global.nodes.push_back(plainNode("Ghost"));
  global.nodes.back().entityClass.name = "No Such Class";
  tools::WorldClassRecord stray;
  stray.name = "Stray";
  stray.mode = 2;
  stray.valueCount = 1;
  // The record of an unknown class still carries a value, which has to be skipped for the reading
  // to go on with the sector.
  stray.values.integer(3);
  WorldScriptWriter w = script([&](WorldScriptWriter& s) {
    s.worldBlock(block).keyword("globalclasses").classRecord(stray).noEntityClass().sectorBlock(global);
  });
  const std::vector<uint8_t> bytes = w.text();
  const std::string text(bytes.begin(), bytes.end());
  // The script's line of each unknown name, in order.
  size_t from = 0;
  // The cursor moves past each hit, so calls must follow the script's order. That is how two calls
  // for "Talyy" find first Lamp's line and then Wick's. The line is 1 plus the newlines before the
  // hit.
  auto lineOf = [&](const std::string& name) {
    from = text.find(name, from);
    EXPECT_NE(from, std::string::npos) << name;
    return std::to_string(1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(from++), '\n'));
  };
  const std::string head = "CFWorldFileParser: ERROR - world script of \"Demo\" (line ";
  std::string expected = head + lineOf("Stray") + "): unknown entity class \"Stray\" refused\n";
  expected += head + lineOf("Sectr") +
              "): unknown entity class \"Sectr\" refused: sector \"World\" goes without it, its nodes kept\n";
  for (const char* node : {"Lamp", "Wick"})
    expected += head + lineOf("Talyy") + "): unknown entity class \"Talyy\" refused: node \"" + node +
                "\" goes without it\n";
  expected += head + lineOf("No Such Class") +
              "): unknown entity class \"No Such Class\" refused: node \"Ghost\" goes without it\n";
  LogCapture log;
  ASSERT_EQ(parse(bytes), 1);
  // The whole log is compared, so a surplus line, a missing one or a changed order fails as well.
  EXPECT_EQ(log.Text(), expected);
  // Stray, Sectr, Talyy twice and No Such Class make five errors; the four nodes are all kept.
  EXPECT_EQ(world->errors, 5);
  EXPECT_EQ(world->parsedNodes, 4);
}

TEST_F(WorldFileTest, PerSectorPackageNames) {
  tools::WorldBlock block;
  block.perSectorPackages = true;
  block.sectorCount = 2;
  WorldScriptWriter w = script([&](WorldScriptWriter& s) {
    s.worldBlock(block).sectorBlock(sector("World")).sectorBlock(sector(std::string(40, 'Q')));
  });
  // Names of 40 letters go past the limits on purpose. World and sector names are each cut to 31
  // characters before they are joined to the directory.
  world->SetWorld(std::string(40, 'N').c_str(), "Some/Dir", nullptr);
  ASSERT_EQ(parse(w.text()), 1);
  const std::string global = "some/dir\\" + std::string(31, 'n') + "_world";
  EXPECT_EQ(std::string(world->sectorTable[0]->packageName), global);
  // Still the global sector's package, although another sector was read after it.
  EXPECT_EQ(std::string(bLastWorldSectorParsedPackageName), global);
  const std::string other = world->sectorTable[1]->packageName;
  // The full name would have 9 + 31 + 1 + 31 = 72 characters and is cut to 63, so long sector
  // names lose their tail.
  EXPECT_EQ(other.size(), 63u);
  EXPECT_EQ(other, ("some/dir\\" + std::string(31, 'n') + "_" + std::string(31, 'q')).substr(0, 63));
}

// Each case passes one declared total or fixed limit, or breaks the order of blocks. The reader
// must refuse the script rather than write past a table.
TEST_F(WorldFileTest, ScriptsThatGoBeyondTheirTablesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(WorldScriptWriter&)> body;
  };
  tools::WorldBlock one;
  one.sectorCount = 1;
  tools::WorldBlock noScratch = one;
  noScratch.spriteBatchRecords = 1;
  noScratch.spriteRecords = 1;
  // Declares one sprite record, while the sector's batch brings two.
  tools::WorldBlock fewSprites = one;
  fewSprites.spriteScratchQuads = 1;
  fewSprites.spriteRecords = 1;
  fewSprites.spriteBatchRecords = 1;
  tools::WorldSectorBlock batched = sector("World");
  batched.batches.resize(1);
  batched.batches[0].sprites.resize(2);
  // The record count now suffices, so this case reaches the vertex check: two sprites of four
  // vertices need 8 where there are 6.
  tools::WorldBlock smallArea = fewSprites;  // room for one quad's six vertices: one sprite of four
  smallArea.spriteRecords = 2;
  tools::WorldBlock callbacks = one;
  callbacks.callbacks.resize(25);
  tools::WorldBlock huge = one;
  // One more than the 1280 allowed.
  huge.sectorCount = 1281;
  tools::WorldBlock bigRig = one;
  bigRig.rigLights = 9;
  tools::WorldBlock bigGroup = one;
  // At 1024 bytes per KB this is 603442905088 bytes, whose low 32 bits are 0x80000000, the lowest
  // int.
  bigGroup.sectorGroupSizeKB = 589299712;  // its bytes pass an int
  tools::WorldBlock bigAudio = one;
  bigAudio.audioGroup = bigAudio.ownAudioGroup = true;
  // 10240000000 bytes, which cut to 32 bits would be 1650065408. That is positive and looks
  // plausible, so a check of the sign after the multiplication wouldn't catch it.
  bigAudio.audioSizeKB = 10000000;
  tools::WorldSectorBlock unknown = sector("World");
  // No node type has this keyword. The "prop" case below differs: its keyword is known, but no
  // class has been registered to build it.
  unknown.nodes.push_back(plainNode("x", "teapot"));
  const Case cases[] = {
      {"a sector beyond the count", [&](auto& s) { s.worldBlock(one).sectorBlock(sector("World")).sectorBlock(sector("B")); }},
      {"a sector before the world block", [&](auto& s) { s.sectorBlock(sector("World")); }},
      {"sprite batches without scratch", [&](auto& s) { s.worldBlock(noScratch).sectorBlock(batched); }},
      {"sprites beyond the totals", [&](auto& s) { s.worldBlock(fewSprites).sectorBlock(batched); }},
      {"a batch beyond the sprite-vertex area", [&](auto& s) { s.worldBlock(smallArea).sectorBlock(batched); }},
      {"more callbacks than rows", [&](auto& s) { s.worldBlock(callbacks); }},
      {"more than 1280 sectors", [&](auto& s) { s.worldBlock(huge); }},
      {"a lighting rig beyond the 8 light sources", [&](auto& s) { s.worldBlock(bigRig); }},
      {"a reserved group past 2 GB", [&](auto& s) { s.worldBlock(bigGroup); }},
      {"an audio group past 2 GB", [&](auto& s) { s.worldBlock(bigAudio); }},
      {"an unknown type keyword", [&](auto& s) { s.worldBlock(one).sectorBlock(unknown); }},
      {"a type no class serves", [&](auto& s) {
         tools::WorldSectorBlock prop = sector("World");
         prop.nodes.push_back(plainNode("p", "prop"));
         s.worldBlock(one).sectorBlock(prop);
       }},
      {"a second world block", [&](auto& s) { s.worldBlock(one).worldBlock(one); }},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (binary ? " (binary)" : " (text)"));
      world->Free();
      WorldScriptWriter w = script(c.body);
      LogCapture log;
      // Still 1, although the script is refused: the refusal shows in the state and the log.
      EXPECT_EQ(parse(binary ? w.binary() : w.text()), 1);
      EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
      EXPECT_NE(log.Text().find("refused"), std::string::npos);
    }
  }
}

// The runtime alone, before any node subsystem has added its factories.
struct WorldFileAloneTest : WorldFileTest {
  // Set in the constructor because SetUp reads the flag when it decides whether to start the node
  // subsystems.
  WorldFileAloneTest() { withNodeSubsystems = false; }
};
using WorldFileAloneDeathTest = WorldFileAloneTest;

// A "camera" record while no subsystem has added the camera's factory is refused with its log line; once the
// standard nodes have started, the same record finds its class. Run in a process of its own, since a start
// adds the factories for the rest of the run.
TEST_F(WorldFileAloneDeathTest, ATypeWhoseFactoryNoSubsystemAddedIsRefused) {
  // In this style the child process runs the test binary again from the start, so it doesn't
  // inherit factories that earlier tests have added.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  tools::WorldBlock one;
  one.sectorCount = 1;
  tools::WorldSectorBlock cameras = sector("World");
  cameras.nodes.push_back(plainNode("c", "camera"));
  const WorldScriptWriter w = script([&](auto& s) { s.worldBlock(one).sectorBlock(cameras); });
  const char* refusal = "no node class for \"camera\"";
  // True only when both the state and the log show this refusal, so a script refused for another
  // reason doesn't count.
  auto refused = [&] {
    world->Free();
    LogCapture log;
    parse(w.text());
    const std::string text = log.Text();
    // EXPECT_EXIT matches its pattern against the child's stderr, so the captured log is passed on
    // there.
    std::fputs(text.c_str(), stderr);
    return world->state == FWORLDSTATE_PARSEFAILED && text.find(refusal) != std::string::npos;
  };
  EXPECT_EXIT(
      {
        const bool alone = refused();
        StartNodeSubsystems();
        const bool started = refused();
        std::_Exit(alone && !started ? 0 : 1);  // no exit handlers: the heap stays as the test left it
      },
      ::testing::ExitedWithCode(0),
      "CFMode_World: ERROR - world script of \"Demo\" refused \\(line [0-9]+\\): no node class for \"camera\"");
}

// A verb that counts its runs, for the world block's render callbacks.
int gCallbackRuns = 0;
struct TTallyParameters {
  int32_t amount;
};
constexpr TFValueDescriptor kTallyValues[] = {fValueInt(offsetof(TTallyParameters, amount), 4, 1)};
constexpr TFValueLayout kTallyLayout{kTallyValues, 1, sizeof(TTallyParameters)};
class CFTallyVerb : public TFActionEntryWith<TTallyParameters, kTallyLayout> {
 public:
  // Equal to the signature that the script's action entries carry for this verb.
  CFTallyVerb() { layoutSignature = 0x7A11u; }
};
// The cast relies on the verb row pairing this function with PbfTally, which creates the
// parameters as a CFTallyVerb.
int faTally(CFFunctionActionParms* parms) {
  gCallbackRuns += static_cast<CFTallyVerb*>(parms)->parameters.amount;
  return 1;
}
CFFunctionActionParms* PbfTally() { return bkNew(0x100D) CFTallyVerb(); }
constexpr TFSimpleVerbRow kTallyRows[] = {fVerbRow("Tally Up", faTally, PbfTally)};
constinit const TFSimpleVerbTable kTallyActions = fBuildVerbTable(kTallyRows);

TEST_F(WorldFileTest, TheWorldBlocksCallbacksAreRegisteredAndLeaveWithTheScript) {
  // The verb table has to be registered before the parse, which looks the callbacks' verbs up by
  // key; it is withdrawn at the end for the tests that follow.
  frSetVerbRegistries(nullptr, &kTallyActions);
  gCallbackRuns = 0;
  auto callback = [](int layer, bool after, int amount) {
    tools::WorldRenderCallback c;
    c.layer = layer;
    c.after = after;
    c.entryCount = 1;
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("Tally Up");
    e.parameterCount = 1;
    e.signature = 0x7A11u;
    // The verb's single parameter is written straight after its entry, matching parameterCount.
    c.entries.actionEntry(e).integer(amount);
    return c;
  };
  tools::WorldBlock block;
  block.sectorCount = 1;
  block.callbacks = {callback(3, false, 1), callback(-2, true, 10)};
  WorldScriptWriter w = script([&](WorldScriptWriter& s) { s.worldBlock(block).sectorBlock(sector("World")); });
  // A row the game added stays when the script goes.
  auto gameRow = [](CFMode_World*, void*) {};
  // Layer 0 falls between the script's -2 and 3. The table is ordered by layer, so this row sits
  // at index 1 and the script's rows at 0 and 2.
  world->AddRenderCallback(0, gameRow, nullptr, FRENDERCALLBACK_BEFORE, 0);
  ASSERT_EQ(parse(w.text()), 1) << world->state;
  ASSERT_EQ(world->renderCallbackCount, 3);
  EXPECT_EQ(world->renderCallbackTable[0].layer, -2);
  EXPECT_EQ(world->renderCallbackTable[0].flags, FRENDERCALLBACK_AFTER);
  EXPECT_EQ(world->renderCallbackTable[2].layer, 3);
  EXPECT_EQ(world->renderCallbackTable[2].flags, FRENDERCALLBACK_BEFORE);
  for (int i : {0, 2}) {
    const TFRenderCallback& row = world->renderCallbackTable[i];
    ASSERT_EQ(row.function, ActionListRenderCallback);
    // Calls the row as the renderer would: the function is the same for both script rows, and the
    // row's data holds the action list to run.
    row.function(world, row.data);
  }
  // 1 + 10: each of the two callbacks ran exactly once.
  EXPECT_EQ(gCallbackRuns, 11);
  world->Free();
  // Free removes the rows that came from the script and leaves the game's own.
  ASSERT_EQ(world->renderCallbackCount, 1);
  EXPECT_EQ(world->renderCallbackTable[0].layer, 0);
  frSetVerbRegistries(nullptr, nullptr);
}

TEST_F(WorldFileTest, ACutScriptIsRefused) {
  tools::WorldBlock block;
  block.sectorCount = 1;
  tools::WorldSectorBlock s = sector("World");
  s.nodes.push_back(plainNode("a"));
  WorldScriptWriter w = script([&](WorldScriptWriter& x) { x.worldBlock(block).sectorBlock(s); });
  for (bool binary : {false, true}) {
    std::vector<uint8_t> bytes = binary ? w.binary() : w.text();
    // Cuts at a third, at half and 8 bytes before the end, so that even a script lacking only its
    // tail is refused. The result of parse isn't checked, since a cut may be noticed at different
    // stages.
    for (size_t cut : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 8}) {
      world->Free();
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
      parse(part);
      EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED) << cut;
    }
  }
}

TEST_F(WorldFileTest, UnsafeWorldNamesAreRefused) {
  struct Case {
    const char* name;
    const char* directory;
    bool ok;
  };
  // Plain spaces and relative directories are taken. Parent steps, absolute paths, drive prefixes,
  // tabs and semicolons are refused, whether they stand in the name or the directory.
  const Case cases[] = {{"demo", "", true},         {"demo_2", "worlds/one", true}, {"../demo", "", false},
                        {"demo", "/etc", false},    {"demo", "C:worlds", false},    {"de mo", "", true},
                        {"demo", "a\\..\\b", false}, {"demo;rm", "", false},        {"de\tmo", "", false},
                        {"Full Frontend Levels World", "", true}, {"Generic Loading Transworld", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.directory);
    // A new world for each row: several rows share the name "demo", and one accepted earlier would
    // make a refusal look like success.
    CFMode_World* w = bkNew(0x100D) CFMode_World();
    LogCapture log;
    w->SetWorld(c.name, c.directory, nullptr);
    // A refused name isn't stored, so comparing worldName with the input tells whether it was
    // taken.
    EXPECT_EQ(std::string(w->worldName) == c.name, c.ok);
    w->Release();
  }
}

}  // namespace

namespace {
// The text script's tokens (comments left out) with their lines.
struct ScriptToken {
  size_t at, length;
  int line;
};
// Bytes are compared as signed chars, so those from 0x80 up separate tokens just as blanks do. A
// quoted string with spaces comes out in pieces, which kindOf then sorts under kOther.
std::vector<ScriptToken> tokensOf(const std::string& text) {
  std::vector<ScriptToken> out;
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // Newlines are counted only here. The comment loop stops in front of its newline so that the
    // next round counts it, and a token can't contain one.
    if (c == '\n') ++line;
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (static_cast<signed char>(c) <= ' ') {
      ++i;
    } else {
      size_t end = i;
      while (end < text.size() && static_cast<signed char>(text[end]) > ' ') ++end;
      out.push_back({i, end - i, line});
      i = end;
    }
  }
  return out;
}
enum class Kind { kInt, kHex, kFloat, kOther };
// The order of the checks matters: strtod would also take "0x0000ab12" and "12", so hex is tried
// first and whole numbers before floats. A token counts as a number only if the conversion uses it
// up to its end.
Kind kindOf(const std::string& t) {
  if (t.size() == 10 && t.compare(0, 2, "0x") == 0) return Kind::kHex;
  char* stop = nullptr;
  std::strtol(t.c_str(), &stop, 10);
  if (!t.empty() && !*stop) return Kind::kInt;
  std::strtod(t.c_str(), &stop);
  if (!t.empty() && !*stop) return Kind::kFloat;
  return Kind::kOther;
}
}  // namespace

// Every number of a text script put wrong refuses the script with the line of that number and the token as
// written: none is read as 0, garbage or NaN without a word.
TEST_F(WorldFileTest, EachBadTextNumberRefusesTheScriptWithItsLine) {
  tools::WorldBlock block;
  block.sectorCount = 1;
  block.spriteScratchQuads = 2;
  block.spriteRecords = 1;
  block.spriteBatchRecords = 1;
  tools::WorldSectorBlock global = sector("World");
  global.batches.resize(1);
  global.batches[0].texture = 0x1234;
  global.batches[0].sprites.resize(1);
  global.nodes.push_back(plainNode("Lamp"));
  // Fills in optional parts of the node record, so that their numbers are in the text and get
  // altered too.
  tools::WorldNodeRecord& placed = global.nodes.back().record;
  placed.transformKind = 1;
  placed.boundsGiven = true;
  placed.timer = 2.5f;
  placed.counter = 3;
  placed.fileFlags = 0x10;
  global.nodes.back().entityClass.name = "Tally";
  global.nodes.back().entityClass.mode = 1;
  global.nodes.back().entityClass.signature = 0xC0C0u;
  global.nodes.back().entityClass.valueCount = 1;
  global.nodes.back().entityClass.values.integer(9);
  global.nodes.back().children.push_back(plainNode("Wick"));
  const std::vector<uint8_t> bytes =
      script([&](WorldScriptWriter& s) { s.worldBlock(block).sectorBlock(global); }).text();
  const std::string text(bytes.begin(), bytes.end());
  {
    // The unaltered script must parse without an error first; otherwise the refusals below would
    // prove nothing.
    LogCapture log;
    ASSERT_EQ(parse(bytes), 1);
    ASSERT_NE(world->state, FWORLDSTATE_PARSEFAILED) << log.Text();
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos) << log.Text();
  }
  // Wrong in form for every kind, and past the range of each.
  const std::vector<std::string> wrongInts = {"nan", "abc", "\"\"", "12abc", "1.5", "99999999999", "-2147483649"};
  // Hex values are exactly "0x" and eight digits, so "0x1234" is too short, "0x0000ab120" too
  // long, and a bare 0 isn't taken either.
  const std::vector<std::string> wrongHex = {"nan", "0x1234", "zz0000ab12", "0x0000ab1z", "0x0000ab120", "0"};
  // 1e99 is a valid double but lies far beyond a float, whose largest value is about 3.4e38.
  const std::vector<std::string> wrongFloats = {"nan", "inf", "-inf", "abc", "\"\"", "1e99", "1.5x", "0x"};
  int mutations = 0;
  for (const ScriptToken& t : tokensOf(text)) {
    const std::string token = text.substr(t.at, t.length);
    const Kind kind = kindOf(token);
    if (kind == Kind::kOther) continue;
    for (const std::string& bad : kind == Kind::kInt ? wrongInts : kind == Kind::kHex ? wrongHex : wrongFloats) {
      // An integer token may stand where a float is read: only what no reader takes is put in.
      if (kind == Kind::kInt && bad == "1.5") continue;
      // Only this token is replaced and no newline is added or removed, so the line number found
      // by tokensOf still holds.
      const std::string mutated = text.substr(0, t.at) + bad + text.substr(t.at + t.length);
      SCOPED_TRACE("line " + std::to_string(t.line) + ": " + token + " -> " + bad);
      world->Free();
      LogCapture log;
      parse(std::vector<uint8_t>(mutated.begin(), mutated.end()));
      EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
      // An empty quoted string is reported by its contents, so the log shows two quotes with
      // nothing between them.
      const std::string shown = bad == "\"\"" ? "" : bad;
      EXPECT_NE(log.Text().find("world script of \"Demo\" refused (line " + std::to_string(t.line) + "): \"" + shown +
                                "\" where "),
                std::string::npos)
          << log.Text();
      ++mutations;
    }
  }
  // Guards against a loop that does nothing, for instance if the tokens were no longer recognised
  // as numbers.
  EXPECT_GT(mutations, 400);
}

// The world's own narrow fields (colours and sprite frames of a byte, a callback's signed-byte layer, an entry's
// 16-bit repeat count) refuse the script with the number and its range when it is past them, in either encoding;
// the far ends are kept.
TEST_F(WorldFileTest, ANumberPastTheWorldsNarrowFieldsRefusesTheScript) {
  frSetVerbRegistries(nullptr, &kTallyActions);
  using Put = std::function<void(tools::WorldRenderCallback&, tools::WorldSectorBlock&, tools::WorldActionEntry&)>;
  struct Case {
    const char* name;
    Put put;
    const char* fault;  // null: taken
  };
  // Rows at the far end of a range are taken and those beyond it refused. Without the check, 256
  // would wrap to 0 in a byte, layer 128 to -128 and a repeat count of 65536 to 0.
  const Case cases[] = {
      {"ambient 255", [](auto&, auto& s, auto&) { s.ambient[1] = 255; }, nullptr},
      {"ambient 256", [](auto&, auto& s, auto&) { s.ambient[1] = 256; }, "\"256\" where a whole number of 0 to 255"},
      {"fog -1", [](auto&, auto& s, auto&) { s.fogColour[0] = -1; }, "\"-1\" where a whole number of 0 to 255"},
      {"flip alpha 200", [](auto&, auto& s, auto&) { s.flip[3] = 200; }, nullptr},
      {"flip red 300", [](auto&, auto& s, auto&) { s.flip[0] = 300; }, "\"300\" where a whole number of 0 to 255"},
      {"sprite frame 256", [](auto&, auto& s, auto&) { s.batches[0].sprites[0].frame[1] = 256; },
       "\"256\" where a whole number of 0 to 255"},
      {"sprite colour -2", [](auto&, auto& s, auto&) { s.batches[0].sprites[0].colour[2] = -2; },
       "\"-2\" where a whole number of 0 to 255"},
      {"layer -128", [](auto& c, auto&, auto&) { c.layer = -128; }, nullptr},
      {"layer 128", [](auto& c, auto&, auto&) { c.layer = 128; }, "\"128\" where a whole number of -128 to 127"},
      {"repeat 65535", [](auto&, auto&, auto& e) { e.repeatCount = 65535; }, nullptr},
      {"repeat 65536", [](auto&, auto&, auto& e) { e.repeatCount = 65536; },
       "\"65536\" where a whole number of 0 to 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldBlock block;
    block.sectorCount = 1;
    block.spriteScratchQuads = 2;
    block.spriteRecords = 1;
    block.spriteBatchRecords = 1;
    tools::WorldRenderCallback callback;
    callback.entryCount = 1;
    tools::WorldActionEntry e;
    e.key = tools::worldVerbKey("Tally Up");
    e.parameterCount = 1;
    e.signature = 0x7A11u;
    tools::WorldSectorBlock global = sector("World");
    global.batches.resize(1);
    global.batches[0].sprites.resize(1);
    // The row's change has to come before the entry is written into the callback and the callback
    // is copied into the block; a later change wouldn't reach the script.
    c.put(callback, global, e);
    callback.entries.actionEntry(e).integer(1);
    block.callbacks = {callback};
    const WorldScriptWriter w = script([&](WorldScriptWriter& s) { s.worldBlock(block).sectorBlock(global); });
    for (const std::vector<uint8_t>& encoded : bothEncodings(w)) {
      world->Free();
      LogCapture log;
      parse(encoded);
      EXPECT_EQ(world->state == FWORLDSTATE_PARSEFAILED, c.fault != nullptr) << log.Text();
      if (c.fault) {
        EXPECT_NE(log.Text().find("world script of \"Demo\" refused (line "), std::string::npos) << log.Text();
        // Matches the message from the end of the line number to the newline, so both the value
        // and its permitted range must be right.
        EXPECT_NE(log.Text().find(std::string("): ") + c.fault + " belongs\n"), std::string::npos) << log.Text();
      }
    }
  }
  frSetVerbRegistries(nullptr, nullptr);
}
