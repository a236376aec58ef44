// Fuzz target for the world-script reader in both encodings. The first byte
// picks the encoding (bit 0: binary) and what is read: with bit 2 the rest is
// a whole script that a world mode reads (header, blocks, node lists), then
// balances, fixes up, evaluates its conditions for a few frames and frees;
// otherwise the first byte seeds an order of single reads, entity-class
// records, action lists and expressions included, until the script ends or a
// read fails.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/world_writer.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldSector.h"
#include "world/TFExpression.h"

namespace {
// An expression over the demo's function: an any of a rising edge, a nested counting operator and, depth levels
// further down, a chain of nested alls.
tools::WorldExpressionOperator seedExpression(int depth) {
  tools::WorldExpressionOperand ball;
  ball.key = tools::worldVerbKey("Demo Ball Right");
  tools::WorldExpressionOperator chain;
  chain.operands = {ball};
  for (int i = 0; i < depth; ++i) {
    tools::WorldExpressionOperand inner;
    inner.type = 2;
    inner.nested = {chain};
    inner.trigger = i % 4;
    chain = tools::WorldExpressionOperator{};
    chain.operands = {inner};
  }
  tools::WorldExpressionOperand rising = ball;
  rising.trigger = 2;
  tools::WorldExpressionOperand counting;
  counting.type = 2;
  tools::WorldExpressionOperator fewer;
  fewer.kind = 5;
  fewer.n = 2;
  fewer.operands = {ball, ball, ball};
  counting.nested = {fewer};
  tools::WorldExpressionOperand chained;
  chained.type = 2;
  chained.nested = {chain};
  tools::WorldExpressionOperand other;
  other.type = 7;
  tools::WorldExpressionOperator any;
  any.kind = 1;
  any.operands = {rising, counting, other, chained};
  return any;
}

// A condition node of the given repeat mode over seedExpression(depth), running the echo.
tools::WorldNode seedCondition(const char* name, int repeatMode, int depth, const tools::WorldScriptWriter* echo) {
  tools::WorldNode node;
  node.keyword = "condition";
  node.name = name;
  tools::WorldConditionRecord r;
  r.pollingMode = repeatMode;
  r.pollingInterval = 2;
  r.repeatMode = repeatMode;
  r.repeatCount = 3;
  r.rearmUnit = 1;
  r.rearmDelay = 2;
  r.expression = seedExpression(depth);
  r.trueCount = 1;
  r.trueList = echo;
  r.falseCount = 1;
  r.falseList = echo;
  r.prerequisites = {{tools::nameCrc("clock"), 1}};
  node.own.condition(r);
  return node;
}

// A small world of two sectors: nodes with children, a dummy, entity-class records, an action list, condition
// nodes with nested expressions (one nested past the limit when tooDeep).
tools::WorldScriptWriter seedWorld(bool tooDeep = false) {
  tools::WorldScriptWriter w;
  w.comment("seed").header(tools::WorldHeader{});
  tools::WorldBlock block;
  block.sectorCount = 2;
  block.spriteScratchQuads = 1;
  block.spriteRecords = 1;
  block.spriteBatchRecords = 1;
  w.worldBlock(block);
  tools::WorldClassRecord settings;
  settings.name = "Demo Settings";
  settings.mode = 2;
  settings.signature = 0x0DE40020u;
  settings.valueCount = 2;
  settings.values.integer(5).hex8(1);
  w.keyword("globalclasses").classRecord(settings).noEntityClass();
  tools::WorldSectorBlock world;
  world.name = "World";
  world.batches.resize(1);
  world.batches[0].sprites.resize(1);
  tools::WorldNode lamp;
  lamp.name = "Lamp";
  lamp.record.transformKind = 1;
  lamp.record.hasAttachment = true;
  lamp.record.attachment.target = "Clock";
  tools::WorldNode marker;
  marker.keyword = "dummy";
  marker.name = "Marker";
  marker.entityClass.name = "Demo Settings";
  lamp.children.push_back(marker);
  tools::WorldScriptWriter actions;
  tools::WorldActionEntry echo;
  echo.key = tools::worldVerbKey("Demo Echo");
  echo.delay = 1000;
  echo.parameterCount = 1;
  echo.signature = 0x0DE40001u;
  actions.actionEntry(echo).token("tick");
  tools::WorldNode clock;
  clock.name = "Clock";
  clock.record.runActionList = true;
  clock.record.actionCount = 1;
  clock.record.actions = &actions;
  world.nodes = {lamp, clock, seedCondition("Watch", 2, 3, &actions),
                 seedCondition("Deep", 1, tooDeep ? FEXPR_MAXDEPTH + 1 : FEXPR_MAXDEPTH - 2, &actions)};
  // Two rooms joined by a fading portal, one with an entry list.
  tools::WorldNode front;
  front.keyword = "room";
  front.name = "Front";
  tools::WorldRoomRecord frontRoom;
  frontRoom.portals = {"Gate"};
  frontRoom.requiredSectors = {"Hall"};
  frontRoom.entryCount = 1;
  frontRoom.entries.actionEntry(echo).token("in");
  front.own.advanced(tools::WorldAdvancedRecord{}).room(frontRoom);
  tools::WorldNode back = front;
  back.name = "Back";
  tools::WorldRoomRecord backRoom;
  backRoom.portals = {"Gate", "Nowhere"};
  back.own = tools::WorldScriptWriter{};
  back.own.advanced(tools::WorldAdvancedRecord{}).room(backRoom);
  tools::WorldNode gate;
  gate.keyword = "portal";
  gate.name = "Gate";
  gate.record.transformKind = 1;
  tools::WorldPortalRecord gateRecord;
  gateRecord.frontRoom = "Front";
  gateRecord.backRoom = "Back";
  gateRecord.passing = true;
  gateRecord.destination = "Door";
  gateRecord.closeDistance = 20.0f;
  gateRecord.fadeDistance = 10.0f;
  gate.own.advanced(tools::WorldAdvancedRecord{}).portal(gateRecord);
  // A camera node with its record.
  tools::WorldNode eye;
  eye.keyword = "camera";
  eye.name = "Eye";
  eye.record.transformKind = 1;
  eye.own.advanced(tools::WorldAdvancedRecord{}).camera(tools::WorldCameraRecord{});
  tools::WorldSectorBlock hall;
  hall.name = "Hall";
  hall.nodes.resize(1);
  hall.nodes[0].name = "Door";
  hall.nodes[0].record.transformKind = 1;
  hall.nodes.push_back(front);
  hall.nodes.push_back(back);
  hall.nodes.push_back(gate);
  hall.nodes.push_back(eye);
  w.sectorBlock(world).sectorBlock(hall).keyword("end");
  return w;
}
}  // namespace

