// Resource registry: every resource loaded from a package begins with a
// _TBResourceInfo and is registered in one binary search tree keyed by the
// unsigned CRC of its name. Types carry a four-character tag and one load and
// one delete function; lookups go through a two-record cache and fall back to
// the current language's variant of the name.
#pragma once
#include <cstdint>

struct _TBPackageIndex;
typedef uint32_t _TBPackageID;

enum EBResourceType {
  EBRESTYPE_TEXTURE = 0,
  EBRESTYPE_ACTOR = 1,
  EBRESTYPE_SAMPLE = 2,
  EBRESTYPE_FONT = 3,
  EBRESTYPE_STRINGTABLE = 4,
  EBRESTYPE_SPLASH = 5,
  EBRESTYPE_SET = 6,
  EBRESTYPE_COLLISIONMESH = 7,
  EBRESTYPE_AUDIOSTREAM = 8,
  EBRESTYPE_LIPSYNC = 9,
  EBRESTYPE_FMESH = 10,
  EBRESTYPE_FWORLD = 11,
  EBRESTYPE_SOUNDBANK = 12,
  EBRESTYPE_SOUNDPATCH = 13,
  EBRESTYPE_LIGHTMATRIX = 14,
  EBRESTYPE_SIMULATIONDATA = 15,
  EBRESTYPE_SUBTITLE = 16,
  EBRESTYPE_MATERIAL = 17,
  EBRESTYPE_BUILDER = 18,
  EBRESTYPE_VERTEXSHADER = 19,
  EBRESTYPE_PIXELSHADER = 20,
  EBRESTYPE_NUMTYPES = 21,
  EBRESTYPE_ANY = 22,
};

enum EBLanguageID {
  BLANGUAGE_UK, BLANGUAGE_FRENCH, BLANGUAGE_GERMAN, BLANGUAGE_SPANISH, BLANGUAGE_ITALIAN, BLANGUAGE_DUTCH,
  BLANGUAGE_SWEDISH, BLANGUAGE_FINNISH, BLANGUAGE_NORWEGIAN, BLANGUAGE_DANISH, BLANGUAGE_US, BLANGUAGE_JAPANESE,
  BLANGUAGE_PORTUGUESE, BLANGUAGE_BRAZILIAN, BLANGUAGE_KOREAN, BLANGUAGE_CHINESE, BLANGUAGE_THAI,
  BLANGUAGE_HW, BLANGUAGE_POLISH, BLANGUAGE_CZECH, BLANGUAGE_RUSSIAN, BLANGUAGE_USS, BLANGUAGE_USF,
  BLANGUAGE_NONE, BLANGUAGE_COUNT
};

/// The record at the start of every resource.
struct _TBResourceInfo {
  uint32_t package;  // header word of the package it came from (ID << 1, bit 0: from an image)
  uint16_t group;
  uint8_t type;      // EBResourceType; 0xFF for the tree's fixed nodes
  uint32_t user;     // cleared at registration, for the resource's users
  uint32_t crc;
  _TBResourceInfo* left;
  _TBResourceInfo* right;
  _TBResourceInfo* parent;
};

constexpr uint16_t BRESGROUP_KEEP = 0xDEFA;  // registration leaves the stored group alone
constexpr uint16_t BRESGROUP_ANY = 0xFFFF;   // a query matches any group
constexpr uint8_t BRESTYPE_FIXED = 0xFF;     // the tree's fixed nodes

typedef _TBResourceInfo* (*TBResLoadFunction)(_TBPackageIndex* package, unsigned int crc);
typedef void (*TBResDeleteFunction)(_TBResourceInfo* resource);
/// Loads and registers a package's whole array of one type at once; the number registered.
typedef int (*TBResArrayLoadFunction)(_TBPackageIndex* package);

extern uint32_t resourceTypeTag[EBRESTYPE_NUMTYPES];
/// Filled by bkRegisterResourceType: each subsystem registers the types it owns at its start-up.
extern TBResLoadFunction bResLoadFunction[EBRESTYPE_NUMTYPES];
extern TBResDeleteFunction bResDeleteFunction[EBRESTYPE_NUMTYPES];
/// Filled by bkRegisterResourceArrayLoader (audio streams and lip-sync).
extern TBResArrayLoadFunction bResArrayLoadFunction[EBRESTYPE_NUMTYPES];
extern const int bResLoadOrder[EBRESTYPE_NUMTYPES];
extern const char* const bLanguageCode[BLANGUAGE_COUNT];
extern EBLanguageID bLanguage;

