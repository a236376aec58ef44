// The resident mode's long-lived services: cutscenes, speech, conversations,
// the screen wobble and the bloom (their own files); and the menus'
// load-and-save manager. Least forms, but the wobble and the bloom, until the
// presentation and the menus are built: the state the game core reads and a
// count of the calls it makes.
#pragma once
#include <cstdint>

#include "game/core/CBloomEffect.h"
#include "game/core/CConversationManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CWibbleEffect.h"

/// Speech groups 0 to 18; 19 stands for none.
constexpr int32_t SPEECHGROUP_NONE = 19;

class CFStringTableResource;
struct _TFStreamHandle;

/// The speech manager's state flags.
enum : uint32_t {
  SPEECH_PLAYING = 0x80000000u,
  SPEECH_STOPPING = 0x40000000u,
};

/// Flags of the speech manager's current line.
enum : uint32_t {
  SPEECHLINE_PLAYING = 0x80000000u,
  SPEECHLINE_ENDED = 0x40000000u,
  SPEECHLINE_STOPPED = 0x20000000u,  // with ENDED and without PLAYING: it stopped without playing
  SPEECHLINE_PREPARED = 0x04000000u,
};

/// How far a speaker's lip or head animation has gone with the line.
struct TSpeechAnimRecord {
  uint32_t animCrc = 0;
  float elapsed = 0.0f;  // seconds
  float weight = 0.0f;
};

class CSpeechManager {
 public:
  /// Stops the line `line` when it is the one playing (and not already being stopped): its stream at once, the
  /// speaker's lip and head animations back to rest, the manager idle. 1 when it stopped; any other line: 0.
  int StopLine(uint32_t line);

  /// The current line: prepared, it plays at once unless `hold` keeps it until the start-hold word is cleared.
  void PrepareLine(uint32_t line, int hold);
  /// The current line goes: its stream stopped at once, the speaker's lip and head animations back to rest.
  void StopCurrentLine();
  /// Plays the current line: a prepared one starts unless held; a playing one ends after its time (the lines
  /// have no sound of their own yet: CConversationManager::kLineSeconds). Nothing while paused.
  void Update();
  /// Loads the speech of a group with its string table; a group outside 0 to 18 is ignored.
  void LoadGroup(int32_t group, CFStringTableResource* table, int) {
    if (group < 0 || group >= SPEECHGROUP_NONE) return;
    m_apxGroupStringTables[group] = table;
    ++m_nGroupLoads;
  }
  /// Frees the speech of a group.
  void UnloadGroup(int32_t group) {
    if (group < 0 || group >= SPEECHGROUP_NONE) return;
    m_apxGroupStringTables[group] = nullptr;
    ++m_nGroupUnloads;
  }
  /// The string table of a speech group, or null (none, or no group).
  CFStringTableResource* GroupStringTable(int32_t group) const {
    return group >= 0 && group < SPEECHGROUP_NONE ? m_apxGroupStringTables[group] : nullptr;
  }

  int32_t m_nUpdates = 0;
  int32_t m_boPaused = 0;  // a minigame's screen holds the speech
  int32_t m_nGroupLoads = 0;
  int32_t m_nGroupUnloads = 0;
  int32_t m_nCurrentGroup = SPEECHGROUP_NONE;
  CFStringTableResource* m_apxGroupStringTables[SPEECHGROUP_NONE] = {};
  uint32_t m_unStateFlags = 0;   // SPEECH_PLAYING, SPEECH_STOPPING
  uint32_t m_unPlayingLine = 0;  // the line's CRC while playing
  _TFStreamHandle* m_pxLineStream = nullptr;
  TSpeechAnimRecord m_xLipAnim;
  TSpeechAnimRecord m_xHeadAnim;
  uint32_t m_unCurrentLine = 0;  // the line's CRC; 0 none
  uint32_t m_unLineFlags = 0;    // SPEECHLINE_...
  int32_t m_boStartHold = 0;     // a prepared line waits for its caller
  float m_fLineTime = 0.0f;      // seconds the current line has played

 private:
  void quietSpeaker();
};

