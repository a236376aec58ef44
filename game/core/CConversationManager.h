// The resident mode's conversations, least form: one conversation at a time.
// A simple one is one line that plays for a fixed time (the line's speech is
// not streamed yet), then ends; one started held lasts as long as the speech
// manager's line, which its caller starts; one that a cutscene drives stays on each line
// until the cutscene's script moves it on. Its flags word is what the player
// and the script conditions read.
#pragma once
#include <cstdint>

class CConversation;
class CFWorldNode;
struct TFColour;

/// Flags of the conversation manager.
constexpr uint32_t CONVERSATION_RUNNING = 0x10000000u;     // a conversation runs or plays
constexpr uint32_t CONVERSATION_CUTSCENE = 0x01000000u;    // a cutscene moves it from line to line
constexpr uint32_t CONVERSATION_FIRST_LINE = 0x00800000u;  // its first line has started

/// Flags of a conversation node.
constexpr uint32_t CONVERSATIONNODE_ACTIVE = 0x80000000u;
constexpr uint32_t CONVERSATIONNODE_PLAYED = 0x40000000u;

/// The priorities a conversation node's start runs at; a one-line conversation has none.
constexpr int32_t CONVERSATIONPRIORITY_BACKGROUND = 149;
constexpr int32_t CONVERSATIONPRIORITY_NORMAL = 249;
constexpr int32_t CONVERSATIONPRIORITY_CUTSCENE = 349;

class CConversationManager {
 public:
  /// How long a line plays while lines have no sound of their own, in seconds.
  static constexpr float kLineSeconds = 2.0f;

  /// Ready to run conversations.
  void Init() { m_boInitialised = 1; }
  /// Moves the conversation playing on: its line ends once it has played for its time (not one a cutscene
  /// drives: its script moves it on).
  void Update();
  /// Plays the current line from its start.
  void PlayLine();
  /// Plays the one line lineCrc for the speaker with a percent chance (100 and above always, no draw). The
  /// handle of the conversation, or 0 when it cannot start: not initialised, no line, one already playing, or
  /// the chance failed. With `holdStart` (and the resident speech manager) the line is handed to the speech
  /// manager prepared and held until its caller starts it, and the conversation lasts as long as that line.
  uint32_t StartSimpleConversation(uint32_t lineCrc, CFWorldNode* speaker, uint8_t chance, int32_t speakerType,
                                   TFColour* colour, char option, int32_t speechGroup, int holdStart, int);
  /// Starts the conversation of a conversation node (built with the node): at the cutscene's priority when
  /// `cutscene` is set, else the background or normal one. Refused (0) for no node, while the cutscene manager is
  /// busy (not for a cutscene's own), or while one of equal or higher priority runs; one of lower priority is
  /// ended first. Its lines are the node's line and those that continue it in the speech group's string table.
  int StartConversation(CConversation* conversation, int32_t speechGroup, int, int cutscene);
  /// Ends the conversation being played (interrupted or not); the subtitle goes with it, and a conversation node
  /// is marked played.
  void EndConversation(int interrupted);
  /// The CRC of line `index` of a conversation: the base for line 0, else the base continued by "_index".
  static uint32_t LineCrc(uint32_t baseCrc, int32_t index);

  int32_t m_boInitialised = 0;
  int32_t m_nUpdates = 0;
  uint32_t m_unFlags = 0;
  int32_t m_boPlaying = 0;      // a conversation plays
  uint32_t m_unPlayingCrc = 0;  // its identifying CRC: the second of its class's; 0 for a one-line one
  uint32_t m_unCurrentLineCrc = 0;
  uint32_t m_unBaseCrc = 0;  // line 0's CRC; line n's continues it with "_n"
  int32_t m_nLineIndex = 0;
  int32_t m_nLineCount = 0;
  float m_fLineTime = 0.0f;  // seconds the current line has played
  CFWorldNode* m_pxSpeaker = nullptr;
  int32_t m_eSpeakerType = 0;
  int32_t m_eSpeechGroup = 0;
  uint32_t m_unHandle = 0;     // the playing conversation's; 0 none
  uint32_t m_unLastHandle = 0;  // the last one given out
  int32_t m_nEnded = 0;
  int32_t m_nLinesPlayed = 0;
  int32_t m_nPriority = 0;                // of the one playing
  uint32_t* m_punNodeFlags = nullptr;     // the playing conversation node's flag word; null for none
  int32_t m_boSpeechLine = 0;  // its one line is the speech manager's current line, which times it
};
