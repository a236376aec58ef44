// Classes created by name: a registry from the lower-case CRC of a class name
// to a factory, and the reference-counted root of everything it creates.
#pragma once
#include <cstdint>

class CFFactoryClass {
 public:
  int refCount = 1;
  const char* className;  // not copied
  uint32_t nameCRC;       // bkStringLwrCRC(className, 0)

  explicit CFFactoryClass(const char* name);
  virtual ~CFFactoryClass() = default;
  CFFactoryClass(const CFFactoryClass&) = delete;
  CFFactoryClass& operator=(const CFFactoryClass&) = delete;

  void AddRef() { ++refCount; }
  /// Drops a reference; deletes the object at 0. Returns the new count.
  int Release();
};

typedef CFFactoryClass* (*TFClassFactory)();

struct TFRegisteredClass {
  const char* name;  // not copied: must live for the whole run
  uint32_t crc;
  TFClassFactory factory;
};

constexpr int FMAX_REGISTERED_CLASSES = 256;
/// The records in use, sorted by CRC.
extern TFRegisteredClass registeredClasses[FMAX_REGISTERED_CLASSES];
extern int noofRegisteredClasses;

/// Registers factory under name (replacing the factory of a name already there); refused with a log line when full.
void feRegisterClass(const char* name, TFClassFactory factory);
/// A new object of the class of that name (letter case ignored), or NULL when none is registered.
CFFactoryClass* feCreateClass(const char* name);
/// A new object of the class whose name has that lower-case CRC, or NULL.
CFFactoryClass* feCreateClass(unsigned int crc);
/// qsort comparison of two records by unsigned CRC: -1, 0 or 1.
int SortRegisteredClasses(const void* a, const void* b);
