// Fuzz target for the world-script reader in both encodings. The first byte
// picks the encoding (bit 0: binary) and seeds the order of reads; the rest is
// the script. Every kind of read is made, entity-class records and action
// lists included, until the script ends or a read fails.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/core/fWorldTables.h"
#include "kernel/crc.h"
#include "world/CFActionListEntry.h"
#include "world/CFEntityClass.h"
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
