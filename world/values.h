// Value descriptors: one row per parameter of an entity class or a script
// verb, saying how the script writes it, where and how wide it is stored, its
// default and how it blends. Parsing, defaults, copies, blends, fix-up,
// resource clients and freeing of a parameter block all come from its rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFWorldFileParser;
class CFMode_World;

enum EFValueKind : uint8_t {
  FVALUE_INT,           // int; stored in 1, 2 or 4 bytes
  FVALUE_FLOAT,         // float
  FVALUE_HEX8,          // hex word (CRCs, signatures, bit sets)
  FVALUE_HEX8REVERSED,  // hex word stored in the opposite bit order; the default is given in the file's order
  FVALUE_TOKEN,         // text into a char array of the stored width
  FVALUE_ACTIONLIST,    // entry count, then the entries; stored as the ring's head
  FVALUE_RESOURCE,      // hex name CRC of a resource, then an int deploy location; stored as TFResourceValue
  FVALUE_NODE,          // hex name CRC of a node; stored as TFNodeValue, found on fix-up
  FVALUE_SECTOR,        // hex name CRC of a sector; stored as TFSectorValue, found on fix-up
  FVALUE_UINT,          // int; stored unsigned in 1, 2 or 4 bytes
  FVALUE_VECTOR3,       // three floats; stored as four, the fourth 1.0
  FVALUE_FLAGBIT,       // int whose lowest bit sets the row's bit (defaultWord) of a u32 word Parse clears first;
                        // the bit starts set when defaultFloat is not 0
  FVALUE_BITSET,        // 32 ints, one per bit, the first giving bit 31; stored as a u32
  FVALUE_CRCWORD,       // hex CRC, then a u32 that stays 0
  FVALUE_TEXTURECLIENT,  // hex name CRC of a texture; stored as TFTextureClientValue, deployed as an int row says
};

/// Only numbers blend (ints, unsigned ints, floats, vectors); CRCs, bits, texts, lists, slots and locations never.
enum EFValueBlend : uint8_t {
  FBLEND_KEEP,  // the instance's own value stays
  FBLEND_LERP,  // a + (b - a) t (ints rounded towards zero)
};

/// The class of client a resource row makes when no registered client matches.
enum EFValueClientClass : uint8_t {
  FVALUECLIENT_GENERIC,         // CFResource of the row's client type
  FVALUECLIENT_TEXTURE,         // CFTextureResource
  FVALUECLIENT_DATA,            // CFDataResource
  FVALUECLIENT_ANIMATINGACTOR,  // CFAnimatingActorResource(0, crc, 2, 0x10280040)
  FVALUECLIENT_STRINGTABLE,     // CFStringTableResource, or the game's own string-table client once registered
  FVALUECLIENT_COUNT
};

/// Makes a client of a class for a name CRC (null when the heap has no room); the game registers its own
/// makers at start-up for the clients it keeps lists of.
using TFValueClientMaker = CFResourceClient* (*)(uint32_t nameCrc);
/// Sets the class's maker; null puts the engine's own back.
void fSetValueClientMaker(EFValueClientClass clientClass, TFValueClientMaker maker);

/// A resource parameter: the name CRC and the deploy location read from the script and, once registered, its
/// client.
struct TFResourceValue {
  uint32_t nameCrc;
  CFResourceClient* client;
  int32_t location;  // EFDeployLocation
};

/// A texture parameter whose deploy location is another value of the block: the CRC and, once registered,
/// a shared texture client. Copies keep the client without a reference of their own.
struct TFTextureClientValue {
  uint32_t nameCrc;
  CFResourceClient* client;
};

class CFWorldNode;
class CFWorldSector;

/// A node parameter: the name CRC read from the script and the node of that name after fix-up (the sector
/// of that name when no node has it, as FindNodeByCrc gives), or null.
struct TFNodeValue {
  uint32_t crc;
  CFWorldNode* node;
  CFWorldSector* sector;  // the sector of that name when no node has it
};
/// A sector parameter: the name CRC and the sector of that name after fix-up, or null.
struct TFSectorValue {
  uint32_t crc;
  CFWorldSector* sector;
};

struct TFValueDescriptor {
  EFValueKind kind;
  uint16_t width;   // stored bytes
  uint16_t offset;  // from the start of the parameter block
  uint32_t defaultWord;
  float defaultFloat;
  const char* defaultText;
  EFValueBlend blend;
  EFResourceClientType resourceType;
  EFDeployLocation location;  // a resource's deploy location until a record gives another
  EFValueClientClass clientClass = FVALUECLIENT_GENERIC;
  uint8_t clientFlag = 0;  // the last argument of the lookup for a registered client: 1 only flagged clients match
  uint8_t resourceOptions = 0;  // FRESOURCE_SHARE, FRESOURCE_CLEARWHENGONE
};

