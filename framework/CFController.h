// A mode's view of one player's input: a channel map built from description
// tables, and two analogue sticks derived from pairs of channels, smoothed
// every frame. Controllers of a mode form a ring through previous and next.
#pragma once
#include <cstdint>

#include "framework/CFClassRegistry.h"
#include "input/channelMap.h"
#include "input/input.h"

enum EFInputStickID { EFINPUTSTICK_0 = 0, EFINPUTSTICK_1 = 1 };

struct _TFInputStick {
  float angle;       // radians; 0 points along +y
  float strength;    // 0 to 1
  float smoothing;   // 0 to 1; 1 follows the input at once
  uint8_t justMoved;  // 1 on the update in which the strength rose above 0.01
  int8_t xChannel;   // channel index; negative: the stick is not used
  int8_t yChannel;
  uint8_t spare;
};

/// One channel of CreateControllerMap's table.
struct _TFInputChannelDesc {
  const char* name;
  const char* second;  // not used
  uint32_t flags;
  int32_t maximum;     // 0 means 32760
  int32_t repeatDelay;  // ms; with repeatRate not both 0 the channel auto-repeats
  int32_t repeatRate;   // ms
};

/// One binding of CreateControllerMap's table; a channel of -1 ends it.
struct _TFInputBindingDesc {
  int32_t channel;
  uint32_t codeA;
  uint32_t codeB;    // 0 for none
  int32_t percent;   // percent scale 0-1023, 0 meaning 100
};

class CFController : public CFFactoryClass {
 public:
  CFController();
  ~CFController() override;
  /// Smooths the sticks from their channels (once a frame, from the owning mode's Input).
  virtual void Update();

  /// Builds the map: channelCapacity channels from channels (when given), then the bindings up to channel -1.
  void CreateControllerMap(int pad, int channelCapacity, _TFInputChannelDesc* channels, _TFInputBindingDesc* bindings);
  /// Adds a channel (type 4) at the next index; null when the map is missing or the capacity used up.
  _TBIInputChannel* CreateChannel(const char* name, const char* second, unsigned int flags, int maximum,
                                  int repeatDelay, int repeatRate);
  /// Binds codes to a channel with the percent scale and the pad's port; 0 for a bad channel or percent.
  int BindInput(int channel, int codeA, int codeB, int percent);
  /// Which channels drive a stick, and its smoothing (1 follows at once).
  void SetInputStick(EFInputStickID stick, int xChannel, int yChannel, float smoothing);
  /// Force-debounces every channel.
  void ForceDebounce();
  /// The owning mode became visible for Input: enable the map (when enabled) and debounce every channel.
  virtual void fGainedVisibility();
  /// The owning mode stopped being visible for Input: disable the map (when enabled).
  virtual void fLostVisibility();

  /// The channel at an index, or null outside 0 to count - 1. Inline: the player reads its channels each frame.
  _TBIInputChannel* Channel(int index) const {
    return channels && index >= 0 && index < channelCount ? channels[index] : nullptr;
  }

  int32_t enabled = 1;
  int32_t active = 1;
  _TFInputStick sticks[2];
  CFController* previous;
  CFController* next;
  int32_t channelCapacity = 0;
  int32_t channelCount = 0;
  _TBIChannelMap* channelMap = nullptr;
  _TBIInputChannel** channels = nullptr;
  int32_t unusedWord = 0;
  int32_t pad = -1;
};

/// The framework's factory for "CFController".
CFFactoryClass* ClassFactory_CFController();
