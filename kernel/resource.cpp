/*
 * Registers decoded resources in one unbalanced binary tree ordered by name CRC and finds, walks
 * and deletes them there. Subsystems first fill the per-type function tables; loading a package
 * then matches entry tags to types, calls the type's loader and links the returned record into the
 * tree. Lookups by package go through a two-slot cache, which deletions and language changes must
 * clear. Deleting unhooks a record before its type's delete function runs. bInitResourceTree has
 * to run before the first insertion.
 */
#include "kernel/resource.h"

#include <algorithm>
#include <cstring>

#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"

namespace {

// Packs four characters with the first in the high byte, so "TEXR" gives 0x54455852, the value a
// big-endian tag in a package reads as. The array bound of 5 counts the terminator, so a code of
// another length does not compile.
constexpr uint32_t tag(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
         uint8_t(code[3]);
}

// Marks the links of a record taken out of the tree, so that a second removal is recognised and
// ignored. It is never a node to follow.
_TBResourceInfo* const kUnlinked = reinterpret_cast<_TBResourceInfo*>(uintptr_t(0xB000BAAAu));

// These three nodes are static, carry BRESTYPE_FIXED and are refused by the delete functions, so
// an insertion or walk can start at the root without an empty-tree case.
_TBResourceInfo treeRoot;
_TBResourceInfo treeLeft;
_TBResourceInfo treeRight;

// The last two records found, written alternately; keyed by the CRC asked for.
struct CacheSlot {
  // May differ from record->crc, when the record was found as a language variant.
  unsigned int crc;
  _TBResourceInfo* record;
};
CacheSlot lookupCache[2];
int lookupCacheLast = 1;

// NULL empties both slots; otherwise just those holding this record, which would be left pointing
// at it after its deletion.
void clearCache(const _TBResourceInfo* record) {
  for (CacheSlot& slot : lookupCache)
    if (!record || slot.record == record) slot = CacheSlot{0, nullptr};
}

void initFixed(_TBResourceInfo* r, uint32_t crc) {
  std::memset(r, 0, sizeof *r);
  r->crc = crc;
  r->type = BRESTYPE_FIXED;
}

bool typeMatches(const _TBResourceInfo* r, int type) { return type == EBRESTYPE_ANY || r->type == type; }

template <typename Match>
_TBResourceInfo* search(unsigned int crc, Match match) {
  // Equal CRCs are inserted to the right, so when match refuses a node with the wanted CRC the
  // search goes right and still reaches the others. Among matching duplicates the one added first
  // is returned.
  for (_TBResourceInfo* n = &treeRoot; n;) {
    if (n->crc == crc && match(n)) return n;
    n = crc < n->crc ? n->left : n->right;
  }
  return nullptr;
}

// Post-order: the first node of the subtree, and the node after n (NULL once end has been passed).
_TBResourceInfo* postOrderFirst(_TBResourceInfo* n) {
  for (;;) {
    if (n->left) n = n->left;
    else if (n->right) n = n->right;
    else return n;
  }
}
_TBResourceInfo* postOrderNext(_TBResourceInfo* n, const _TBResourceInfo* end) {
  // Stopping at end keeps a walk of a subtree from climbing into the rest of the tree.
  if (n == end) return nullptr;
  _TBResourceInfo* p = n->parent;
  if (!p) return nullptr;
  if (n == p->left && p->right) return postOrderFirst(p->right);
  return p;
}

// Deletes, children first, every record below and including subtree for which match holds. The successor is
// taken before each deletion: a deleted record's subtrees are reinserted where it was, which the walk has passed.
template <typename Match>
void deleteWhere(_TBResourceInfo* subtree, Match match) {
  for (_TBResourceInfo* n = postOrderFirst(subtree); n;) {
    _TBResourceInfo* next = postOrderNext(n, subtree);
    // The type test passes over the fixed nodes, whatever match says.
    if (n->type < EBRESTYPE_NUMTYPES && match(n)) {
      if (n == subtree) next = nullptr;
      bDeleteResource(n);
    }
    n = next;
  }
}

// The range test comes first, so the shift count stays below the 21 types and within the mask's
// width.
bool inMask(const _TBResourceInfo* r, unsigned int typeMask) {
  return r->type < EBRESTYPE_NUMTYPES && (typeMask >> r->type & 1u);
}

bool entryHasTag(const _TBPackageIndex* package, const _TBPackageEntry& e, uint32_t wanted) {
  // Without a tag table no entry matches, so bLoadPackageResources loads none of them one by one.
  // The offset and count below need no check, as opening the package has checked them.
  if (!package->tags) return false;
  const uint8_t* t = package->tags + e.tagOffset();
  for (uint32_t i = 0; i < e.tagCount(); ++i, t += 4)
    if ((uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3]) == wanted) return true;
  return false;
}

}  // namespace

