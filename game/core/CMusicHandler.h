// The music handler: which stream plays and at what volumes. A track plays
// through the engine's stream handler in the stream group "music"; its four
// sub-streams sit at the plain volumes, and the excitement moves them to the
// excited ones and, once the level has calmed, back.
#pragma once
#include <cstdint>

struct _TFStreamHandle;

class CMusicHandler {
 public:
  static constexpr const char* kMusicGroup = "music";
  /// The stream package a level's music may leave open.
  static constexpr const char* kMusicPackage = "m_music";
  /// Excitement states: off (quiet), calm music that a rise can excite, excited music.
  static constexpr int32_t kStateOff = 0, kStateCalm = 1, kStateExcited = 2;

  /// The game's start: the group "music" is made at once, so that the options' music volume reaches it before
  /// any track plays.
  void Start();
  /// The game's end: the group's lent data taken back, the package "m_music" closed, the group popped over
  /// 1.0 s.
  void Shutdown();

  /// Plays `stream` in the group "music" (made when missing), fading in over `fade` seconds from the track
  /// playing; each of the four sub-streams' volumes reached over its own fade time. Stream 0 stops the track
  /// playing; the track already playing is left playing. An unknown stream is logged and leaves no handle.
  void PlayStream(uint32_t stream, float fade, float volume1, float fade1, float volume2, float fade2, float volume3,
                  float fade3, float volume4, float fade4);

  /// Stops the track playing over `fade` seconds and forgets it.
  void StopAndForget(float fade);
  /// Sub-stream `subStream` (0 to 3; others: nothing) at `volume` (not below 0), a quarter of it sent while
  /// muted; the track playing fades that channel to it over `fade` seconds.
  void SetSubStreamVolume(int subStream, float volume, float fade);

  /// The sub-streams' volumes (0 to 1): four for the excited music, then four plain ones.
  void InitStreamVolumes(float excited0, float excited1, float excited2, float excited3, float plain0, float plain1,
                         float plain2, float plain3);

  /// Excitement on or off (`immediately`: without the fade); off brings excited music back to the plain volumes.
  void EnableExcitement(int on, int immediately);
  /// The excitement values of the next sector: eleven floats (calm level, decay, rise fade, fall fade, calm delay,
  /// the level range's two ends, then four of the idle music) and two flags. The smaller end is the minimum; the
  /// calm level is the start threshold, and the level rises across its range in the rise fade's time.
  void SetNextExcitementValues(const float (&values)[11], int8_t flag1, int8_t flag2);
  /// Moves the music's excitement on by `seconds`: while the excited music plays its level decays; once it has
  /// stayed below the calm level for the calm delay the sub-streams fade back to the plain volumes.
  void UpdateExcitment(float seconds);

  /// The excitement an enemy near the player raises: while excitement is on and its state is none of 0, 5, 6
  /// and 7, the level grows by `seconds` × the rise rate, is held in [minimum, maximum], and above the start
  /// threshold the excited music is started.
  void RaiseExcitement(float seconds);
  /// Starts the excited music: the four sub-streams fade to the excited volumes over the rise fade (at once after
  /// an immediate enable); counted on every call, mixed once until the music calms.
  void StartExcitement();

  _TFStreamHandle* m_pxStreamHandle = nullptr;  // the stream playing, null when none
  uint32_t m_unStream = 0;                      // the stream's name CRC, 0 when none
  float m_afStreamVolume[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afExcitedVolume[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // as InitStreamVolumes gave them
  float m_afPlainVolume[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  int32_t m_nVolumeInits = 0;  // InitStreamVolumes calls so far
  float m_fLastFade = 0.0f;  // the fade-in of the last PlayStream
  int32_t m_nPlayCalls = 0;  // PlayStream calls so far
  int32_t m_boExcitement = 0;
  int32_t m_boExcitementImmediate = 0;
  int32_t m_nExcitementCalls = 0;  // EnableExcitement calls so far
  float m_afExcitement[11] = {};   // as SetNextExcitementValues takes them
  int8_t m_ancExcitementFlags[2] = {};
  int32_t m_boPausedByCutscene = 0;  // a cutscene paused the music group
  int32_t m_boPaused = 0;            // a minigame's screen or a story transition holds the music
  int32_t m_boMuted = 0;             // the music plays at a quarter of its volumes
  int32_t m_nExcitementState = 0;  // 0 to 7; in 0, 5, 6 and 7 nothing raises the level
  float m_fExcitementLevel = 0.0f;
  float m_fExcitementRiseRate = 0.0f;  // per second
  float m_fExcitementMinimum = 0.0f;
  float m_fExcitementMaximum = 0.0f;
  float m_fExcitementStartThreshold = 0.0f;
  int32_t m_nExcitementStarts = 0;  // StartExcitement calls so far
  float m_fExcitementTime = 0.0f;  // seconds given to UpdateExcitment
  int32_t m_nExcitementUpdates = 0;
  int32_t m_boExcited = 0;       // the sub-streams are at (or fading to) the excited volumes
  float m_fCalmFor = 0.0f;       // seconds the excited level has stayed below the calm level

 private:
  /// Every sub-stream to its volume in `volumes` over `fade` seconds.
  void mixTo(const float (&volumes)[4], float fade);
};