// Seeds the corpus folders with the seed worlds, whole, as text (first byte 4) and as binary (5).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const tools::WorldScriptWriter w = seedWorld();
  const tools::WorldScriptWriter deep = seedWorld(true);
  const std::vector<uint8_t> seeds[4] = {w.text(), w.binary(), deep.text(), deep.binary()};
  for (int a = 1; a < *argc; ++a) {
    if ((*argv)[a][0] == '-') continue;
    for (int i = 0; i < 4; ++i) {
      std::ofstream out(std::string((*argv)[a]) + "/world" + std::to_string(i), std::ios::binary | std::ios::trunc);
      const char mode = static_cast<char>(4 + i % 2);
      out.write(&mode, 1);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    bkInitCRCTable();
    fInitGameWorldRuntime();
    return true;
  }();
  (void)started;
  fuzz::dropLog();
  if (size < 1) return 0;
  // The script in a buffer of its own size, so that any read past it is caught.
  std::vector<uint8_t> script(data + 1, data + size);
  if (!script.empty()) script[0] = (data[0] & 1) ? (script[0] == '#' ? 0 : script[0]) : '#';
  if (data[0] & 4) {
    CFMode_World* world = bkNew(0x100D) CFMode_World();
    world->SetWorld("fuzz", "", nullptr);
    world->parseBudget = 1e9f;
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    if (world->ParseFETHeader(script.data(), script.size())) {
      while (!world->ParseFETData()) {
      }
      if (world->state != FWORLDSTATE_PARSEFAILED) {
        world->BalanceBinarySearchTree();
        while (!world->FixupSectors()) {
        }
        for (int frame = 0; frame < 4; ++frame)
          for (int i = 0; i < world->sectorCount; ++i)
            if (CFWorldSector* sector = world->sectorTable[i]) {
              sector->ValidatePollFlags();
              sector->fEvalConditions(1);
            }
      }
    }
    world->Free();
    world->Release();
    return 0;
  }
  CFWorldFileParser parser;
  parser.fBeginScript(script.data(), script.size());
  parser.version = (data[0] & 2) ? 122 : 124;
  uint32_t order = data[0];
  char buffer[64];
  for (int reads = 0; reads < 4096 && !parser.fFailed() && !parser.fAtEnd(); ++reads) {
    order = order * 1103515245u + 12345u;
    switch ((order >> 16) % 9) {
      case 0: parser.fGetNextToken(buffer, 1 + static_cast<int>((order >> 8) % 64)); break;
      case 1: parser.fGetNextInt(); break;
      case 2: parser.fGetNextHex8(static_cast<int>(order & 1)); break;
      case 3: parser.fGetNextFloat(); break;
      case 4: parser.fSkipNextToken(); break;
      case 5: frReleaseEntityClass(parser.fGetNextEntityClass(1)); break;
      case 6: {
        CFActionListEntry* list = parser.fParseActionList(1 + static_cast<int>((order >> 8) % 4));
        CFActionListEntry* copy = frReplicateActionList(list);
        frFreeActionList(list);
        frFreeActionList(copy);
        break;
      }
      case 7: {
        TFExpression expression{};
        fParseOperator(&parser, &expression);
        frEvaluateExpression(&expression);
        frEvaluateExpression(&expression);
        fFreeOperator(&expression);
        break;
      }
      default: parser.fGetNextToken(buffer, sizeof buffer); break;
    }
  }
  return 0;
}
