// Script verbs and action lists. A verb is a row {implementation, key,
// factory, name, field test} declared beside its parameter class (a field
// test only for a function that reads one field: world/fVerbFieldTest.h);
// the rows of every folder are merged and sorted by key before the program
// runs (fBuildVerbTable), and the game registers the two finished tables. An
// action list is a ring of scheduled calls of actions, read from the script,
// fixed up after loading and advanced one frame at a time.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernel/crc.h"
#include "world/values.h"

class CFWorldFileParser;
class CFMode_World;
class CFWorldNode;
class CFFunctionActionParms;
class CFActionListEntry;

/// Functions answer true or false; actions take their entry and the result is ignored.
typedef int (*TFVerbImplementation)(CFFunctionActionParms* parms);
/// Makes one parameter block of the verb's class.
typedef CFFunctionActionParms* (*TFVerbFactory)();

struct TFVerbFieldTest;

struct TFSimpleVerbRow {
  TFVerbImplementation implementation;
  uint32_t key;
  TFVerbFactory factory;
  const char* name;
  const TFVerbFieldTest* fieldTest = nullptr;  // what the function reads and compares, when that is all it does
};

constexpr int FMAX_VERB_ROWS = 512;

/// A verb table: the row count (row 0 included) and rows 1 to count-1 in ascending key order.
struct TFSimpleVerbTable {
  uint32_t count;
  TFSimpleVerbRow rows[FMAX_VERB_ROWS];
};

/// The key of a verb name: bkStringCRC of the name with blanks removed and A-Z folded to lower case.
constexpr uint32_t fVerbKey(const char* name) {
  uint32_t crc = 0;
  for (; *name; ++name) {
    unsigned char c = static_cast<unsigned char>(*name);
    if (c == ' ') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    const char one[2] = {static_cast<char>(c), 0};
    crc = bkConstStringCRC(one, crc);
  }
  return crc;
}

/// A table row for the verb of that script name.
constexpr TFSimpleVerbRow fVerbRow(const char* name, TFVerbImplementation implementation, TFVerbFactory factory,
                                   const TFVerbFieldTest* fieldTest = nullptr) {
  return {implementation, fVerbKey(name), factory, name, fieldTest};
}

namespace verb_table_detail {
// Reached only while a table is built at compile time, where it stops the build.
void duplicateVerbKey();
void tooManyVerbs();
}  // namespace verb_table_detail

/// Merges row lists into a sorted table; a repeated key or more than 511 verbs stops the build.
template <size_t... N>
constexpr TFSimpleVerbTable fBuildVerbTable(const TFSimpleVerbRow (&... lists)[N]) {
  TFSimpleVerbTable table{};
  uint32_t count = 1;
  auto add = [&](const auto& list) {
    for (const TFSimpleVerbRow& row : list) {
      if (count >= FMAX_VERB_ROWS) verb_table_detail::tooManyVerbs();
      table.rows[count++] = row;
    }
  };
  (add(lists), ...);
  std::sort(table.rows + 1, table.rows + count,
            [](const TFSimpleVerbRow& a, const TFSimpleVerbRow& b) { return a.key < b.key; });
  for (uint32_t i = 1; i < count; ++i)
    if (table.rows[i].key == 0 || (i > 1 && table.rows[i].key == table.rows[i - 1].key))
      verb_table_detail::duplicateVerbKey();
  table.count = count;
  return table;
}

/// The game's two tables, registered at start-up; null until then.
extern const TFSimpleVerbTable* fSimpleFunctionRegistry;
extern const TFSimpleVerbTable* fSimpleActionRegistry;
/// Installs the function and action tables.
void frSetVerbRegistries(const TFSimpleVerbTable* functions, const TFSimpleVerbTable* actions);
/// The function row of that key, or null (key 0 never matches).
const TFSimpleVerbRow* fFindSimpleFunction(unsigned key);
/// The action row of that key, or null.
const TFSimpleVerbRow* fFindSimpleAction(unsigned key);

/// The parameter block of a function or action.
class CFFunctionActionParms {
 public:
  CFFunctionActionParms() = default;
  virtual ~CFFunctionActionParms() = default;
  CFFunctionActionParms(const CFFunctionActionParms&) = delete;
  CFFunctionActionParms& operator=(const CFFunctionActionParms&) = delete;

