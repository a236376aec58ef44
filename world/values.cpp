/*
 * Drives blocks of raw bytes by table: each row of a TFValueLayout gives one value's kind, offset,
 * width and default, and the functions here walk the rows and switch on the kind. A block is given
 * its defaults first, since later steps free or test the pointers it holds. Parsing then fills it
 * from text, fix-up turns CRCs into node and sector pointers, and registration attaches resource
 * clients. Teardown runs the other way: clients are released while the action lists still exist,
 * then the lists are freed. Rows of kinds a step has no case for are left alone, except in
 * copying, where they are copied byte for byte.
 */
#include "world/values.h"

#include <cstring>

#include "kernel/debug.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFDataResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFTextureResource.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"
#include "world/values_reader.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
using value_reader::load;
using value_reader::store;
using value_reader::storeInt;
using value_reader::storeVector;

// Sign-extends one- and two-byte values, so byte 0xFF gives -1; a width other than 1 or 2 reads
// four bytes.
int32_t loadInt(const uint8_t* p, int width) {
  if (width == 1) return load<int8_t>(p);
  if (width == 2) return load<int16_t>(p);
  return load<int32_t>(p);
}

uint32_t loadUInt(const uint8_t* p, int width) {
  if (width == 1) return p[0];
  if (width == 2) return load<uint16_t>(p);
  return load<uint32_t>(p);
}

// Cuts the text to fit and zero-fills the rest of the field, so it is terminated and holds no
// stale bytes: "abcdef" in width 4 is stored as "abc" and a zero. Null text gives an all-zero
// field. Width 0 must leave early, because width - 1 would wrap round to a huge size.
void storeText(uint8_t* p, int width, const char* text) {
  if (width == 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > size_t(width) - 1) n = size_t(width) - 1;
  if (n) std::memcpy(p, text, n);
  std::memset(p + n, 0, size_t(width) - n);
}

// Indexed by client class; a null entry means newClient uses its built-in choice for that class.
TFValueClientMaker gClientMakers[FVALUECLIENT_COUNT] = {};

// A new client of the row's class for the CRC, or null when the heap has no room.
CFResourceClient* newClient(const TFValueDescriptor& v, uint32_t nameCrc) {
  // A registered maker wins over the built-in class and receives the CRC alone, not the row's
  // resource type.
  if (v.clientClass < FVALUECLIENT_COUNT && gClientMakers[v.clientClass]) return gClientMakers[v.clientClass](nameCrc);
  switch (v.clientClass) {
    case FVALUECLIENT_GENERIC: return bkNew(kObjectTag) CFResource(0, nameCrc, v.resourceType);
    case FVALUECLIENT_TEXTURE: return bkNew(kObjectTag) CFTextureResource(0, nameCrc);
    case FVALUECLIENT_DATA: return bkNew(kObjectTag) CFDataResource(0, nameCrc);
    case FVALUECLIENT_ANIMATINGACTOR: return bkNew(kObjectTag) CFAnimatingActorResource(0, nameCrc, 2, 0x10280040);
    case FVALUECLIENT_STRINGTABLE: return bkNew(kObjectTag) CFStringTableResource(0, nameCrc);
    case FVALUECLIENT_COUNT: break;
  }
  return nullptr;
}

// A registered texture of that name and place is shared (one reference more); else a new one is registered.
void registerTextureClient(uint8_t* p, int32_t location, CFMode_World* world, unsigned packageA, unsigned packageB) {
  TFTextureClientValue t = load<TFTextureClientValue>(p);
  // A zero CRC means no texture is named; the record stays as it is.
  if (t.nameCrc == 0) return;
  const EFDeployLocation deploy = static_cast<EFDeployLocation>(location);
  CFResourceClient* client =
      feResourceHandler ? feResourceHandler->FindResourceClientEx(t.nameCrc, FRESCLIENT_TEXTURE, world, packageA,
                                                                  packageB, deploy, 1, 0)
                        : nullptr;
  if (client) {
    client->AddRef();
  } else if (CFResourceClient* made = bkNew(kObjectTag) CFTextureResource(0, t.nameCrc)) {
    // The pointer to keep is the one registration returns, not the one passed in.
    client = fRegisterResourceClientEx(made, world, packageA, packageB, deploy, 1);
  }
  t.client = client;
  store(p, t);
}
}  // namespace

