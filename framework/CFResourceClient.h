// Resource clients, least version: the change stamp and the shared reference
// count that holders of resources (render parameters, actors) rely on. The
// resource handler's ring, packages, loading and callbacks are still to come.
#pragma once
#include <cstdint>

/// A 32-bit change stamp; holders of derived data compare it with the one they stored.
struct TFValidationHandle {
  /// The next stamp to hand out (used, then incremented).
  static uint32_t lastHandle;
  /// Takes a new stamp.
  void Renew() { value = lastHandle++; }
  uint32_t value;
};

class CFResourceClient {
 public:
  CFResourceClient() { validation.Renew(); }
  virtual ~CFResourceClient() = default;
  /// Reference count + 1.
  void AddRef() { ++refCount; }
  /// Reference count - 1; the last reference deletes the client. Returns the new count.
  int Release();

  TFValidationHandle validation;
  int16_t refCount = 1;
};
