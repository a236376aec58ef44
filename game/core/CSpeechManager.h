// The resident mode's speech manager. A speech group is a string table whose
// lines name their audio ("@audio"), and a stream package "speechNN" (NN the
// group) that holds each audio name as a stream and as a lip-sync record. One
// line plays at a time on the stream group "__speech__"; while it plays the
// speaker's mouth weight follows the record's amplitude and its head's the
// smoothed amplitude (the lip and head records). The mouth weight is that of
// morph target 1 of the speaker's actor, the head's a nod of its node "head".
// A line whose stream is missing, cannot start or is shorter than its
// lip-sync record is timed by its text instead (seconds per text line), with
// one log line.
#pragma once
#include <cstdint>

/// Speech groups 0 to 18; 19 stands for none (a line then comes from the group loaded last).
constexpr int32_t SPEECHGROUP_NONE = 19;

class CFStringTableResource;
class CFWorldNode;
struct _TBLipSync;
struct _TBPackageIndex;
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
  float weight = 0.0f;   // the mouth's opening (morph target 1) or the head's nod, 0 to 1
};

class CSpeechManager {
 public:
  /// A line without a stream shows for this long per line of its text.
  static constexpr float kSecondsPerTextLine = 2.0f;
  /// The stream group (the global data makes it and lends it its 262,144-byte read buffer).
  static constexpr const char* kStreamGroup = "__speech__";

  CSpeechManager() = default;
  ~CSpeechManager();
  CSpeechManager(const CSpeechManager&) = delete;
  CSpeechManager& operator=(const CSpeechManager&) = delete;

  /// Back to a new manager's state: the line stopped and every group unloaded.
  void Reset();
  /// Stops the line `line` when it is the one playing (and not already being stopped): its stream at once, the
  /// speaker's lip and head animations back to rest, the manager idle. 1 when it stopped; any other line: 0.
  int StopLine(uint32_t line);

  /// The current line (of `group`, spoken by `speaker`): prepared, it plays at the next update unless `hold`
  /// keeps it until the start-hold word is cleared.
  void PrepareLine(uint32_t line, int hold, int32_t group = SPEECHGROUP_NONE, CFWorldNode* speaker = nullptr);
  /// A prepared line that its caller held starts now (nothing for any other state).
  void StartHeldLine();
  /// The current line goes: its stream stopped at once, the speaker's lip and head animations back to rest.
  void StopCurrentLine();
  /// Plays the current line: a prepared one starts unless held; a playing one moves the speaker's face and ends
  /// with its stream (or its text's time). Nothing while paused.
  void Update();
  /// Loads a group (reference counted): its string table, and on the first load its stream package. A group
  /// outside 0 to 18 is ignored.
  void LoadGroup(int32_t group, CFStringTableResource* table, int);
  /// Drops one load of a group; the last one frees its table and stream package.
  void UnloadGroup(int32_t group);
  /// The string table of a speech group (19: the group loaded last), or null.
  CFStringTableResource* GroupStringTable(int32_t group) const;
  /// The table that holds the line: the group's, else any table loaded now; null when none has it.
  CFStringTableResource* TableOfLine(uint32_t line, int32_t group) const;
  /// Seconds the playing line lasts (0 before it plays).
  float LineSeconds() const { return m_fLineSeconds; }

  int32_t m_nUpdates = 0;
  int32_t m_boPaused = 0;  // a minigame's screen holds the speech
  int32_t m_nGroupLoads = 0;
  int32_t m_nGroupUnloads = 0;
  int32_t m_nCurrentGroup = SPEECHGROUP_NONE;
  CFStringTableResource* m_apxGroupStringTables[SPEECHGROUP_NONE] = {};
  int32_t m_anGroupRefs[SPEECHGROUP_NONE] = {};
  int32_t m_aboGroupPackage[SPEECHGROUP_NONE] = {};  // its stream package is open
  uint32_t m_unStateFlags = 0;   // SPEECH_PLAYING, SPEECH_STOPPING
  uint32_t m_unPlayingLine = 0;  // the line's CRC while playing
  _TFStreamHandle* m_pxLineStream = nullptr;
  _TBLipSync* m_pxLipSync = nullptr;  // the playing line's record, a resource of its group's package
  TSpeechAnimRecord m_xLipAnim;
  TSpeechAnimRecord m_xHeadAnim;
  uint32_t m_unCurrentLine = 0;  // the line's CRC; 0 none
  uint32_t m_unLineFlags = 0;    // SPEECHLINE_...
  int32_t m_boStartHold = 0;     // a prepared line waits for its caller
  int32_t m_nLineGroup = SPEECHGROUP_NONE;
  CFWorldNode* m_pxSpeaker = nullptr;
  float m_fLineTime = 0.0f;     // seconds the current line has played
  float m_fLineSeconds = 0.0f;  // how long it lasts
  // What the speaker's actor shows: the mouth's morph weight and the head's nod; the face is left at rest
  // (both 0) when a line ends or stops, so that a speaker that goes later is never touched.
  float m_fShownMouth = 0.0f;
  float m_fShownHead = 0.0f;

  /// The head's nod at full weight, in radians.
  static constexpr float kHeadNod = 0.2f;

 private:
  void beginLine();
  void moveFace();
  void showFace(float mouth, float head);
  void quietSpeaker();
  _TBPackageIndex* groupPackage(int32_t group) const;
};