/// The parameters of one block: its rows, its size in bytes and, when the rows are constant, the reader
/// compiled from them (world/values_reader.h).
struct TFValueLayout {
  const TFValueDescriptor* values;
  int count;
  uint32_t size;
  void (*reader)(uint8_t* block, CFWorldFileParser* parser) = nullptr;
};

constexpr TFValueDescriptor fValueInt(size_t offset, size_t width, int32_t value, EFValueBlend blend = FBLEND_LERP) {
  return {FVALUE_INT, uint16_t(width), uint16_t(offset), uint32_t(value), 0.0f, nullptr, blend, FRESCLIENT_NONE,
          FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueFloat(size_t offset, float value, EFValueBlend blend = FBLEND_LERP) {
  return {FVALUE_FLOAT, 4, uint16_t(offset), 0, value, nullptr, blend, FRESCLIENT_NONE, FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueHex8(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return {FVALUE_HEX8, 4, uint16_t(offset), value, 0.0f, nullptr, blend, FRESCLIENT_NONE, FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueBits(size_t offset, uint32_t valueInFileOrder, EFValueBlend blend = FBLEND_KEEP) {
  return {FVALUE_HEX8REVERSED, 4, uint16_t(offset), valueInFileOrder, 0.0f, nullptr, blend, FRESCLIENT_NONE,
          FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueToken(size_t offset, size_t width, const char* value) {
  return {FVALUE_TOKEN, uint16_t(width), uint16_t(offset), 0, 0.0f, value, FBLEND_KEEP, FRESCLIENT_NONE, FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueActionList(size_t offset) {
  return {FVALUE_ACTIONLIST, uint16_t(sizeof(void*)), uint16_t(offset), 0, 0.0f, nullptr, FBLEND_KEEP, FRESCLIENT_NONE,
          FDEPLOY_NONE};
}
/// A resource CRC and the int deploy location after it (location by default), as the script writes them; a
/// client of clientClass is made for it unless a registered one matches (with clientFlag the lookup's last argument).
constexpr TFValueDescriptor fValueResource(size_t offset, EFResourceClientType type,
                                           EFValueClientClass clientClass = FVALUECLIENT_GENERIC,
                                           uint8_t clientFlag = 1, EFDeployLocation location = FDEPLOY_ANY) {
  return {FVALUE_RESOURCE, uint16_t(sizeof(TFResourceValue)), uint16_t(offset), 0, 0.0f, nullptr, FBLEND_KEEP, type,
          location, clientClass, clientFlag};
}
/// A texture CRC whose client is deployed where the s32 at locationOffset (in the same block) says.
constexpr TFValueDescriptor fValueTextureClient(size_t offset, size_t locationOffset) {
  return {FVALUE_TEXTURECLIENT, uint16_t(sizeof(TFTextureClientValue)), uint16_t(offset), uint32_t(locationOffset),
          0.0f, nullptr, FBLEND_KEEP, FRESCLIENT_TEXTURE, FDEPLOY_NONE};
}

/// How a resource row registers and lets go of its client (the row's resourceOptions).
enum : uint8_t {
  FRESOURCE_SHARE = 0x1,          // first a reference to an equal registered client, else a shareable one
  FRESOURCE_CLEARWHENGONE = 0x2,  // the pointer is cleared only when Release leaves no reference
};
/// A resource that shares: registration first looks for an equal client of the world (FindResourceClientEx
/// with shareable 1 and flags 1) and takes a reference to it, else registers a shareable one of its own; `options`
/// adds FRESOURCE_CLEARWHENGONE.
constexpr TFValueDescriptor fValueSharedResource(size_t offset, EFResourceClientType type,
                                                 EFDeployLocation location = FDEPLOY_ANY, uint8_t options = 0) {
  return {FVALUE_RESOURCE, uint16_t(sizeof(TFResourceValue)), uint16_t(offset), 0, 0.0f, nullptr, FBLEND_KEEP,
          type, location, FVALUECLIENT_GENERIC, 1, uint8_t(FRESOURCE_SHARE | options)};
}
/// A string table: a reference to an equal registered string-table client of the world, else a shareable
/// string-table client of its own.
constexpr TFValueDescriptor fValueStringTable(size_t offset, EFDeployLocation location = FDEPLOY_ANY) {
  return {FVALUE_RESOURCE, uint16_t(sizeof(TFResourceValue)), uint16_t(offset), 0, 0.0f, nullptr, FBLEND_KEEP,
          FRESCLIENT_STRINGTABLE, location, FVALUECLIENT_STRINGTABLE, 0, FRESOURCE_SHARE};
}

/// A node's name CRC; `crc` is the name a class names until a record gives another.
constexpr TFValueDescriptor fValueNode(size_t offset, uint32_t crc = 0) {
  return {FVALUE_NODE, uint16_t(sizeof(TFNodeValue)), uint16_t(offset), crc, 0.0f, nullptr, FBLEND_KEEP, FRESCLIENT_NONE,
          FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueSector(size_t offset) {
  return {FVALUE_SECTOR, uint16_t(sizeof(TFSectorValue)), uint16_t(offset), 0, 0.0f, nullptr, FBLEND_KEEP,
          FRESCLIENT_NONE, FDEPLOY_NONE};
}
constexpr TFValueDescriptor fValueUInt(size_t offset, size_t width, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return {FVALUE_UINT, uint16_t(width), uint16_t(offset), value, 0.0f, nullptr, blend, FRESCLIENT_NONE, FDEPLOY_NONE};
}
/// Three floats at offset, each value by default, and a fourth 1.0 after them.
constexpr TFValueDescriptor fValueVector3(size_t offset, float value, EFValueBlend blend = FBLEND_LERP) {
  return {FVALUE_VECTOR3, 16, uint16_t(offset), 0, value, nullptr, blend, FRESCLIENT_NONE, FDEPLOY_NONE};
}
/// One bit (mask) of the flag word at offset: set when the written int is odd; the word starts each Parse clear.
/// `set`: the bit's default.
constexpr TFValueDescriptor fValueFlagBit(size_t offset, uint32_t mask, bool set = false,
                                          EFValueBlend blend = FBLEND_KEEP) {
  return {FVALUE_FLAGBIT, 4, uint16_t(offset), mask, set ? 1.0f : 0.0f, nullptr, blend, FRESCLIENT_NONE,
          FDEPLOY_NONE};
}
/// A bit set written as 32 ints (the first one bit 31, each from its lowest bit).
constexpr TFValueDescriptor fValueBitSet(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return {FVALUE_BITSET, 4, uint16_t(offset), value, 0.0f, nullptr, blend, FRESCLIENT_NONE, FDEPLOY_NONE};
}
/// A CRC and the word after it, which nothing writes and stays 0.
constexpr TFValueDescriptor fValueCrcWord(size_t offset, uint32_t value) {
  return {FVALUE_CRCWORD, 8, uint16_t(offset), value, 0.0f, nullptr, FBLEND_KEEP, FRESCLIENT_NONE, FDEPLOY_NONE};
}

/// How many values of the script the row reads (an action list: its count only).
constexpr int fValueTokenCount(const TFValueDescriptor& v) {
  return v.kind == FVALUE_BITSET ? 32 : v.kind == FVALUE_VECTOR3 ? 3 : v.kind == FVALUE_RESOURCE ? 2 : 1;
}

/// Every value its default; action lists empty, resources without a client.
void fInitValues(uint8_t* block, const TFValueLayout& layout);
/// Reads the values in order (an action list replaces, and frees, the one held), through the layout's compiled
/// reader when it has one.
void fParseValues(uint8_t* block, const TFValueLayout& layout, CFWorldFileParser* parser);
/// The same read row by row, whatever reader the layout has.
void fParseValueRows(uint8_t* block, const TFValueLayout& layout, CFWorldFileParser* parser);
/// Copies source's values; action lists are replicated with their parameters, resources copied without client.
void fCopyValues(uint8_t* block, const uint8_t* source, const TFValueLayout& layout);
/// Sets the blendable values between a and b at t.
void fBlendValues(uint8_t* block, const uint8_t* a, const uint8_t* b, float t, const TFValueLayout& layout);
/// Finds the nodes and sectors named (null without a world) and fixes up the action lists' entries.
void fPostLoadFixupValues(uint8_t* block, const TFValueLayout& layout, CFMode_World* world);
/// Registers a client for each named resource and the action lists' entries' clients.
void fRegisterValueResources(uint8_t* block, const TFValueLayout& layout, CFMode_World* world,
                             unsigned globalPackageCrc, unsigned sectorPackageCrc);
/// Releases the resource clients and unregisters the action lists' entries'.
void fUnregisterValueResources(uint8_t* block, const TFValueLayout& layout);
/// Frees the action lists.
void fFreeValues(uint8_t* block, const TFValueLayout& layout);