// A class out of range is ignored. A later maker replaces an earlier one, and null brings back the
// built-in choice.
void fSetValueClientMaker(EFValueClientClass clientClass, TFValueClientMaker maker) {
  if (clientClass < FVALUECLIENT_COUNT) gClientMakers[clientClass] = maker;
}

namespace value_reader {
void readToken(uint8_t* p, int width, CFWorldFileParser* parser) {
  const size_t length = parser->fGetNextToken(reinterpret_cast<char*>(p), width);
  // One byte of the field goes to the terminator, so a length equal to the width is already cut:
  // width 16 keeps 15 characters.
  if (length >= size_t(width))
    bkPrintf("CFWorldFileParser: WARNING - token of %d bytes cut to %d (line %d)\n", int(length), width - 1,
             parser->line);
}

// The field must hold null or a list it owns before the first parse, as whatever it points to is
// freed here.
void readActionList(uint8_t* p, CFWorldFileParser* parser) {
  // A shared instance is parsed again by every record that fills it: the old list goes.
  frFreeActionList(load<CFActionListEntry*>(p));
  // Cleared before the count is read, so the early returns below leave an empty list and not a
  // pointer to the freed one.
  store<CFActionListEntry*>(p, nullptr);
  int32_t count = parser->fGetNextInt();
  if (count <= 0) return;
  if (parser->nestedLists >= FWORLD_MAXNESTEDLISTS) {
    if (parser->world) {
      parser->world->fRefuseScript("action lists nested deeper than 8");
    } else {
      bkPrintf("CFWorldFileParser: ERROR - action lists nested deeper than 8 (line %d)\n", parser->line);
    }
    parser->failed = 1;
    return;
  }
  // Parsing the entries can come back here for a list inside a list; the counter, raised only
  // around that call, measures the current depth and not the number of lists read.
  ++parser->nestedLists;
  store(p, parser->fParseActionList(count));
  --parser->nestedLists;
}

// Reads 32 numbers, the first into the highest bit: 1, 0, 1 and then zeros give 0xA0000000. Only
// the lowest bit of each number counts, so 2 reads as 0 and 3 as 1.
uint32_t readBitSet(CFWorldFileParser* parser) {
  uint32_t bits = 0;
  for (int k = 0; k < 32; ++k)
    if (parser->fGetNextInt() & 1) bits |= 0x80000000u >> k;
  return bits;
}
}  // namespace value_reader


// Overwrites pointers without freeing or releasing them, so a block already in use must be
// unregistered and freed first.
void fInitValues(uint8_t* block, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    uint8_t* p = block + v.offset;
    switch (v.kind) {
      case FVALUE_INT: storeInt(p, v.width, static_cast<int32_t>(v.defaultWord)); break;
      case FVALUE_FLOAT: store(p, v.defaultFloat); break;
      case FVALUE_HEX8: store(p, v.defaultWord); break;
      case FVALUE_HEX8REVERSED: store(p, fBitSwap32(v.defaultWord)); break;
      case FVALUE_TOKEN: storeText(p, v.width, v.defaultText); break;
      case FVALUE_ACTIONLIST: store<CFActionListEntry*>(p, nullptr); break;
      case FVALUE_RESOURCE: store(p, TFResourceValue{v.defaultWord, nullptr, v.location}); break;
      case FVALUE_TEXTURECLIENT: store(p, TFTextureClientValue{0, nullptr}); break;
      case FVALUE_NODE: store(p, TFNodeValue{v.defaultWord, nullptr, nullptr}); break;
      case FVALUE_SECTOR: store(p, TFSectorValue{0, nullptr}); break;
      case FVALUE_UINT: storeInt(p, v.width, static_cast<int32_t>(v.defaultWord)); break;
      case FVALUE_VECTOR3: storeVector(p, v.defaultFloat, v.defaultFloat, v.defaultFloat); break;
      case FVALUE_FLAGBIT: {
        // For a flag row defaultWord is the bit mask and defaultFloat says on or off. The word is
        // read back so that its other bits survive: word 0x3, mask 0x4 and default 1 give 0x7.
        const uint32_t word = load<uint32_t>(p) & ~v.defaultWord;
        store(p, v.defaultFloat != 0.0f ? word | v.defaultWord : word);
        break;
      }
      case FVALUE_BITSET: store(p, v.defaultWord); break;
      case FVALUE_CRCWORD:
        store(p, v.defaultWord);
        // This kind takes two words; the second starts at zero.
        store(p + 4, uint32_t(0));
        break;
    }
  }
}

