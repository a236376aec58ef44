// Entity classes: the parameter blocks of nodes, sectors and worlds, named in
// world scripts by display name. A class is a descriptor (name, id, parent,
// node-class name, signature, value rows, an optional hook); its operations
// come from the descriptor. The game lists its descriptors in one table,
// built before the program runs (fBuildEntityClassTable), and registers it;
// frInitRuntimeEx then makes one shared default instance per class, which
// script records refer to, fill, or copy into private instances.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/crc.h"
#include "world/values.h"

class CFWorldFileParser;
class CFMode_World;
struct _TBHeapPool;

typedef int16_t EFEntityClassId;

// Header flags.
enum : uint32_t {
  FENTCLASS_SHARED = 0x80000000,
  FENTCLASS_UNUSED40 = 0x40000000,  // cleared on every instance the registry makes
  FENTCLASS_PARSEFAILED = 0x10000000,
  FENTCLASS_CLIENTSREGISTERED = 0x08000000,
};

class CFEntityClass {
 public:
  CFEntityClass() = default;
  virtual ~CFEntityClass() = default;
  CFEntityClass(const CFEntityClass&) = delete;
  CFEntityClass& operator=(const CFEntityClass&) = delete;

  virtual int Parse(CFWorldFileParser*) { return 0; }
  /// A new bare instance of the class: header filled, parameters neither copied nor initialised.
  virtual CFEntityClass* ReplicateEntityClass() const = 0;
  virtual void PostLoadFixup(CFMode_World*, int) {}
  virtual void RegisterResourceClients(CFMode_World*, unsigned, unsigned) { flags |= FENTCLASS_CLIENTSREGISTERED; }
  virtual void UnregisterResourceClients() { flags &= ~FENTCLASS_CLIENTSREGISTERED; }
  virtual bool HasParentClass(EFEntityClassId) const { return false; }
  virtual void InitEntityClass() {}
  virtual void CopyEntityClass(CFEntityClass*) {}
  virtual void BlendValues(CFEntityClass*, CFEntityClass*, float) {}
  virtual void FreeData() {}

  const char* displayName = nullptr;
  uint32_t nameCrc = 0;
  uint32_t flags = 0;
  uint32_t layoutSignature = 0;
  uint32_t nodeClassCrc = 0;
  EFEntityClassId classId = 0;
  uint16_t referenceCount = 1;
};

struct TFEntityClassDescriptor;
typedef CFEntityClass* (*TFEntityClassFactory)();

/// A class's own additions to the operations its value rows give; any may be null.
struct TFEntityClassHooks {
  int (*parse)(CFEntityClass* instance, uint8_t* parameters, CFWorldFileParser* parser);  // after the values
  void (*postLoadFixup)(CFEntityClass* instance, uint8_t* parameters, CFMode_World* world, int pass);
  void (*freeData)(CFEntityClass* instance, uint8_t* parameters);
  void (*init)(CFEntityClass* instance, uint8_t* parameters);  // after the defaults of the rows
};

struct TFEntityClassDescriptor {
  const char* name;           // as scripts write it
  uint32_t nameCrc;           // bkStringLwrCRC of the name
  EFEntityClassId id;         // index in the factory table
  const TFEntityClassDescriptor* parent;  // its values come first; null for a class on the base
  const char* nodeClassName;  // runtime class of its nodes, or null for data only
  uint32_t nodeClassCrc;      // bkStringCRC of nodeClassName
  uint32_t signature;
  TFValueLayout values;       // the class's own rows; offsets from the start of the whole block
  uint32_t blockSize;         // the whole parameter block, parents' values included
  const TFEntityClassHooks* hooks;
  TFEntityClassFactory factory;  // null: fCreateEntityClass's instance of the descriptor
};

/// A descriptor; the name CRCs are computed here, at compile time.
constexpr TFEntityClassDescriptor fDescribeEntityClass(const char* name, EFEntityClassId id,
                                                       const TFEntityClassDescriptor* parent,
                                                       const char* nodeClassName, uint32_t signature,
                                                       TFValueLayout values, uint32_t blockSize,
                                                       const TFEntityClassHooks* hooks = nullptr,
                                                       TFEntityClassFactory factory = nullptr) {
  return {name,      bkConstStringLwrCRC(name), id,         parent, nodeClassName,
          nodeClassName ? bkConstStringCRC(nodeClassName) : 0u, signature, values, blockSize, hooks, factory};
}

/// Ancestors whose ids a described class keeps in itself: two fill the base's tail, so the parameter block
/// stays where it was.
constexpr int FMAX_ENTITY_CLASS_ANCESTRY = 2;
/// An ancestor id not kept (the class has fewer ancestors); no class has it.
constexpr EFEntityClassId FENTCLASS_NO_ANCESTOR = -1;

/// The instances of every described class: the descriptor's operations over a parameter block that follows.
class CECDescribedEntityClass : public CFEntityClass {
 public:
  explicit CECDescribedEntityClass(const TFEntityClassDescriptor* descriptor);

  int Parse(CFWorldFileParser* parser) override;
  CFEntityClass* ReplicateEntityClass() const override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override;
  void UnregisterResourceClients() override;
  bool HasParentClass(EFEntityClassId id) const override;
  void InitEntityClass() override;
  void CopyEntityClass(CFEntityClass* source) override;
  void BlendValues(CFEntityClass* a, CFEntityClass* b, float t) override;
  void FreeData() override;

  /// The parameter block (descriptor->blockSize bytes, allocated with the instance).
  uint8_t* Parameters() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* Parameters() const { return reinterpret_cast<const uint8_t*>(this + 1); }

