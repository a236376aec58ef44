/*
 * Creates, shares and destroys entity-class instances whose make-up comes from a chain of
 * descriptors. The methods of CECDescribedEntityClass walk that chain from the root down and apply
 * each level's value layout, and its hooks where given, to one parameter block behind the object.
 * frSetEntityClassTable has to come first; frInitRuntimeEx then fills the global array with shared
 * instances, and frGetEntityClass hands out one of those with a counted reference, or a private
 * one. frShutdownRuntime gives up the array's own references, while instances that others still
 * hold keep their pool alive until the last is destroyed.
 */
#include "world/CFEntityClass.h"

#include <cstring>
#include <new>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/fNodeFactories.h"

int fNoofEntityClasses = 0;
CFEntityClass* fGlobalEntityClasses[FMAX_ENTITY_CLASSES];
_TBHeapPool* fGlobalECHeapPool = nullptr;


namespace {
constexpr unsigned short kObjectTag = 0x100D;
const TFEntityClassTable* gTable = nullptr;

// Rows of the installed table: the game's classes and the host's after them.
int tableRows() {
  if (!gTable) return 0;
  // A rows value of 0 means there are no host classes and count stands alone. The result is capped
  // because it bounds indexes into fGlobalEntityClasses.
  const int rows = gTable->rows ? gTable->rows : gTable->count;
  return rows < FMAX_ENTITY_CLASSES ? rows : FMAX_ENTITY_CLASSES;
}

static_assert(sizeof(CECDescribedEntityClass) == sizeof(CFEntityClass) + sizeof(const TFEntityClassDescriptor*),
              "the ancestors' ids fill the base's tail");
// allocateInstance reserves the size of CIECDescribedEntityClass whichever type it constructs, so
// a data member added to a derived class would overlap the parameters.
static_assert(sizeof(CIECDescribedEntityClass) == sizeof(CECDescribedEntityClass) &&
                  sizeof(CECBaseRenderStateBlock) == sizeof(CECDescribedEntityClass) &&
                  sizeof(CIECEntityClassNULL) == sizeof(CECDescribedEntityClass),
              "the parameter block follows the described class");

// Shared instances that holders kept past frShutdownRuntime live on in their
// pool; it goes with the last of them.
struct OrphanedPool {
  _TBHeapPool* pool;
  uint8_t* base;
  uint8_t* end;
  // Instances in the pool that are still held; the pool is freed when this reaches 0.
  int live;
};
// One slot for each shutdown that left instances behind; a null pool marks a free slot.
OrphanedPool gOrphans[8];

// Called once the instance's memory has been freed, so the address is only compared, never
// followed. An address outside the orphaned pools, such as that of an ordinary private instance,
// changes nothing.
void noteDestroyed(const void* address) {
  const uint8_t* p = static_cast<const uint8_t*>(address);
  for (OrphanedPool& o : gOrphans) {
    if (!o.pool || p < o.base || p >= o.end) continue;
    if (--o.live == 0) {
      bkHeapFreePool(o.pool);
      o = OrphanedPool{};
    }
    return;
  }
}

CFEntityClass* allocateInstance(const TFEntityClassDescriptor* d) {
  // The object and its parameters share one allocation, so a single free releases both.
  void* memory = bkMalloc(sizeof(CIECDescribedEntityClass) + d->blockSize, kObjectTag);
  if (!memory) return nullptr;
  // A render-state block is its own type, so that nodes can apply it.
  CECDescribedEntityClass* instance = fIsRenderStateBlockClass(d) ? new (memory) CECBaseRenderStateBlock(d)
                                                                  : new (memory) CIECDescribedEntityClass(d);
  // Defined parameters even for a bare replica: the copy that follows frees what they hold.
  std::memset(instance->Parameters(), 0, d->blockSize);
  return instance;
}

CFEntityClass* makeByFactory(const TFEntityClassDescriptor* d) {
  // A descriptor's own factory takes precedence over the generic construction.
  return d->factory ? d->factory() : fCreateEntityClass(d);
}

template <class Visit>
void rootFirst(const TFEntityClassDescriptor* d, Visit visit) {
  // For a chain where C's parent is B and B's is A, the visits run A, B, C. A derived level can
  // therefore override what its parents set, and parsing takes the parents' values from the script
  // first.
  if (!d) return;
  rootFirst(d->parent, visit);
  visit(d);
}
}  // namespace

