// The world's sprite manager: every long-lived camera-facing sprite of the
// level, kept in lists of one texture, animation rate, blend mode and depth
// write, each list one triangle strip in the world's shared 3D vertex buffer
// and one draw. Opaque lists draw in the manager's midground pass, the
// translucent ones in its foreground pass. An owner adds its sprite once and
// keeps it; the sprite reads its position through a pointer at every draw,
// so it follows its owner untouched. Hiding a sprite parks it in its list's
// hidden set; showing it again puts it at the tail of the drawn ones.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "nodes/CFWorldNodeRefPoint.h"

class CFResourceClient;
class CFWorldNodeRoom;
class CSpriteList;
class CSpriteManager;

constexpr int SPRITELIST_MAX_FRAMES = 64;  // the frame tables of a sheet
constexpr int SPRITE_OPAQUE_BLEND = 4;     // a requested blend mode: opaque, stored as 0

class CSprite : public Util_CListEntry {
 public:
  /// Clears the owner's slot; the list entry unlinks itself.
  ~CSprite() override;
  /// Parks the sprite in its list's hidden set: not drawn, kept.
  void Hide();
  /// Links it again at the tail of its list's drawn sprites.
  void Show();
  /// The list the sprite belongs to, whether shown or hidden.
  CSpriteList* OwningList() const { return home; }

  float* position = nullptr;  // someone else's float[4], read at every draw
  float size = 0.0f;          // half-extent of the quad, and the margin of the screen test
  float secondSize = 0.0f;    // kept, not drawn
  float angle = 0.0f;         // radians in the view plane
  uint8_t flipU = 0, flipV = 0;
  uint8_t red = 127, green = 127, blue = 127;
  uint8_t alpha = 127;  // 0 not drawn
  float spare = 0.0f;   // kept, not drawn
  int32_t startFrame = 0;  // added to the list's animation frame
  CSprite** ownerSlot = nullptr;  // set to null when the sprite goes
  CFWorldNodeRoom* room = nullptr;  // drawn only while it is seen, when set
  CSpriteList* home = nullptr;
};

class CSpriteList : public Util_CList, public Util_CListEntry {
 public:
  /// Builds the frame tables from the texture's width: a sheet of more than 64 frames keeps 64, fewer than 1
  /// column is 1 (both logged once for the list), a texture of width 0 keeps the whole texture.
  CSpriteList(CSpriteManager* manager, CFResourceClient* texture, int blendMode, int frameCount, int columns,
              int frameSize, int rate, int depthWrite);
  /// A sprite of these fields at the tail of the list; null when the heap is full.
  CSprite* AddSprite(float* position, float size, float secondSize, float angle, unsigned char flipU,
                     unsigned char flipV, unsigned char red, unsigned char green, unsigned char blue,
                     unsigned char alpha, float spare, int startFrame, CFWorldNodeRoom* room);
  /// Draws the shown sprites as one strip in the world's shared 3D vertex buffer; returns the vertices drawn.
  int Render();
  /// The animation frame the list's clock has reached.
  int AnimationFrame() const;

  CSpriteManager* manager;
  CFResourceClient* texture;  // compared by identity
  int32_t blendMode;          // render state 10 while drawn
  float clock = 0.0f;         // seconds
  int32_t rate;               // 0: frame 0 always
  int32_t frameCount;
  int32_t columns;
  int32_t frameSize;  // texels
  float frameU[SPRITELIST_MAX_FRAMES] = {};
  float frameV[SPRITELIST_MAX_FRAMES] = {};
  float frameExtent = 0.0f;   // one texel short of a frame, across
  float frameExtentV = 0.0f;  // and down
  int32_t depthWrite;        // render state 5 while drawn
  Util_CList hidden;         // the list's sprites not drawn now
};

class CSpriteManager : public CFWorldNodeRefPoint {
 public:
  /// Updated and drawn in both passes without a visibility test; becomes the game's sprite manager.
  CSpriteManager();
  /// No longer the game's; every list goes, and every sprite with it.
  ~CSpriteManager() override;
  /// At the last pass: midground layer 0, foreground layer 30.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The frame's seconds onto every list's clock.
  void Update() override;
  /// The opaque lists.
  void Render_Midground(TFRoomViewInfo* view) override;
  /// The translucent lists.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Adds one sprite to the first list of its key (texture, rate, blend mode with 4 as 0, depth write) in the
  /// opaque set (blend mode 4 or alpha above 127) or the translucent one, a new list when none matches. Alpha is
  /// stored as at most 127. Null when the heap is full.
  CSprite* AddSprite(CFResourceClient* texture, int blendMode, float* position, float size, float secondSize,
                     float angle, unsigned char flipU, unsigned char flipV, unsigned char red, unsigned char green,
                     unsigned char blue, unsigned char alpha, float spare, int frameCount, int columns,
                     int frameSize, int rate, int startFrame, int depthWrite, CFWorldNodeRoom* room);

  Util_CList opaque;
  Util_CList translucent;
};

/// The world's sprite manager, or null.
CSpriteManager* gSpriteManager();

CFWorldNode* NodeFactory_CSpriteManager();