/// Sets the load and delete functions of a type, replacing those registered before; out-of-range types are ignored.
void bkRegisterResourceType(EBResourceType type, TBResLoadFunction load, TBResDeleteFunction destroy);
/// Sets the array loader a package load runs for the type before its entries.
void bkRegisterResourceArrayLoader(EBResourceType type, TBResArrayLoadFunction load);
/// The typed functions of a record that begins with its _TBResourceInfo, registered as the registry sees them.
template <typename Record, Record* (*load)(_TBPackageIndex*, unsigned int), void (*destroy)(Record*)>
void bkRegisterResourceType(EBResourceType type) {
  bkRegisterResourceType(
      type, [](_TBPackageIndex* p, unsigned int crc) { return reinterpret_cast<_TBResourceInfo*>(load(p, crc)); },
      [](_TBResourceInfo* r) { destroy(reinterpret_cast<Record*>(r)); });
}
/// Registers the kernel's own types: string tables, and the four types whose loaders return nothing (start-up).
void bInitResourceTypes();

/// Builds the empty tree: the root (CRC 0x80000000) and its fixed children 0x40000000 and 0xA0000000 (start-up).
void bInitResourceTree();
/// The tree's root record.
_TBResourceInfo* bkResourceRoot();
/// Changes whenever a record joins or leaves the tree: a lookup kept with the count it was made at still holds
/// while the count is the same.
extern uint32_t bResourceTreeChanges;
/// Shutdown: prints the leak report, then deletes every record left, children first, the fixed nodes last.
void bShutdownResources();

/// Sets the current language.
void bkSetLanguage(EBLanguageID language);
/// Registers a record whose CRC is already set; group BRESGROUP_KEEP leaves its group alone.
void bAddGlobalResource(_TBResourceInfo* record, _TBPackageIndex* package, int type, int group);
/// Inserts record below subtree, by CRC (equal CRCs go right).
void bAddGlobalResourceToTree(_TBResourceInfo* record, _TBResourceInfo* subtree);
/// With a package: loads and registers one entry with the type's loader; without: a lookup anywhere.
_TBResourceInfo* bLoadResourceByCRC(_TBPackageIndex* package, unsigned int crc, EBResourceType type, int group);
/// Loads every entry of the types in typeMask (bit per type), in load order; the number registered.
int bLoadPackageResources(_TBPackageIndex* package, unsigned int typeMask, int group, unsigned int filterTag);
/// Tree search by CRC and type (EBRESTYPE_ANY: any).
_TBResourceInfo* bFindResource(unsigned int crc, int type);
/// Tree search by CRC, package ID and type.
_TBResourceInfo* bFindResourceByPackage(unsigned int crc, _TBPackageID package, int type);
/// Tree search by CRC, group (BRESGROUP_ANY: any) and type.
_TBResourceInfo* bFindResourceByGroup(unsigned int crc, unsigned int group, int type);
/// The lookup every user calls: cache, package, group (unless flags bit 0), anywhere, then the language variant.
_TBResourceInfo* bkFindResourceByCRC(EBResourceType type, unsigned int crc, _TBPackageID package, unsigned int group,
                                     unsigned int flags);
/// The next record of the type in pre-order after previous (from the root when NULL); NULL at the end.
_TBResourceInfo* bkWalkResourceList(EBResourceType type, _TBResourceInfo* previous);
/// Unregisters the record, then frees it through its type's delete function.
void bDeleteResource(void* record);
/// Unregisters the record only; its subtrees are reinserted from the root.
void bDeleteGlobalResource(_TBResourceInfo* record);
/// Deletes every record of the types in typeMask from that package (ID 0: any package).
void bDeletePackageResources(_TBPackageID package, unsigned int typeMask);
/// Deletes every record of the types in typeMask in that group (BRESGROUP_ANY: any group).
void bDeleteResourceGroup(unsigned int typeMask, unsigned int group);
/// Deletes every typed record below and including subtree (NULL: the whole tree); the fixed nodes stay.
void bDeleteAllResources(_TBResourceInfo* subtree);
/// Loader of the types that hold nothing the kernel decodes (17 to 20): NULL.
_TBResourceInfo* bNullResourceLoadFunction(_TBPackageIndex* package, unsigned int crc);
/// Delete function of those types: nothing.
void bNullResourceDeleteFunction(_TBResourceInfo* resource);
