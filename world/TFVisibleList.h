// The frame's visible list: one element per node and render pass that the
// sector visibility passes admit, sorted by layer and then by key (stably)
// and drawn in that order. The in-view sector list of the room walk is a list
// of the same kind whose elements hold sectors. A wide data array's element
// has no room for a host pointer beside the room-view index and the pass, so
// the list has elements of its own. It never grows: an element beyond its
// capacity is refused, with one log line for each filling.
#pragma once
#include <cstdint>

/// One element: a node drawn in one pass (or a sector of the in-view sector list).
struct TFVisibleListElement {
  float key;      // minus the camera distance squared (far before near), plus it for the midground pass
  int32_t layer;  // the node's draw layer for the pass
  void* object;   // CFWorldNodeAdvanced*, or CFWorldSector* in the in-view sector list
  int8_t roomView;  // the room view the node is drawn with; 0 without one, -1 in worlds without rooms
  int8_t pass;      // EFRenderPass
};

struct TFVisibleList {
  TFVisibleListElement* elements;
  TFVisibleListElement* mergeBuffer;
  int32_t capacity;
  int32_t count;
  int32_t refused;  // elements refused since the list was last emptied
};

/// A new empty list of capacity elements (1 to 1 << 20) in one heap block; null when it cannot be had.
TFVisibleList* fCreateVisibleList(int capacity);
/// Frees the list (null is ignored).
void fFreeVisibleList(TFVisibleList* list);
/// Empties the list for the next filling.
void fEmptyVisibleList(TFVisibleList* list);
/// Appends an element; 0 when the list is full (the first refusal of a filling is logged).
int fAppendVisibleListElement(TFVisibleList* list, float key, int32_t layer, void* object, int8_t roomView,
                              int8_t pass);
/// Stable sort by ascending layer, then ascending key.
void fSortVisibleList(TFVisibleList* list);