  // The ids of the parent and its parent, beside the class's own id: the kind tests of every frame read them
  // here instead of following the descriptors' parents.
  EFEntityClassId ancestorIds[FMAX_ENTITY_CLASS_ANCESTRY] = {FENTCLASS_NO_ANCESTOR, FENTCLASS_NO_ANCESTOR};
  const TFEntityClassDescriptor* descriptor;
};

/// The instantiable form: every instance the registry makes.
class CIECDescribedEntityClass : public CECDescribedEntityClass {
 public:
  using CECDescribedEntityClass::CECDescribedEntityClass;
  /// A new instance with the shared flag and every parameter at its default.
  virtual CFEntityClass* ReplicateInitialisedEntityClass() const;
};

/// A new instance of the described class (shared flag set, defaults), or null when memory is short.
CFEntityClass* fCreateEntityClass(const TFEntityClassDescriptor* descriptor);
/// Destroys an instance and gives its memory back.
void fDestroyEntityClass(CFEntityClass* instance);

CFEntityClass* EntityClassFactory_NULL();
/// The engine's one class, id 0: no parameters.
inline constexpr TFEntityClassDescriptor fEntityClassNULLDescriptor = fDescribeEntityClass(
    "CECEntityClassNULL", 0, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr, EntityClassFactory_NULL);
class CECEntityClassNULL : public CECDescribedEntityClass {
 public:
  CECEntityClassNULL() : CECDescribedEntityClass(&fEntityClassNULLDescriptor) {}
};
class CIECEntityClassNULL : public CECEntityClassNULL {
 public:
  virtual CFEntityClass* ReplicateInitialisedEntityClass() const;
};

/// One slot of the class-name hash; CRC 0 marks an empty slot.
struct TFEntityClassCRCSlot {
  uint32_t nameCrc;
  uint32_t classId;
};

/// The game's classes: descriptors by id and the open-addressed hash of their name CRCs
/// (2 × count − 1 slots, home slot CRC mod 2 × count, forward probing without wrap).
struct TFEntityClassTable {
  int count;
  const TFEntityClassDescriptor* const* factories;
  const TFEntityClassCRCSlot* crcs;
  void (*initGlobalEntityClassTable)();  // the game's hook that empties fGlobalEntityClasses
  /// Rows of factories (0: count). Rows past count are the host's own classes, hashed with the game's and
  /// made when first asked for; a table of fewer rows than count has a hash sized for a larger table.
  int rows = 0;
};

/// N rows of factories; the hash is sized for the first Count of them.
template <size_t N, size_t Count = N>
struct TFEntityClassTableData {
  const TFEntityClassDescriptor* factories[N];
  TFEntityClassCRCSlot crcs[2 * Count - 1];
};

namespace entity_class_table_detail {
// Reached only while a table is built at compile time, where it stops the build.
void keyPastTable();
void classIdOutOfPlace();
}  // namespace entity_class_table_detail

/// The factory table and the name hash of the descriptors. A row's id is its position, or, for a second name
/// of a class, that class's id. A descriptor whose name CRC is 0 (a class not built) stays out of the hash;
/// a key whose home or probe slot lies past the table stops the build.
template <size_t Count = 0, size_t N>
constexpr TFEntityClassTableData<N, Count ? Count : N> fBuildEntityClassTable(
    const TFEntityClassDescriptor* const (&classes)[N]) {
  constexpr size_t count = Count ? Count : N;
  TFEntityClassTableData<N, count> table{};
  constexpr size_t slots = 2 * count - 1;
  for (size_t i = 0; i < N; ++i) {
    const bool secondName = classes[i]->id != static_cast<EFEntityClassId>(i);
    if (secondName && (classes[i]->id < 0 || size_t(classes[i]->id) >= N || classes[classes[i]->id] != classes[i]))
      entity_class_table_detail::classIdOutOfPlace();
    table.factories[i] = classes[i];
    if (secondName || classes[i]->nameCrc == 0) continue;
    size_t slot = classes[i]->nameCrc % (2 * count);
    while (slot < slots && table.crcs[slot].nameCrc != 0) ++slot;
    if (slot >= slots) entity_class_table_detail::keyPastTable();
    table.crcs[slot] = {classes[i]->nameCrc, static_cast<uint32_t>(i)};
  }
  return table;
}

constexpr int FMAX_ENTITY_CLASSES = 1024;

extern int fNoofEntityClasses;
/// The shared instance of each class id, or null.
extern CFEntityClass* fGlobalEntityClasses[FMAX_ENTITY_CLASSES];
/// The pool that holds the shared instances.
extern _TBHeapPool* fGlobalECHeapPool;

/// Installs the game's class table; frInitRuntimeEx and frGetEntityClass use it.
void frSetEntityClassTable(const TFEntityClassTable* table);
/// The installed table's descriptors by id (null before a table is installed).
const TFEntityClassDescriptor* const* fGlobalEntityClassFactories();
/// World-runtime start-up: the game's table hook, a shared instance of each of count classes in a pool, then
/// the engine's node factories registered by name behind the game's.
void frInitRuntimeEx(int count);
/// Releases every shared instance once and empties its slot; the pool goes once nothing lives in it. The
/// node factories registered since the start go too, so a start after it registers the same rows again.
void frShutdownRuntime();
/// A new private instance, or the shared one with one more reference; null for an unknown name CRC.
CFEntityClass* frGetEntityClass(uint32_t nameCrc, int isPrivate);
/// Lets an instance go: at the last reference its clients are unregistered, its data freed and it is destroyed.
void frReleaseEntityClass(CFEntityClass* instance);
