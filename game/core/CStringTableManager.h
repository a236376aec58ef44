// The game's string tables: the manager keeps one entry per table client and
// 34 key CRCs (ten level names, then 24 string-table names). Least form until
// the presentation's string work is built: the entries, the "all loaded" test
// the legal screens wait on, and the request of a table's package that nobody
// has asked for, which the worlds make once their script is parsed.
#pragma once
#include <cstdint>

#include "framework/CFStringTableResource.h"

class CFPackage;

/// A string-table client of the game; it leaves the manager's list when it goes.
class CLocalStringTableResource : public CFStringTableResource {
 public:
  CLocalStringTableResource(unsigned int packageCrc, const char* name) : CFStringTableResource(packageCrc, name) {}
  CLocalStringTableResource(unsigned int packageCrc, unsigned int nameCrc)
      : CFStringTableResource(packageCrc, nameCrc) {}
  ~CLocalStringTableResource() override;
};

/// One entry of the manager's list: a table client it does not own.
struct CStringTableData {
  CFResourceClient* m_pxResource = nullptr;
  CStringTableData* m_pxNext = nullptr;
};

class CStringTableManager {
 public:
  static constexpr int SLOTS = 34;
  /// An empty list and the slots' keys.
  explicit CStringTableManager(const uint32_t* keys);
  /// Destroys the entries.
  ~CStringTableManager();
  /// Appends the entry; the manager owns it from now on.
  void AddEntry(CStringTableData* entry);
  /// Appends an entry for the client; 0 when the heap has no room.
  int Add(CFResourceClient* resource);
  /// Destroys the entries of that client.
  void RemoveEntries(const CFResourceClient* resource);
  /// 1 when every table of the list is loaded.
  int AllLoaded() const;
  /// The package of a table that will not load (absent, or failed to load), or nullptr.
  const CFPackage* MissingPackage() const;
  /// Asks the package handler, for the table's world, for the package of every registered table that is not
  /// loaded, when the package is known, not loaded or failed, nobody requests it and no sector of that world
  /// streams it (the world asks for those itself). The number of packages requested.
  int ProcessStringTableList();

  uint32_t m_aunKeys[SLOTS];
  CStringTableData* m_pxFirst = nullptr;
};

/// The world scripts' string-table client: a local table entered in the game's manager (when there is one).
CFResourceClient* gNewLocalStringTable(uint32_t nameCrc);
