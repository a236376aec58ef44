// The resident mode's conversations: one at a time, line after line. Each
// line's subtitle goes into the global data (its string, its speaker's colour
// and its time: words 541 to 543) and its speech to the speech manager, which
// times it by its stream; the music is turned down to a quarter while one
// runs. A conversation node's speakers, shots and animations are the
// presentation's (it fills the hooks at start-up); a normal end runs the
// node's end actions to their end before the tidy-up. One that a cutscene
// drives stays on each line until the cutscene moves it on (NextLine). Its
// flags word is what the player and the script conditions read.
#pragma once
#include <cstdint>

class CConversation;
class CConversationManager;
class CFEntityClass;
class CFActionListEntry;
class CFWorldNode;
struct TFColour;

/// Flags of the conversation manager.
constexpr uint32_t CONVERSATION_RUNNING = 0x10000000u;     // a conversation runs or plays
constexpr uint32_t CONVERSATION_CUTSCENE = 0x01000000u;    // a cutscene moves it from line to line
constexpr uint32_t CONVERSATION_FIRST_LINE = 0x00800000u;  // its first line has started
constexpr uint32_t CONVERSATION_HOLDS_PLAYER = 0x00200000u;  // a speaker of type 10: the player's movement held

/// Flags of a conversation node.
constexpr uint32_t CONVERSATIONNODE_ACTIVE = 0x80000000u;
constexpr uint32_t CONVERSATIONNODE_PLAYED = 0x40000000u;

/// The priorities a conversation node's start runs at; a one-line conversation has none.
constexpr int32_t CONVERSATIONPRIORITY_BACKGROUND = 149;
constexpr int32_t CONVERSATIONPRIORITY_NORMAL = 249;
constexpr int32_t CONVERSATIONPRIORITY_CUTSCENE = 349;

/// What the conversations ask of the presentation above the core, filled at its start-up. An empty entry is
/// skipped: a line then plays its subtitle and speech without speakers, shots or animations.
struct TConversationHooks {
  /// The current line starts: its speaker (m_nSpeaker, m_pxSpeaker, m_aucColour), shot and animations.
  void (*playLine)(CConversationManager* manager);
  /// Once a frame while a line plays (the override's delayed animation).
  void (*update)(CConversationManager* manager);
  /// The conversation ends: its speakers' animations back to rest.
  void (*endSpeakers)(CConversationManager* manager);
  /// After the end actions: the return camera and the HUD, unless a background or cutscene one.
  void (*tidyUp)(CConversationManager* manager);
  /// A one-line conversation's built-in speaker row, filled from the standard speakers of its type.
  void (*setupSimple)(CConversationManager* manager, CFWorldNode* speaker, int32_t speakerType,
                      const TFColour* colour);
};
extern TConversationHooks g_conversationHooks;

