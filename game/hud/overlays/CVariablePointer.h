// The game variables that HUD overlays show, and the binding of one to where
// its value lives: its kind, its address and the limits displays scale
// against. Reads go through the address, so an overlay always sees the live
// value; a binding made through an object of the global data (the progress
// record, the world, the player, the hot-or-cold reading) reads 0 once that
// object has changed or gone, until the next Reset.
#pragma once
#include <cstdint>

/// The 81 game variables (0 to 80); 81 and above stand for all of them.
typedef int32_t EQMVGameVariable;
constexpr EQMVGameVariable NOOF_GAMEVARIABLES = 81;
constexpr EQMVGameVariable GAMEVARIABLE_ALL = 81;

/// The pickup type whose level count the variable shows (6, 10, 56, 71, 72), else -1.
int fProgressTypeOfVariable(EQMVGameVariable variable);

/// How a variable's value is read.
enum EVariableKind : int32_t {
  VARKIND_NONE = 0,
  VARKIND_FLAG = 1,      // s32, non-zero set
  VARKIND_INT = 2,       // s32
  VARKIND_REAL = 3,      // f32
  VARKIND_STRINGID = 4,  // u32 string CRC
  VARKIND_BITWORD = 5,   // u32 of single-bit flags
  VARKIND_REAL2 = 6,     // f32, as 3
  VARKIND_COLOUR = 7,    // red, green, blue bytes
};

/// The last value a caller saw of a variable.
union UVariableStore {
  int32_t s;
  uint32_t u;
  float f;
};

/// A limit: a real or an integer, as the variable's binding keeps it.
union UVariableLimit {
  float f;
  int32_t i;
};

/// The global-data object a binding came through.
enum EVariableSource : int32_t {
  VARSOURCE_NONE = 0,
  VARSOURCE_PROGRESS,   // word 491
  VARSOURCE_WORLD,      // word 493
  VARSOURCE_PLAYER,     // word 518
  VARSOURCE_HOTORCOLD,  // word 526
};

class CVariablePointer {
 public:
  /// Binds the variable (both limits first the real 0.0); a variable the table leaves unbound, or one above 80,
  /// keeps its kind and address.
  void Reset();
  /// The value as a real; 0.0 unbound, for a colour, or once the source object changed.
  float ReturnVarAsFloat();
  /// The value as a string id or raw word; 0 unbound, for a colour, or once the source object changed.
  uint32_t ReturnVarAsCRC();
  /// Copies the live value into store when it differs: 1 when it copied, else 0.
  int FillVariableStore(UVariableStore* store);
  /// A limit as a real, converted from the integer the binding gave when it gave integers.
  float LimitAsFloat(UVariableLimit limit) const;
  /// Adds amount, bounded to the ints, to an integer the progress record holds, the sum into now: 1 when it
  /// added, 0 (nothing changed) for any other binding.
  int AddToProgressCounter(int32_t amount, int32_t* now);
  /// The address while the source object is the one bound, else null.
  const void* LiveAddress();

  EQMVGameVariable m_eVariable = 0;
  int32_t m_eKind = VARKIND_NONE;
  const void* m_pAddress = nullptr;
  UVariableLimit m_xLower{};
  UVariableLimit m_xUpper{};
  int32_t m_boIntegerLimits = 0;  // the binding gave its limits as integers (levelCount's lower 0 reads alike)
  EVariableSource m_eSource = VARSOURCE_NONE;
  const void* m_pSourceObject = nullptr;  // that object at Reset
  int32_t m_boSourceGone = 0;             // it changed or went since Reset
};
