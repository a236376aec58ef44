// Fuzz target for the world-script reader in both encodings. The first byte
// picks the encoding (bit 0: binary) and what is read: with bit 2 the rest is
// a whole script that a world mode reads (header, blocks, node lists), then
// balances, fixes up and frees; otherwise the first byte seeds an order of
// single reads, entity-class records and action lists included, until the
// script ends or a read fails.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/core/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    bkInitCRCTable();
    fInitGameWorldRuntime();
    return true;
  }();
  (void)started;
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
    switch ((order >> 16) % 8) {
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
      default: parser.fGetNextToken(buffer, sizeof buffer); break;
    }
  }
  return 0;
}
