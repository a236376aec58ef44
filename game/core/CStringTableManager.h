// The game's string tables: the manager keeps one entry per table client and
// 34 key CRCs (ten level names, then 24 string-table names). Least form until
// the presentation's string work is built: the entries and the "all loaded"
// test the legal screens wait on.
#pragma once
#include <cstdint>

#include "framework/CFStringTableResource.h"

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

  uint32_t m_aunKeys[SLOTS];
  CStringTableData* m_pxFirst = nullptr;
};

/// The world scripts' string-table client: a local table entered in the game's manager (when there is one).
CFResourceClient* gNewLocalStringTable(uint32_t nameCrc);