CECDescribedEntityClass::CECDescribedEntityClass(const TFEntityClassDescriptor* d) : descriptor(d) {
  displayName = d->name;
  nameCrc = d->nameCrc;
  layoutSignature = d->signature;
  nodeClassCrc = d->nodeClassCrc;
  classId = d->id;
  int k = 0;
  // The nearest parent comes first. Ancestors beyond the array's size are left out, and
  // HasParentClass finds those through the descriptors.
  for (const TFEntityClassDescriptor* a = d->parent; a && k < FMAX_ENTITY_CLASS_ANCESTRY; a = a->parent)
    ancestorIds[k++] = a->id;
}

int CECDescribedEntityClass::Parse(CFWorldFileParser* parser) {
  int result = 0;
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    // A level's values are read before its hook, so the hook can work on them. The hooks' results
    // are combined, and one non-zero answer makes the whole result non-zero.
    fParseValues(Parameters(), d->values, parser);
    if (d->hooks && d->hooks->parse) result |= d->hooks->parse(this, Parameters(), parser);
  });
  return result;
}

CFEntityClass* CECDescribedEntityClass::ReplicateEntityClass() const {
  // The copy's parameters are zero, not the defaults; CopyEntityClass is what fills them. The node
  // class is carried over from this instance, as it may differ from the descriptor's.
  CFEntityClass* copy = allocateInstance(descriptor);
  if (copy) copy->nodeClassCrc = nodeClassCrc;
  return copy;
}

void CECDescribedEntityClass::PostLoadFixup(CFMode_World* world, int pass) {
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    // The values are fixed up in pass 0 only, while the hooks are called in every pass.
    if (pass == 0) fPostLoadFixupValues(Parameters(), d->values, world);
    if (d->hooks && d->hooks->postLoadFixup) d->hooks->postLoadFixup(this, Parameters(), world, pass);
  });
}

void CECDescribedEntityClass::RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc,
                                                      unsigned sectorPackageCrc) {
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    fRegisterValueResources(Parameters(), d->values, world, globalPackageCrc, sectorPackageCrc);
  });
  CFEntityClass::RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc);
}

void CECDescribedEntityClass::UnregisterResourceClients() {
  // A copy holds its source's clients without references: only an instance that registered releases any.
  if (flags & FENTCLASS_CLIENTSREGISTERED)
    rootFirst(descriptor,
              [&](const TFEntityClassDescriptor* d) { fUnregisterValueResources(Parameters(), d->values); });
  CFEntityClass::UnregisterResourceClients();
}

bool CECDescribedEntityClass::HasParentClass(EFEntityClassId id) const {
  // Unused places in ancestorIds hold this id, so looking for it would wrongly succeed.
  if (id == FENTCLASS_NO_ANCESTOR) return false;
  for (EFEntityClassId a : ancestorIds)
    if (a == id) return true;
  // An empty last place means the array held the complete ancestry.
  if (ancestorIds[FMAX_ENTITY_CLASS_ANCESTRY - 1] == FENTCLASS_NO_ANCESTOR) return false;
  // Deeper than the ids kept: on past them by the descriptors' parents.
  const TFEntityClassDescriptor* d = descriptor;
  // With N ids kept, this stops on the Nth ancestor, already compared above, and the next loop
  // starts with the one after it. The filled last place proves that N parents exist, so no null
  // check is needed. The class's own id is never compared.
  for (int k = 0; k < FMAX_ENTITY_CLASS_ANCESTRY; ++k) d = d->parent;
  for (d = d->parent; d; d = d->parent)
    if (d->id == id) return true;
  return false;
}

void CECDescribedEntityClass::InitEntityClass() {
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    fInitValues(Parameters(), d->values);
    // The hook runs after the level's defaults and may replace them: for a render-state block it
    // writes the default override mask.
    if (d->hooks && d->hooks->init) d->hooks->init(this, Parameters());
  });
}

