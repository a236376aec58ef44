// The credits' overlay: plays the credits string table line by line. Each
// line's command string sets its colour, offset, the gap to the next batch,
// a picture and the layout; lines stand as centred pages or scroll up the
// screen on a ring of twenty text nodes and seven picture nodes, copied from
// two templates. The back channel, or the line that ends them, stops the
// credits and lets the credits mode fade out.
#pragma once
#include <cstdint>

#include "game/hud/frontend/fCreditsCommands.h"
#include "nodes/CFWorldNodeOverlaySet.h"

class CFController;
class CFStringTableResource;
class CFTextureResource;
class CFWorldNodeStringOverlay;
class CFWorldNodeTextureOverlay;

/// The overlay's states.
enum ECreditsOverlayState : int32_t {
  CREDITSOVERLAY_STOPPED = 0,
  CREDITSOVERLAY_INITIALISED = 1,
  CREDITSOVERLAY_RUNNING = 3,
};

class CGameCreditsOverlay : public CFWorldNodeOverlaySet {
 public:
  static constexpr int kTextNodes = 20;
  static constexpr int kPictureNodes = CREDITS_MAX_PICTURES;
  static constexpr float kParkX = 0.0f, kParkY = -350.0f;  // below the screen
  static constexpr float kScrollTopY = 350.0f;
  static constexpr float kScrollSeconds = 15.0f;
  static constexpr float kScrolledOffY = 345.0f;

  /// The set's fix-up; on the last pass the templates, table and controller from the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The set's update; while running, the back channel, the clock, the ring and the next batch when due.
  void Update() override;

  /// The templates' copies (19 texts, 6 pictures), children of this set.
  void Init();
  /// From the table's first entry: the header, every node parked and shown, the first batch a second in.
  void Start();
  /// The picture names of the header, each a texture of this set's sector; the lines start after them.
  void ProcessCreditsHeader();
  /// One batch of lines from the current entry.
  void ProcessStrings();
  /// The line's values from its commands (null: none); whether it goes on into the same batch.
  bool ProcessCommands(char* commands);
  /// The next picture node shows picture n at the line's size and place.
  void CreateTexture(int n);
  /// Text nodes that have scrolled off, or a page whose time is up, parked and released.
  void ResetFinishedStrings();
  void ResetFinishedTextures();

  float m_fTime = 0.0f;
  CFTextureResource* m_apxPictureTextures[kPictureNodes] = {};
  int32_t m_nPictureCount = 0;
  CFWorldNodeStringOverlay* m_apxTextNodes[kTextNodes] = {};
  CFWorldNodeTextureOverlay* m_apxPictureNodes[kPictureNodes] = {};
  int32_t m_nCurrentEntry = -1;  // the next line's entry; -1 none left
  float m_fNextEventTime = 0.0f;
  TCreditsLineValues m_xLine;
  int32_t m_nState = CREDITSOVERLAY_STOPPED;
  int32_t m_nLayout = CREDITSLAYOUT_PAGES;
  int32_t m_nPendingLayout = CREDITSLAYOUT_PAGES;
  int8_t m_nActiveLines = 0, m_nLinesInBatch = 0, m_nNextTextNode = 0, m_nOldestTextNode = 0;
  int8_t m_nNextPictureNode = 0, m_nOldestPictureNode = 0, m_nActivePictures = 0;
  CFStringTableResource* m_pxStringTable = nullptr;
  CFController* m_pxController = nullptr;

 private:
  /// The credits end: stopped, the mode fades out, the music goes.
  void Finish();
};

/// The overlay a node is, or null for any other node.
CGameCreditsOverlay* fGameCreditsOverlay(CFWorldNode* node);

CFWorldNode* NodeFactory_CGameCreditsOverlay();