// Indexed by resource type, so the order must follow EBResourceType. Shorter codes are padded with
// a space.
uint32_t resourceTypeTag[EBRESTYPE_NUMTYPES] = {
    tag("TEXR"), tag("ACTR"), tag("SAMP"), tag("FONT"), tag("STAB"), tag("SPLA"), tag("SET "),
    tag("CMES"), tag("ASTR"), tag("LIPS"), tag("FMSH"), tag("FWRL"), tag("SBNK"), tag("SPAT"),
    tag("LTMX"), tag("SIMD"), tag("SUBT"), tag("MTRL"), tag("BLDR"), tag("VSHR"), tag("PSHR"),
};

// Empty until each subsystem registers its types at its start-up; a type without a loader is refused.
TBResLoadFunction bResLoadFunction[EBRESTYPE_NUMTYPES] = {};
TBResDeleteFunction bResDeleteFunction[EBRESTYPE_NUMTYPES] = {};
TBResArrayLoadFunction bResArrayLoadFunction[EBRESTYPE_NUMTYPES] = {};

// Holds each type once: 18 to 20 and then 17 go first, ahead of types 0 to 16.
const int bResLoadOrder[EBRESTYPE_NUMTYPES] = {18, 19, 20, 17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const char* const bLanguageCode[BLANGUAGE_COUNT] = {"uk", "f",  "d",  "e",  "it", "nl", "sw", "fin",
                                                    "n",  "dk", "us", "jp", "pg", "br", "kr", "ch",
                                                    "th", "hw", "po", "cz", "ru", "uss", "usf", ""};
EBLanguageID bLanguage = BLANGUAGE_UK;

// Registered in place of a real loader, it makes a type's entries pass without a record and
// without the missing-loader message.
_TBResourceInfo* bNullResourceLoadFunction(_TBPackageIndex*, unsigned int) { return nullptr; }
void bNullResourceDeleteFunction(_TBResourceInfo*) {}

void bkRegisterResourceType(EBResourceType type, TBResLoadFunction load, TBResDeleteFunction destroy) {
  if (type < 0 || type >= EBRESTYPE_NUMTYPES) return;
  bResLoadFunction[type] = load;
  bResDeleteFunction[type] = destroy;
}

void bkRegisterResourceArrayLoader(EBResourceType type, TBResArrayLoadFunction load) {
  if (type < 0 || type >= EBRESTYPE_NUMTYPES) return;
  bResArrayLoadFunction[type] = load;
}

void bInitResourceTypes() {
  bkRegisterResourceType<_TBStringTable, bLoadStringTableByCRC, bDeleteStringTable>(EBRESTYPE_STRINGTABLE);
  for (EBResourceType type : {EBRESTYPE_MATERIAL, EBRESTYPE_BUILDER, EBRESTYPE_VERTEXSHADER, EBRESTYPE_PIXELSHADER})
    bkRegisterResourceType(type, bNullResourceLoadFunction, bNullResourceDeleteFunction);
}

// Counts insertions, removals and resets. Removing a record with two children adds 3, one for
// itself and one for each reinserted subtree, so compare it for change and not as a number of
// records.
uint32_t bResourceTreeChanges = 0;

// Forgets linked records without deleting them, so on a tree in use bDeleteAllResources must run
// first, as in bShutdownResources.
void bInitResourceTree() {
  ++bResourceTreeChanges;
  initFixed(&treeRoot, 0x80000000u);
  initFixed(&treeLeft, 0x40000000u);
  initFixed(&treeRight, 0xA0000000u);
  treeRoot.left = &treeLeft;
  treeRoot.right = &treeRight;
  treeLeft.parent = &treeRoot;
  treeRight.parent = &treeRoot;
  clearCache(nullptr);
}

_TBResourceInfo* bkResourceRoot() { return &treeRoot; }

void bShutdownResources() {
  // Both links of the root are taken by fixed nodes, so every other record hangs below one of
  // these two and four links tell whether the tree is empty.
  if (treeLeft.left || treeLeft.right || treeRight.left || treeRight.right) {
    bkPrintf("\n*** RESOURCE LEAKS DETECTED :\n");
    bkPrintf("\n");
  } else {
    bkPrintf("Resource list is clean\n");
  }
  bDeleteAllResources(nullptr);
  bInitResourceTree();
}

void bkSetLanguage(EBLanguageID language) {
  if (language < 0 || language >= BLANGUAGE_COUNT) return;
  bLanguage = language;
  clearCache(nullptr);  // cached hits may be another language's variants
}

// Also takes a record with children: they move along, since just its parent link is set here. The
// subtree must not be NULL, and the caller must start where the ordering holds, normally at the
// root.
void bAddGlobalResourceToTree(_TBResourceInfo* record, _TBResourceInfo* subtree) {
  ++bResourceTreeChanges;
  _TBResourceInfo* n = subtree;
  for (;;) {
    _TBResourceInfo** link = record->crc < n->crc ? &n->left : &n->right;
    if (!*link) {
      *link = record;
      record->parent = n;
      return;
    }
    n = *link;
  }
}

// The record must not be linked already, because its links are cleared without unhooking it from a
// parent. BRESGROUP_KEEP leaves the group the record came with.
void bAddGlobalResource(_TBResourceInfo* record, _TBPackageIndex* package, int type, int group) {
  if (!record) return;
  record->package = package ? package->id : 0;
  record->type = uint8_t(type);
  record->left = record->right = record->parent = nullptr;
  bAddGlobalResourceToTree(record, &treeRoot);
  record->user = 0;
  if (group != BRESGROUP_KEEP) record->group = uint16_t(group);
}

_TBResourceInfo* bLoadResourceByCRC(_TBPackageIndex* package, unsigned int crc, EBResourceType type, int group) {
  // Without a package nothing is loaded; an already registered resource is looked up instead.
  if (!package) return bFindResource(crc, type);
  if (type < 0 || type >= EBRESTYPE_NUMTYPES) return nullptr;
  if (!bResLoadFunction[type]) {
    const uint32_t t = resourceTypeTag[type];
    bkPrintf("bLoadResourceByCRC: ERROR - No loader registered for resource type %d (\"%c%c%c%c\")\n", int(type),
             char(t >> 24), char(t >> 16), char(t >> 8), char(t));
    return nullptr;
  }
  _TBResourceInfo* r = bResLoadFunction[type](package, crc);
  if (!r) return nullptr;
  // Set before the insertion, which orders by it.
  r->crc = crc;
  bAddGlobalResource(r, package, type, group);
  return r;
}

// Bit n of typeMask selects type n: 0x11 loads type 0, then type 4. A filterTag of 0 accepts all
// entries. The result adds the array loaders' counts to the records loaded singly.
int bLoadPackageResources(_TBPackageIndex* package, unsigned int typeMask, int group, unsigned int filterTag) {
  if (!package || !package->entries || package->entryCount == 0) return 0;
  // A file package is visited in data-block order so the disc is read forward.
  const uint32_t count = package->entryCount;
  // Sorting indices leaves the entry table itself in CRC order, which bFindIndexFileByCRC needs
  // for its binary search.
  uint32_t* order = static_cast<uint32_t*>(bkMalloc(size_t(count) * sizeof(uint32_t), BHEAPTAG_MALLOC_KERNEL));
  if (!order) return 0;
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  if (!(package->id & BPACKAGE_IMAGE))
    std::stable_sort(order, order + count, [package](uint32_t a, uint32_t b) {
      return package->entries[a].block() < package->entries[b].block();
    });

  int loaded = 0;
  for (int type : bResLoadOrder) {
    if (!(typeMask >> type & 1u)) continue;
    // A package's audio streams, once loaded as an array, need no entry-by-entry pass; lip-sync still does.
    if (bResArrayLoadFunction[type]) {
      int array = bResArrayLoadFunction[type](package);
      loaded += array;
      if (type == EBRESTYPE_AUDIOSTREAM && array > 0) continue;
    }
    // Meshes and worlds are read by the framework itself unless a layer registers a loader for them.
    if (!bResLoadFunction[type] && (type == EBRESTYPE_FMESH || type == EBRESTYPE_FWORLD)) continue;
    for (uint32_t k = 0; k < count; ++k) {
      const _TBPackageEntry& e = package->entries[order[k]];
      if (!entryHasTag(package, e, resourceTypeTag[type])) continue;
      if (filterTag && !entryHasTag(package, e, filterTag)) continue;
      if (bLoadResourceByCRC(package, e.crc(), EBResourceType(type), group)) ++loaded;
    }
  }
  bkHeapFree(order);
  return loaded;
}

_TBResourceInfo* bFindResource(unsigned int crc, int type) {
  return search(crc, [type](const _TBResourceInfo* n) { return typeMatches(n, type); });
}

_TBResourceInfo* bFindResourceByPackage(unsigned int crc, _TBPackageID package, int type) {
  return search(crc, [=](const _TBResourceInfo* n) { return typeMatches(n, type) && bkPackageIDEqual(n->package, package); });
}

_TBResourceInfo* bFindResourceByGroup(unsigned int crc, unsigned int group, int type) {
  return search(crc, [=](const _TBResourceInfo* n) {
    return typeMatches(n, type) && (group == BRESGROUP_ANY || n->group == group);
  });
}

_TBResourceInfo* bkFindResourceByCRC(EBResourceType type, unsigned int crc, _TBPackageID package, unsigned int group,
                                     unsigned int flags) {
  // The group is not compared, just as the package search below, which comes first, ignores it.
  for (const CacheSlot& slot : lookupCache) {
    if (slot.record && slot.crc == crc && slot.record->type == type && bkPackageIDEqual(slot.record->package, package))
      return slot.record;
  }
  auto find = [&](unsigned int key) {
    // The asked package is preferred, then the group, then any record of the type. Flags bit 0
    // stops after the package.
    _TBResourceInfo* r = bFindResourceByPackage(key, package, type);
    if (!r && !(flags & 1)) r = bFindResourceByGroup(key, group, type);
    if (!r && !(flags & 1)) r = bFindResource(key, type);
    return r;
  };
  _TBResourceInfo* r = find(crc);
  if (!r) {
    // Tried after the plain CRC has failed everywhere: the CRC is carried on through "_" and the
    // current language code, such as "uk".
    unsigned int variant = bkStringCRC("_", crc);
    variant = bkStringCRC(bLanguageCode[bLanguage], variant);
    r = find(variant);
  }
  if (r) {
    lookupCacheLast ^= 1;
    lookupCache[lookupCacheLast] = CacheSlot{crc, r};
  }
  return r;
}

// Walks parents before children, left before right. Pass NULL to start, then the last result,
// which must still be linked. With EBRESTYPE_ANY the fixed nodes are returned too.
_TBResourceInfo* bkWalkResourceList(EBResourceType type, _TBResourceInfo* previous) {
  auto next = [](_TBResourceInfo* n) -> _TBResourceInfo* {
    if (n->left) return n->left;
    if (n->right) return n->right;
    for (_TBResourceInfo* p = n->parent; p; n = p, p = p->parent)
      if (n == p->left && p->right) return p->right;
    return nullptr;
  };
  _TBResourceInfo* n = previous ? next(previous) : &treeRoot;
  while (n && !typeMatches(n, type)) n = next(n);
  return n;
}

void bDeleteGlobalResource(_TBResourceInfo* record) {
  if (!record || record->left == kUnlinked || record->type == BRESTYPE_FIXED) return;
  ++bResourceTreeChanges;
  // The parent's link is cleared before the subtrees go back in, or they would be inserted beneath
  // the record being removed.
  if (_TBResourceInfo* p = record->parent) {
    if (p->left == record) p->left = nullptr;
    else if (p->right == record) p->right = nullptr;
  }
  _TBResourceInfo* sides[2] = {record->left, record->right};
  for (_TBResourceInfo* s : sides) {
    if (!s) continue;
    s->parent = nullptr;
    bAddGlobalResourceToTree(s, &treeRoot);
  }
  record->parent = nullptr;
  record->left = record->right = kUnlinked;
  clearCache(record);
}

void bDeleteResource(void* record) {
  auto* r = static_cast<_TBResourceInfo*>(record);
  if (!r || r->type == BRESTYPE_FIXED) return;
  // Unhooked first, since the tree and the cache must not refer to the record once its delete
  // function has run.
  bDeleteGlobalResource(r);
  if (r->type < EBRESTYPE_NUMTYPES && bResDeleteFunction[r->type]) bResDeleteFunction[r->type](r);
}

// Package 0 stands for all packages; otherwise bit 0 of the ID, the image mark, is ignored.
void bDeletePackageResources(_TBPackageID package, unsigned int typeMask) {
  deleteWhere(&treeRoot, [=](const _TBResourceInfo* r) {
    return inMask(r, typeMask) && (package == 0 || bkPackageIDEqual(r->package, package));
  });
}

void bDeleteResourceGroup(unsigned int typeMask, unsigned int group) {
  deleteWhere(&treeRoot, [=](const _TBResourceInfo* r) {
    return inMask(r, typeMask) && (group == BRESGROUP_ANY || r->group == group);
  });
}

void bDeleteAllResources(_TBResourceInfo* subtree) {
  deleteWhere(subtree ? subtree : &treeRoot, [](const _TBResourceInfo*) { return true; });
}