void CECDescribedEntityClass::CopyEntityClass(CFEntityClass* source) {
  auto* from = static_cast<CECDescribedEntityClass*>(source);
  // Equal descriptors guarantee the same block size and layouts. The cast itself checks nothing,
  // so source must be a described class.
  if (!source || from->descriptor != descriptor) return;
  rootFirst(descriptor,
            [&](const TFEntityClassDescriptor* d) { fCopyValues(Parameters(), from->Parameters(), d->values); });
}

void CECDescribedEntityClass::BlendValues(CFEntityClass* a, CFEntityClass* b, float t) {
  auto* x = static_cast<CECDescribedEntityClass*>(a);
  auto* y = static_cast<CECDescribedEntityClass*>(b);
  // Both sources must have exactly this descriptor; otherwise the current values stay as they are.
  if (!a || !b || x->descriptor != descriptor || y->descriptor != descriptor) return;
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    fBlendValues(Parameters(), x->Parameters(), y->Parameters(), t, d->values);
  });
}

void CECDescribedEntityClass::FreeData() {
  rootFirst(descriptor, [&](const TFEntityClassDescriptor* d) {
    // The hook goes first, while the level's values are still there to be read.
    if (d->hooks && d->hooks->freeData) d->hooks->freeData(this, Parameters());
    fFreeValues(Parameters(), d->values);
  });
}

CFEntityClass* CIECDescribedEntityClass::ReplicateInitialisedEntityClass() const {
  return fCreateEntityClass(descriptor);
}

CFEntityClass* CIECEntityClassNULL::ReplicateInitialisedEntityClass() const { return EntityClassFactory_NULL(); }

CFEntityClass* fCreateEntityClass(const TFEntityClassDescriptor* descriptor) {
  CFEntityClass* instance = allocateInstance(descriptor);
  if (!instance) return nullptr;
  // Marked as shared by default; frGetEntityClass clears the flag for a private instance.
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}

CFEntityClass* EntityClassFactory_NULL() {
  void* memory = bkMalloc(sizeof(CIECEntityClassNULL), kObjectTag);
  if (!memory) return nullptr;
  CFEntityClass* instance = new (memory) CIECEntityClassNULL();
  instance->flags |= FENTCLASS_SHARED;
  return instance;
}

void fDestroyEntityClass(CFEntityClass* instance) {
  if (!instance) return;
  // The object was built by placement new, so the destructor is called by hand. noteDestroyed must
  // come last, since it may free the whole pool that this memory came from.
  instance->~CFEntityClass();
  bkHeapFree(instance);
  noteDestroyed(instance);
}

void frSetEntityClassTable(const TFEntityClassTable* table) { gTable = table; }

const TFEntityClassDescriptor* const* fGlobalEntityClassFactories() { return gTable ? gTable->factories : nullptr; }

void frInitRuntimeEx(int count) {
  if (!gTable) {
    bkPrintf("frInitRuntimeEx: ERROR - no entity-class table\n");
    return;
  }
  if (count > tableRows()) count = tableRows();
  if (count > FMAX_ENTITY_CLASSES) count = FMAX_ENTITY_CLASSES;
  fNoofEntityClasses = count;
  if (gTable->initGlobalEntityClassTable) gTable->initGlobalEntityClassTable();
  // Reserves 256 bytes per class, so 100 classes ask for 25600. If the pool cannot be made, the
  // instances are still created without it.
  fGlobalECHeapPool = bHeapCreatePool(static_cast<unsigned>(count) * 256u, nullptr);
  if (fGlobalECHeapPool) bkHeapActivatePool(fGlobalECHeapPool);
  for (int id = 0; id < count; ++id) {
    // A slot that is already filled keeps its instance. One whose creation fails stays null, and
    // frGetEntityClass tries again on demand.
    if (fGlobalEntityClasses[id]) continue;
    CFEntityClass* instance = makeByFactory(gTable->factories[id]);
    if (!instance) continue;
    instance->flags = (instance->flags & ~FENTCLASS_UNUSED40) | FENTCLASS_SHARED;
    fGlobalEntityClasses[id] = instance;
  }
  if (fGlobalECHeapPool) bkHeapDeactivatePool(fGlobalECHeapPool, 1);
  frRegisterEngineNodeFactories();
}

