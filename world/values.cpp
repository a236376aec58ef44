#include "world/values.h"

#include <cstring>

#include "kernel/debug.h"
#include "framework/CFResourceHandler.h"
#include "kernel/heap.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTextureResource.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

int32_t loadInt(const uint8_t* p, int width) {
  switch (width) {
    case 1: return static_cast<int8_t>(p[0]);
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void storeInt(uint8_t* p, int width, int32_t value) {
  if (width == 1) {
    p[0] = static_cast<uint8_t>(value);
  } else if (width == 2) {
    int16_t v = static_cast<int16_t>(value);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &value, 4);
  }
}

uint32_t loadUInt(const uint8_t* p, int width) {
  if (width == 1) return p[0];
  if (width == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

template <class T>
T load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void storeText(uint8_t* p, int width, const char* text) {
  if (width == 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > size_t(width) - 1) n = size_t(width) - 1;
  if (n) std::memcpy(p, text, n);
  std::memset(p + n, 0, size_t(width) - n);
}

void storeVector(uint8_t* p, float x, float y, float z) {
  const float v[4] = {x, y, z, 1.0f};
  std::memcpy(p, v, sizeof v);
}

void readToken(uint8_t* p, int width, CFWorldFileParser* parser) {
  const size_t length = parser->fGetNextToken(reinterpret_cast<char*>(p), width);
  if (length >= size_t(width))
    bkPrintf("CFWorldFileParser: WARNING - token of %d bytes cut to %d (line %d)\n", int(length), width - 1,
             parser->line);
}

// Whether row is the first flag-bit row of the layout (from first) on its word. Backwards: a word's rows
// usually lie close together.
bool firstBitOfWord(const TFValueDescriptor* first, const TFValueDescriptor* row) {
  for (const TFValueDescriptor* earlier = row; earlier > first;) {
    --earlier;
    if (earlier->kind == FVALUE_FLAGBIT && earlier->offset == row->offset) return false;
  }
  return true;
}

// A registered texture of that name and place is shared (one reference more); else a new one is registered.
void registerTextureClient(uint8_t* p, int32_t location, CFMode_World* world, unsigned packageA, unsigned packageB) {
  TFTextureClientValue t = load<TFTextureClientValue>(p);
  if (t.nameCrc == 0) return;
  const EFDeployLocation deploy = static_cast<EFDeployLocation>(location);
  CFResourceClient* client =
      feResourceHandler ? feResourceHandler->FindResourceClientEx(t.nameCrc, FRESCLIENT_TEXTURE, world, packageA,
                                                                  packageB, deploy, 1, 0)
                        : nullptr;
  if (client) {
    client->AddRef();
  } else if (CFResourceClient* made = bkNew(kObjectTag) CFTextureResource(0, t.nameCrc)) {
    client = fRegisterResourceClientEx(made, world, packageA, packageB, deploy, 1);
  }
  t.client = client;
  store(p, t);
}

uint32_t readBitSet(CFWorldFileParser* parser) {
  uint32_t bits = 0;
  for (int k = 0; k < 32; ++k)
    if (parser->fGetNextInt() & 1) bits |= 0x80000000u >> k;
  return bits;
}
}  // namespace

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
      case FVALUE_RESOURCE: store(p, TFResourceValue{v.defaultWord, nullptr}); break;
      case FVALUE_DEPLOYEDRESOURCE: store(p, TFDeployedResourceValue{0, nullptr, v.location}); break;
      case FVALUE_TEXTURECLIENT: store(p, TFTextureClientValue{0, nullptr}); break;
      case FVALUE_NODE: store(p, TFNodeValue{v.defaultWord, nullptr, nullptr}); break;
      case FVALUE_SECTOR: store(p, TFSectorValue{0, nullptr}); break;
      case FVALUE_UINT: storeInt(p, v.width, static_cast<int32_t>(v.defaultWord)); break;
      case FVALUE_VECTOR3: storeVector(p, v.defaultFloat, v.defaultFloat, v.defaultFloat); break;
      case FVALUE_FLAGBIT: {
        const uint32_t word = load<uint32_t>(p) & ~v.defaultWord;
        store(p, v.defaultFloat != 0.0f ? word | v.defaultWord : word);
        break;
      }
      case FVALUE_BITSET: store(p, v.defaultWord); break;
      case FVALUE_CRCWORD:
        store(p, v.defaultWord);
        store(p + 4, uint32_t(0));
        break;
    }
  }
}

