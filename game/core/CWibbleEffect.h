// The screen wobble: the finished frame copied into a texture and drawn back
// through a 21 x 16 grid that two travelling waves push about, optionally
// tinted. Wobbles ramp in, hold and ramp back in a stack of three slots; only
// the top one runs. One object, owned by the resident-data mode; its screen
// copy is also the display's shared effect screen texture.
#pragma once
#include <cstdint>

#include "display/screentexture.h"

struct _TBPrimVertex;
struct _TBVertexBuffer;

/// One wobble setting, 14 floats in the order of the indices below.
struct CWibbleEffectData {
  enum {
    X_FREQUENCY = 0,  // waves across the screen's width of the X wave
    X_SPEED = 1,      // radians per sixtieth
    X_AMPLITUDE = 2,  // largest vertical displacement, pixels
    X_PHASE = 3,
    Y_FREQUENCY = 4,  // waves over the screen's height of the Y wave
    Y_SPEED = 5,
    Y_AMPLITUDE = 6,  // largest horizontal displacement, pixels
    Y_PHASE = 7,
    RED = 8,  // tint, 0 to 127 (127 unchanged)
    GREEN = 9,
    BLUE = 10,
    ALPHA = 11,
    EDGE = 12,   // band at each screen edge over which the displacement fades in, fraction of the screen
    FOCUS = 13,  // calm zone at the centre, fraction of the screen
    COUNT = 14,
  };
  float m_af[COUNT];

  /// This setting from `from` and `to` at t (0 to 1), by the flag rules of StartWibble (2: ramping back).
  void Interpolate(const CWibbleEffectData* from, const CWibbleEffectData* to, float t, unsigned int flags);
};

// Flags of StartWibble.
enum : uint32_t {
  WIBBLEFLAG_ALPHA_JUMPS = 0x80000000u,        // the tint alpha takes the target's value at once
  WIBBLEFLAG_FREQUENCIES_JUMP = 0x40000000u,   // the two frequencies take the target's values at once
  WIBBLEFLAG_JUMP_FROM_ZERO = 0x20000000u,     // adds the above when a start frequency is 0
  WIBBLEFLAG_KEEP_COLOUR = 0x10000000u,        // red, green and blue are left as they are
  WIBBLEFLAG_RAMPING_BACK = 0x00000002u,       // set internally while ramping back
};

/// One running wobble. Times in sixtieths of a second.
struct TWibbleSlot {
  float m_fClock = 0.0f;  // since the slot started, was retargeted or ended
  float m_afPhaseTime[3] = {};  // hold (negative: until ended), ramp-in, ramp-out
  CWibbleEffectData m_xTarget{};
  CWibbleEffectData m_xStart{};  // the setting in force at the start; ramped back to
  uint32_t m_unFlags = 0;
  int32_t m_boFadingOut = 0;  // ramped back; only the tint alpha still fades
};

class CWibbleEffect {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kColumns = 21;
  static constexpr int kRows = 16;
  static constexpr int kVertexCount = 666;
  static constexpr int kDrawnVertices = 1 + (kRows - 1) * 44;  // 661: the last is a strip's unused lead

  CWibbleEffect();
  ~CWibbleEffect();
  CWibbleEffect(const CWibbleEffect&) = delete;
  CWibbleEffect& operator=(const CWibbleEffect&) = delete;

  /// Starts a wobble from the current setting toward `target` (times in sixtieths; hold negative: until
  /// ended) and returns its slot; with three running the third is reused; -1 when not enabled.
  int StartWibble(float holdTime, float rampInTime, float rampOutTime, const CWibbleEffectData& target,
                  uint32_t flags);
  /// Gives a running slot (0 to 2) a new target reached over rampInTime, held until ended.
  void RetargetWibble(int slot, float rampInTime, const CWibbleEffectData& target);
  /// Ramps a slot (0 to 2) back to its start over rampOutTime; a negative slot stops every wobble at once.
  void EndWibble(int slot, float rampOutTime);
  /// Moves the top wobble on by the frame time and computes the grid (once a frame).
  void Update();
  /// Copies the frame into the screen texture and draws it back through the grid.
  void Render();

  static const CWibbleEffectData s_xNoWibbleData;

  _TBScreenAsTextureInfo m_xScreenTexture{};
  CWibbleEffectData m_xCurrent{};
  int32_t m_nVertexCount = kVertexCount;
  _TBVertexBuffer* m_pxVertexBuffer = nullptr;
  float m_afOffsets[kRows][kColumns][2] = {};  // displacement (x, y) in pixels of each grid point
  TWibbleSlot m_axSlots[kSlots];
  int32_t m_nCurrentSlot = -1;  // the top slot, -1 when no wobble runs
  int32_t m_nSpare = 0;
  int32_t m_nBlendMode = 0;  // blend mode when drawn translucent
  int32_t m_boOn = 1;        // while 0, StartWibble and RetargetWibble refuse
  int32_t m_boSuppressed = 0;  // while not 0, Render draws nothing

 private:
  void computeGrid(float dt);
  /// The 15 joined strips of the grid into the buffer's first 661 slots, with the current tint.
  void plotStrips(_TBPrimVertex* v) const;
};