  /// Takes the parser's world, then reads the block's values in their order.
  virtual void Parse(CFWorldFileParser* parser);
  virtual void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc);
  virtual void UnregisterResourceClients();
  virtual void FreeData();
  virtual void PostLoadFixup(CFMode_World* world);
  virtual const char* GetObjectName() const { return "CFFunctionActionParms"; }

  /// Gives the block its layout: the values' defaults are set now.
  void SetParameters(void* block, const TFValueLayout* layout);
  /// Copies another block's values of the same layout.
  void CopyParameters(const CFFunctionActionParms* source);

  CFMode_World* world = nullptr;
  uint32_t layoutSignature = 0xFFFFFFFFu;  // 0xFFFFFFFF accepts any written layout
  uint8_t* parameterBlock = nullptr;       // the derived class's parameters, described by parameterLayout
  const TFValueLayout* parameterLayout = nullptr;
};

// Entry flags.
enum : uint32_t {
  FACTION_DELAYINTICKS = 0x80000000,
  FACTION_INTERVALINTICKS = 0x40000000,
  FACTION_FRAMECOUNTDOWN = 0x20000000,
  FACTION_BLOCKING = 0x10000000,
  FACTION_FOREVER = 0x08000000,
  FACTION_FINISHED = 0x04000000,
  FACTION_PARAMETERSUNREAD = 0x02000000,  // written for another layout: kept in the ring, never run
};

/// Seconds, or raw ticks or frames while a flag says so.
union TFActionTime {
  float seconds;
  uint32_t ticks;
};

class CFActionListEntry : public CFFunctionActionParms {
 public:
  /// A bare entry: flags 0, no row, linked to itself.
  CFActionListEntry();
  /// Unlinks the entry from its ring.
  ~CFActionListEntry() override;
  const char* GetObjectName() const override { return "CFActionListEntry"; }

  /// Links the entry into head's ring before head (at its tail).
  void LinkBefore(CFActionListEntry* head);

  uint32_t flags = 0;
  TFActionTime delay{};
  TFActionTime interval{};
  TFActionTime countdown{};
  uint16_t repeatCount = 0;
  uint16_t repeatCounter = 0;
  const TFSimpleVerbRow* verbRow = nullptr;
  CFActionListEntry* previous;
  CFActionListEntry* next;
};

/// An action entry with its parameters in a plain record described by Layout.
template <class Parameters, const TFValueLayout& Layout>
class TFActionEntryWith : public CFActionListEntry {
 public:
  TFActionEntryWith() { SetParameters(&parameters, &Layout); }
  Parameters parameters;
};

/// The node whose action list or condition runs; set by the owner right before it runs the list.
extern CFWorldNode* fCurrentActionNode;

/// Set by an entry that deleted the node running its list (or an ancestor): the list is gone, and the runner
/// and the list's owner return at once. Cleared by every run of a list.
extern int fActionListEnded;

/// PostLoadFixup of every entry with a verb row, from the head round the ring.
void fPostLoadFixupActionList(CFActionListEntry* list, CFMode_World* world);
/// Every entry back to its delay, with runs restored; tick times become seconds once. Null is ignored.
void frResetActionList(CFActionListEntry* list);
/// Advances the list by one frame (CFSystem::deltaTSeconds); 1 when nothing is left pending.
int frExecActionList(CFActionListEntry** list);
/// Runs every entry with a verb row once, now, timing untouched.
void frExecCompleteActionList(CFActionListEntry* list);
/// A new ring of one new entry per entry, schedule and parameters copied; null for null.
CFActionListEntry* frReplicateActionList(CFActionListEntry* list);
/// Registers every entry's resource clients.
void fRegisterActionListResourceClients(CFActionListEntry* list, CFMode_World* world, unsigned globalPackageCrc,
                                        unsigned sectorPackageCrc);
/// Unregisters every entry's resource clients.
void fUnregisterActionListResourceClients(CFActionListEntry* list);
/// FreeData and delete of every entry, the head last. Null is ignored.
void frFreeActionList(CFActionListEntry* list);