void fParseValues(uint8_t* block, const TFValueLayout& layout, CFWorldFileParser* parser) {
  // The rows in locals: as far as the compiler knows, each read of the parser could change the layout.
  const TFValueDescriptor* const first = layout.values;
  const TFValueDescriptor* const end = first + layout.count;
  for (const TFValueDescriptor* row = first; row < end; ++row) {
    const TFValueDescriptor& v = *row;
    uint8_t* p = block + v.offset;
    switch (v.kind) {
      case FVALUE_INT: storeInt(p, v.width, parser->fGetNextInt()); break;
      case FVALUE_FLOAT: store(p, parser->fGetNextFloat()); break;
      case FVALUE_HEX8: store(p, parser->fGetNextHex8(0)); break;
      case FVALUE_HEX8REVERSED: store(p, parser->fGetNextHex8(1)); break;
      case FVALUE_TOKEN: readToken(p, v.width, parser); break;
      case FVALUE_ACTIONLIST: {
        // A shared instance is parsed again by every record that fills it: the old list goes.
        frFreeActionList(load<CFActionListEntry*>(p));
        store<CFActionListEntry*>(p, nullptr);
        int32_t count = parser->fGetNextInt();
        if (count <= 0) break;
        if (parser->nestedLists >= FWORLD_MAXNESTEDLISTS) {
          if (parser->world) {
            parser->world->fRefuseScript("action lists nested deeper than 8");
          } else {
            bkPrintf("CFWorldFileParser: ERROR - action lists nested deeper than 8 (line %d)\n", parser->line);
          }
          parser->failed = 1;
          break;
        }
        ++parser->nestedLists;
        store(p, parser->fParseActionList(count));
        --parser->nestedLists;
        break;
      }
      case FVALUE_RESOURCE: {
        TFResourceValue r = load<TFResourceValue>(p);
        r.nameCrc = parser->fGetNextHex8(0);
        store(p, r);
        break;
      }
      case FVALUE_DEPLOYEDRESOURCE: {
        TFDeployedResourceValue r = load<TFDeployedResourceValue>(p);
        r.nameCrc = parser->fGetNextHex8(0);
        r.location = parser->fGetNextInt();
        store(p, r);
        break;
      }
      case FVALUE_TEXTURECLIENT: store(p, TFTextureClientValue{parser->fGetNextHex8(0), nullptr}); break;
      // Field by field: a whole record would be built on the stack first.
      case FVALUE_NODE:
        store(p + offsetof(TFNodeValue, crc), parser->fGetNextHex8(0));
        store<CFWorldNode*>(p + offsetof(TFNodeValue, node), nullptr);
        store<CFWorldSector*>(p + offsetof(TFNodeValue, sector), nullptr);
        break;
      case FVALUE_SECTOR:
        store(p + offsetof(TFSectorValue, crc), parser->fGetNextHex8(0));
        store<CFWorldSector*>(p + offsetof(TFSectorValue, sector), nullptr);
        break;
      case FVALUE_UINT: storeInt(p, v.width, parser->fGetNextInt()); break;
      case FVALUE_VECTOR3: {
        const float x = parser->fGetNextFloat(), y = parser->fGetNextFloat(), z = parser->fGetNextFloat();
        storeVector(p, x, y, z);
        break;
      }
      case FVALUE_FLAGBIT: {
        // Each Parse starts the word clear: the first of its rows clears it.
        uint32_t word = firstBitOfWord(first, row) ? 0u : load<uint32_t>(p);
        if (parser->fGetNextInt() & 1) word |= v.defaultWord;
        store(p, word);
        break;
      }
      case FVALUE_BITSET: store(p, readBitSet(parser)); break;
      case FVALUE_CRCWORD:
        store(p, parser->fGetNextHex8(0));
        store(p + 4, uint32_t(0));
        break;
    }
  }
}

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
        TFResourceValue r = load<TFResourceValue>(p);
        r.nameCrc = load<TFResourceValue>(s).nameCrc;
        store(p, r);
        break;
      }
      case FVALUE_DEPLOYEDRESOURCE: {
        TFDeployedResourceValue r = load<TFDeployedResourceValue>(p);
        const TFDeployedResourceValue from = load<TFDeployedResourceValue>(s);
        r.nameCrc = from.nameCrc;
        r.location = from.location;
        store(p, r);
        break;
      }
      default: std::memcpy(p, s, v.width); break;
    }
  }
}