void fParseValues(uint8_t* block, const TFValueLayout& layout, CFWorldFileParser* parser) {
  // A layout with its own reader takes over the whole parse; the row loop is not run after it.
  if (layout.reader) {
    layout.reader(block, parser);
  } else {
    fParseValueRows(block, layout, parser);
  }
}

void fParseValueRows(uint8_t* block, const TFValueLayout& layout, CFWorldFileParser* parser) {
  // The rows in locals: as far as the compiler knows, each read of the parser could change the layout.
  const TFValueDescriptor* const first = layout.values;
  const int count = layout.count;
  for (int row = 0; row < count; ++row)
    value_reader::readValue(first[row], block, parser,
                            first[row].kind != FVALUE_FLAGBIT || value_reader::firstBitOfWord(first, row));
}

// Both blocks must be initialised and distinct: the target's action list is freed before the
// source's is replicated, so copying a block onto itself would read a freed list.
void fCopyValues(uint8_t* block, const uint8_t* source, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    uint8_t* p = block + v.offset;
    const uint8_t* s = source + v.offset;
    switch (v.kind) {
      case FVALUE_ACTIONLIST:
        frFreeActionList(load<CFActionListEntry*>(p));
        store(p, frReplicateActionList(load<CFActionListEntry*>(s)));
        break;
      case FVALUE_RESOURCE: {
        // The copy keeps its own client: it registers its own rather than share the source's unreferenced.
        TFResourceValue r = load<TFResourceValue>(p);
        const TFResourceValue from = load<TFResourceValue>(s);
        r.nameCrc = from.nameCrc;
        r.location = from.location;
        store(p, r);
        break;
      }
      default: std::memcpy(p, s, v.width); break;
    }
  }
}

// Writes just the rows marked FBLEND_LERP; the rest of the block keeps its contents. Both ends are
// loaded before the result is stored, so the block may be the same as either source. Nothing
// clamps t, so integer rows rely on it lying within 0 to 1.
void fBlendValues(uint8_t* block, const uint8_t* a, const uint8_t* b, float t, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    if (v.blend != FBLEND_LERP) continue;
    uint8_t* p = block + v.offset;
    const uint8_t* from = a + v.offset;
    const uint8_t* to = b + v.offset;
    switch (v.kind) {
      case FVALUE_FLOAT:
      case FVALUE_VECTOR3:
        // A vector blends its three components; its fourth stays.
        for (int k = 0; k < (v.kind == FVALUE_FLOAT ? 1 : 3); ++k) {
          float x = load<float>(from + 4 * k), y = load<float>(to + 4 * k);
          store(p + 4 * k, x + (y - x) * t);
        }
        break;
      case FVALUE_HEX8:  // a hex word its row asks to blend is a count, as unsigned
      case FVALUE_UINT: {
        // Doubles hold every 32-bit count exactly and let the difference go negative without
        // wrapping: from 200 to 100 at t 0.5 gives 150. The fraction is dropped, so 10 to 20 at
        // 0.25 gives 12.
        double x = loadUInt(from, v.width), y = loadUInt(to, v.width);
        storeInt(p, v.width, static_cast<int32_t>(static_cast<uint32_t>(x + (y - x) * t)));
        break;
      }
      case FVALUE_INT: {
        float x = float(loadInt(from, v.width)), y = float(loadInt(to, v.width));
        // Truncates towards zero: -3 to 0 at 0.5 is -1.5 and becomes -1.
        storeInt(p, v.width, static_cast<int32_t>(x + (y - x) * t));
        break;
      }
      default: break;  // nothing else blends
    }
  }
}