void frShutdownRuntime() {
  frUnregisterEngineNodeFactories();
  _TBHeapPool* pool = fGlobalECHeapPool;
  const uint8_t* base = pool ? pool->base : nullptr;
  const uint8_t* end = pool ? pool->end : nullptr;
  int kept = 0;
  // Covers all the table's rows, not just fNoofEntityClasses, because frGetEntityClass can create
  // shared instances for later ids.
  for (int id = 0; id < tableRows(); ++id) {
    CFEntityClass* instance = fGlobalEntityClasses[id];
    if (!instance) continue;
    fGlobalEntityClasses[id] = nullptr;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(instance);
    // A count above 1 means someone besides the array holds the instance. Only instances inside
    // the pool matter here, since others do not depend on its memory.
    if (instance->referenceCount > 1 && at >= base && at < end) ++kept;
    frReleaseEntityClass(instance);
  }
  fGlobalECHeapPool = nullptr;
  if (!pool) return;
  if (kept == 0) {
    bkHeapFreePool(pool);
    return;
  }
  for (OrphanedPool& o : gOrphans) {
    if (o.pool) continue;
    // With kept at 3, the third later destruction frees the pool. If no slot is free, the pool
    // simply stays allocated.
    o = OrphanedPool{pool, pool->base, pool->end, kept};
    return;
  }
  bkPrintf("frShutdownRuntime: WARNING - the entity-class pool stays: %d classes are still held\n", kept);
}

CFEntityClass* frGetEntityClass(uint32_t nameCrc, int isPrivate) {
  if (!gTable || fNoofEntityClasses <= 0) return nullptr;
  // The hash is the table's static data, sized for its count.
  const uint32_t slots = 2u * static_cast<uint32_t>(gTable->count) - 1u;
  // The remainder can be one past the last slot: for a count of 100 there are 199 slots, 0 to 198,
  // and a remainder of 199 counts as not found.
  uint32_t slot = nameCrc % (2u * static_cast<uint32_t>(gTable->count));
  if (slot >= slots) return nullptr;
  // Linear probing without wrap-around: the search moves up from the home slot until it meets the
  // name, an empty slot or the end of the table.
  while (gTable->crcs[slot].nameCrc != nameCrc) {
    if (++slot >= slots || gTable->crcs[slot].nameCrc == 0) return nullptr;
  }
  uint32_t id = gTable->crcs[slot].classId;
  if (id >= static_cast<uint32_t>(tableRows())) return nullptr;
  if (isPrivate) {
    // Each private request makes a new instance that never enters the global array, so changing
    // its values leaves the shared one alone.
    CFEntityClass* instance = makeByFactory(gTable->factories[id]);
    if (instance) instance->flags &= ~(FENTCLASS_SHARED | FENTCLASS_UNUSED40);
    return instance;
  }
  // A reference to the array's slot, so an instance made here is also what later callers get.
  CFEntityClass*& shared = fGlobalEntityClasses[id];
  if (!shared) {
    shared = makeByFactory(gTable->factories[id]);
    if (!shared) return nullptr;
    shared->flags = (shared->flags & ~FENTCLASS_UNUSED40) | FENTCLASS_SHARED;
  }
  // This reference is the caller's and comes on top of the array's own, so balanced releases by
  // callers never destroy a shared instance before shutdown.
  ++shared->referenceCount;
  return shared;
}

void frReleaseEntityClass(CFEntityClass* instance) {
  if (!instance || instance->referenceCount == 0) return;
  if (--instance->referenceCount > 0) return;
  // Clients are released before FreeData, which gives up the values they belong to, and both need
  // the object still intact.
  if (instance->flags & FENTCLASS_CLIENTSREGISTERED) instance->UnregisterResourceClients();
  instance->FreeData();
  fDestroyEntityClass(instance);
}