class CConversationManager {
 public:
  /// Ready to run conversations.
  void Init() { m_boInitialised = 1; }
  /// Moves the conversation playing on: a line ends with its speech, then the next starts (not one a cutscene
  /// drives: its script moves it on); after the last, the end actions run to their end, then the tidy-up.
  void Update();
  /// Plays the current line from its start: subtitle, speech and (through the hooks) speaker, shot, animations.
  void PlayLine();
  /// A cutscene's next line: the first when none has started, else the one after; past the last it ends.
  void NextLine();
  /// Plays the one line lineCrc (or one of its variants "_1", "_2", ... that the string table holds, at random)
  /// for the speaker with a percent chance (100 and above always, no draw). The handle of the conversation, or 0
  /// when it cannot start: not initialised, no line, one already playing, or the chance failed. With
  /// `holdStart` the line is handed to the speech manager prepared and held until its caller starts it.
  uint32_t StartSimpleConversation(uint32_t lineCrc, CFWorldNode* speaker, uint8_t chance, int32_t speakerType,
                                   TFColour* colour, char option, int32_t speechGroup, int holdStart, int);
  /// Starts the conversation of a conversation node: at the cutscene's priority when `cutscene` is set, else the
  /// background or normal one. Refused (0) for no node, while the cutscene manager is busy (not for a cutscene's
  /// own), or while one of equal or higher priority runs; one of lower priority is ended first. Its lines are
  /// the node's line and those that continue it ("_1", "_2", ...) in the speech group's string table.
  int StartConversation(CConversation* conversation, int32_t speechGroup, int, int cutscene);
  /// Ends the conversation being played: the speakers back to rest, the music back up, the subtitle gone; a
  /// normal end of a node's conversation runs its end actions first, then the tidy-up.
  void EndConversation(int interrupted);
  /// The return camera and the HUD (through the hooks), the node marked played, the manager idle.
  void TidyUpAfterEnd();
  // The presentation's part (game/presentation): speakers, shots and animations of the playing conversation.
  /// The current line's speaker row: the override's speaker node's, else the row named by the line's audio-name
  /// prefix (shorter than 10 characters); -1 none.
  int GetSpeakerIndex();
  /// The camera of the line: the override's node, else a shot set up on the conversation camera (kept when the
  /// same kind for the same speaker is on screen); null for none.
  CFWorldNode* GetCamera(int speaker);
  /// The conversation camera in front of the speaker, framing its height (0.6 of the distance when tight).
  void SetUpCloseCamera(int speaker, int tight);
  /// The conversation camera beside the speakers, framing them all.
  void SetUpWideCamera();
  /// Each speaker row filled from the standard speakers, moved to its stand point, playing its idle animation.
  void SetupSpeakers();
  /// Fills the empty values of speaker row `row` from the first standard row of its type.
  void CopySettingsFromStandardSpeaker(int row);
  /// The CRC of line `index` of a conversation: the base for line 0, else the base continued by "_index".
  static uint32_t LineCrc(uint32_t baseCrc, int32_t index);
  /// A line without speech lasts this long per line of its text when there is no speech manager.
  static constexpr float kSecondsPerTextLine = 2.0f;

  int32_t m_boInitialised = 0;
  CFEntityClass* m_pxSpeakersHeader = nullptr;  // the one speaker row of a one-line conversation; the owner's
  int32_t m_nUpdates = 0;
  uint32_t m_unFlags = 0;
  int32_t m_boPlaying = 0;      // a conversation plays
  uint32_t m_unPlayingCrc = 0;  // its identifying CRC: the second of its class's; 0 for a one-line one
  uint32_t m_unCurrentLineCrc = 0;
  uint32_t m_unBaseCrc = 0;  // line 0's CRC; line n's continues it with "_n"
  int32_t m_nLineIndex = 0;
  int32_t m_nLineCount = 0;
  float m_fLineTime = 0.0f;  // seconds the current line has played
  CFWorldNode* m_pxSpeaker = nullptr;  // the current line's speaker, or null
  int32_t m_nSpeaker = -1;             // its row; -1 none
  int32_t m_nPreviousSpeaker = -1;
  int32_t m_nShot = 0;                 // the shot kind on screen (1 tight, 2 close, 3 wide; 0 none or a node)
  uint8_t m_aucColour[4] = {255, 255, 255, 255};  // the subtitle's
  int32_t m_eSpeakerType = 0;
  int32_t m_eSpeechGroup = 0;
  uint32_t m_unHandle = 0;     // the playing conversation's; 0 none
  uint32_t m_unLastHandle = 0;  // the last one given out
  int32_t m_nEnded = 0;
  int32_t m_nLinesPlayed = 0;
  int32_t m_nPriority = 0;                // of the one playing
  uint32_t* m_punNodeFlags = nullptr;     // the playing conversation node's flag word; null for none
  CConversation* m_pxConversation = nullptr;  // the playing node; null for a one-line one
  int32_t m_boBackground = 0;                 // no camera, HUD or stand points
  CFWorldNode* m_pxStartCamera = nullptr;     // the camera active at the start
  CFActionListEntry* m_pxEndActions = nullptr;   // the node's, run after a normal end until they finish
  int32_t m_boEndActionsRunning = 0;
  CFActionListEntry* m_pxLineActions = nullptr;  // the line override's, while the line plays
  uint32_t m_unDelayedAnim = 0;                  // the override's, played after m_fDelayedAnimTime
  float m_fDelayedAnimTime = 0.0f;
  int32_t m_boSpeechLine = 0;  // the speech manager plays the current line
  int32_t m_boSpeechHeld = 0;  // its caller starts it
  int32_t m_boMusicDucked = 0;
  CFWorldNode* m_pxActionNode = nullptr;  // runs the end and line actions  // this conversation turned the music down

 private:
  void startLines(uint32_t baseCrc, int32_t lineCount);
  bool lineOver() const;
};