void fPostLoadFixupValues(uint8_t* block, const TFValueLayout& layout, CFMode_World* world) {
  for (int i = 0; i < layout.count; ++i) {
    uint8_t* p = block + layout.values[i].offset;
    switch (layout.values[i].kind) {
      case FVALUE_ACTIONLIST: fPostLoadFixupActionList(load<CFActionListEntry*>(p), world); break;
      case FVALUE_NODE: {
        TFNodeValue n = load<TFNodeValue>(p);
        n.sector = nullptr;
        n.node = world && n.crc ? world->FindNodeByCrc(n.crc, &n.sector, 0) : nullptr;
        // The lookup may fill in the sector as well; it is kept only when no node was found, so at
        // most one of the two pointers is set.
        if (n.node) n.sector = nullptr;
        store(p, n);
        break;
      }
      case FVALUE_SECTOR: {
        TFSectorValue s = load<TFSectorValue>(p);
        s.sector = world && s.crc ? world->FindSectorByCrc(s.crc) : nullptr;
        store(p, s);
        break;
      }
      default: break;
    }
  }
}

void fRegisterValueResources(uint8_t* block, const TFValueLayout& layout, CFMode_World* world,
                             unsigned globalPackageCrc, unsigned sectorPackageCrc) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    uint8_t* p = block + v.offset;
    if (v.kind == FVALUE_ACTIONLIST) {
      fRegisterActionListResourceClients(load<CFActionListEntry*>(p), world, globalPackageCrc, sectorPackageCrc);
    } else if (v.kind == FVALUE_RESOURCE) {
      TFResourceValue r = load<TFResourceValue>(p);
      // A row that already has a client is skipped, so registering again takes no second
      // reference.
      if (r.nameCrc == 0 || r.client) continue;
      const EFDeployLocation location = static_cast<EFDeployLocation>(r.location);
      const int share = (v.resourceOptions & FRESOURCE_SHARE) ? 1 : 0;
      if (share && feResourceHandler) {
        // The sector's package CRC goes before the global one here and in the calls below, the
        // reverse of this function's own parameters.
        CFResourceClient* equal = feResourceHandler->FindResourceClientEx(
            r.nameCrc, v.resourceType, world, sectorPackageCrc, globalPackageCrc, location, 1, v.clientFlag);
        if (equal) {
          equal->AddRef();
          r.client = equal;
          store(p, r);
          continue;
        }
      }
      CFResourceClient* client = newClient(v, r.nameCrc);
      // With no client made, the row keeps its CRC and a null client, and the remaining rows still
      // register.
      if (!client) continue;
      // Location 1 (and 3) is the owner sector's package, 2 the global sector's, as feGetPackageCRCFromLocation.
      r.client = fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc, location, share);
      store(p, r);
    } else if (v.kind == FVALUE_TEXTURECLIENT) {
      // For a texture row defaultWord is no default but the byte offset, within the block, of the
      // integer that holds its location.
      registerTextureClient(p, loadInt(block + v.defaultWord, 4), world, sectorPackageCrc, globalPackageCrc);
    }
  }
}

// Names and locations stay in the block, so a row whose client was cleared can be registered
// again.
void fUnregisterValueResources(uint8_t* block, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    uint8_t* p = block + v.offset;
    if (v.kind == FVALUE_ACTIONLIST) {
      fUnregisterActionListResourceClients(load<CFActionListEntry*>(p));
    } else if (v.kind == FVALUE_RESOURCE) {
      TFResourceValue r = load<TFResourceValue>(p);
      const int left = r.client ? r.client->Release() : 0;
      // With FRESOURCE_CLEARWHENGONE the pointer stays while Release still reports references: 1
      // left keeps it, 0 clears it. Without the flag it is cleared whatever the count.
      if (left == 0 || !(v.resourceOptions & FRESOURCE_CLEARWHENGONE)) r.client = nullptr;
      store(p, r);
    } else if (v.kind == FVALUE_TEXTURECLIENT) {
      TFTextureClientValue t = load<TFTextureClientValue>(p);
      if (t.client) t.client->Release();
      t.client = nullptr;
      store(p, t);
    }
  }
}

// Frees action lists and nothing else. fUnregisterValueResources has to run before it, because it
// reaches the clients of the lists' entries through the pointers cleared here.
void fFreeValues(uint8_t* block, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    if (layout.values[i].kind != FVALUE_ACTIONLIST) continue;
    uint8_t* p = block + layout.values[i].offset;
    frFreeActionList(load<CFActionListEntry*>(p));
    store<CFActionListEntry*>(p, nullptr);
  }
}