void fBlendValues(uint8_t* block, const uint8_t* a, const uint8_t* b, float t, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    if (v.blend == FBLEND_KEEP || v.kind == FVALUE_ACTIONLIST || v.kind == FVALUE_RESOURCE ||
        v.kind == FVALUE_DEPLOYEDRESOURCE || v.kind == FVALUE_TEXTURECLIENT || v.kind == FVALUE_NODE ||
        v.kind == FVALUE_SECTOR)
      continue;
    uint8_t* p = block + v.offset;
    const uint8_t* from = a + v.offset;
    const uint8_t* to = b + v.offset;
    if (v.blend == FBLEND_STEP || (v.kind != FVALUE_INT && v.kind != FVALUE_UINT && v.kind != FVALUE_FLOAT &&
                                   v.kind != FVALUE_VECTOR3)) {
      if (p != (t < 0.5f ? from : to)) std::memmove(p, t < 0.5f ? from : to, v.width);
    } else if (v.kind == FVALUE_FLOAT || v.kind == FVALUE_VECTOR3) {
      for (int k = 0; k < (v.kind == FVALUE_FLOAT ? 1 : 3); ++k) {
        float x = load<float>(from + 4 * k), y = load<float>(to + 4 * k);
        store(p + 4 * k, x + (y - x) * t);
      }
    } else if (v.kind == FVALUE_UINT) {
      double x = loadUInt(from, v.width), y = loadUInt(to, v.width);
      storeInt(p, v.width, static_cast<int32_t>(static_cast<uint32_t>(x + (y - x) * t)));
    } else {
      float x = float(loadInt(from, v.width)), y = float(loadInt(to, v.width));
      storeInt(p, v.width, static_cast<int32_t>(x + (y - x) * t));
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
      if (r.nameCrc == 0 || r.client) continue;
      CFResourceClient* client = bkNew(kObjectTag) CFResource(0, r.nameCrc, v.resourceType);
      if (!client) continue;
      // Location 1 (and 3) is the owner sector's package, 2 the global sector's, as feGetPackageCRCFromLocation.
      r.client = fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc, v.location, 0);
      store(p, r);
    } else if (v.kind == FVALUE_DEPLOYEDRESOURCE) {
      TFDeployedResourceValue r = load<TFDeployedResourceValue>(p);
      if (r.nameCrc == 0 || r.client) continue;
      const EFDeployLocation location = static_cast<EFDeployLocation>(r.location);
      const int share = (v.defaultWord & FRESOURCE_SHARE) ? 1 : 0;
      if (share && feResourceHandler) {
        CFResourceClient* equal = feResourceHandler->FindResourceClientEx(r.nameCrc, v.resourceType, world,
                                                                          sectorPackageCrc, globalPackageCrc,
                                                                          location, 1, 1);
        if (equal) {
          equal->AddRef();
          r.client = equal;
          store(p, r);
          continue;
        }
      }
      CFResourceClient* client = bkNew(kObjectTag) CFResource(0, r.nameCrc, v.resourceType);
      if (!client) continue;
      r.client = fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc, location, share);
      store(p, r);
    } else if (v.kind == FVALUE_TEXTURECLIENT) {
      registerTextureClient(p, loadInt(block + v.defaultWord, 4), world, sectorPackageCrc, globalPackageCrc);
    }
  }
}

void fUnregisterValueResources(uint8_t* block, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const TFValueDescriptor& v = layout.values[i];
    uint8_t* p = block + v.offset;
    if (v.kind == FVALUE_ACTIONLIST) {
      fUnregisterActionListResourceClients(load<CFActionListEntry*>(p));
    } else if (v.kind == FVALUE_RESOURCE) {
      TFResourceValue r = load<TFResourceValue>(p);
      if (r.client) r.client->Release();
      r.client = nullptr;
      store(p, r);
    } else if (v.kind == FVALUE_DEPLOYEDRESOURCE) {
      TFDeployedResourceValue r = load<TFDeployedResourceValue>(p);
      const int left = r.client ? r.client->Release() : 0;
      if (left == 0 || !(v.defaultWord & FRESOURCE_CLEARWHENGONE)) r.client = nullptr;
      store(p, r);
    } else if (v.kind == FVALUE_TEXTURECLIENT) {
      TFTextureClientValue t = load<TFTextureClientValue>(p);
      if (t.client) t.client->Release();
      t.client = nullptr;
      store(p, t);
    }
  }
}

void fFreeValues(uint8_t* block, const TFValueLayout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    if (layout.values[i].kind != FVALUE_ACTIONLIST) continue;
    uint8_t* p = block + layout.values[i].offset;
    frFreeActionList(load<CFActionListEntry*>(p));
    store<CFActionListEntry*>(p, nullptr);
  }
}
