// Engine verbs on the current world's viewports and cameras, and on its
// render-callback table.
#include "framework/CFDisplayContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"
#include "world/CFMode_World.h"
#include "world/fEngineVerbs.h"
#include "world/fVerbFactories.h"

namespace {
template <class Verb>
auto& parametersOf(CFFunctionActionParms* parms) {
  return static_cast<Verb*>(parms)->parameters;
}

// The viewport's display context, given one when it has none: viewport 0 shares the mode's own.
CFDisplayContext* viewportContext(CFMode_World* world, int viewport) {
  CFDisplayContext*& context = world->viewports[viewport].displayContext;
  if (context) return context;
  if (viewport == 0 && world->displayContext) {
    context = world->displayContext;
    context->AddRef();
  } else {
    context = world->GetDisplayContext();
  }
  return context;
}
}  // namespace

int FaSetActiveCamera(CFFunctionActionParms* parms) {
  TFVerbNodeByte& p = parametersOf<CFFaSetActiveCamera>(parms);
  CFMode_World* world = fCurrentWorld();
  CFWorldNode* node = fResolveNode(p.node);
  if (!world || !node || node->type != FNODETYPE_CAMERA) return 1;
  world->SetViewportCamera(node, p.value);
  return 1;
}

int FaEnableViewport(CFFunctionActionParms* parms) {
  TFVerbEnableViewport& p = parametersOf<CFFaEnableViewport>(parms);
  CFMode_World* world = fCurrentWorld();
  // The world keeps four viewports; others are ignored.
  if (!world || p.viewport >= FWORLD_MAXVIEWPORTS) return 1;
  if (p.enable) {
    world->viewportMask |= 1u << p.viewport;
    viewportContext(world, p.viewport);
  } else {
    world->viewportMask &= ~(1u << p.viewport);
  }
  return 1;
}

int FaSetViewportArea(CFFunctionActionParms* parms) {
  TFVerbViewportArea& p = parametersOf<CFFaSetViewportArea>(parms);
  CFMode_World* world = fCurrentWorld();
  if (!world || !feSystem || p.viewport >= FWORLD_MAXVIEWPORTS) return 1;
  world->viewportMask |= 1u << p.viewport;
  CFDisplayContext* context = viewportContext(world, p.viewport);
  if (!context) return 1;
  // A virtual 640 x 480 screen with its origin at the centre, y downwards, onto the display's resolution.
  const float w = static_cast<float>(feSystem->width), h = static_cast<float>(feSystem->height);
  auto pixels = [](float v) {
    // Values past any display's size are cut there rather than overflowing the conversion.
    if (!(v > -1e9f)) return -1000000000;
    if (!(v < 1e9f)) return 1000000000;
    return static_cast<int>(v);
  };
  const int left = pixels(w * (p.x + 320.0f) / 640.0f);
  const int top = pixels(h * (p.y + 240.0f) / 480.0f);
  const int width = pixels(w * p.width / 640.0f);
  const int height = pixels(h * p.height / 480.0f);
  context->SetViewport(left, top, width, height, FCHANGE_IMMEDIATE, 60.0f);
  context->flags |= FDISPLAY_VIEWPORT;
  return 1;
}

int FaAddRenderCallback(CFFunctionActionParms* parms) {
  TFVerbAddRenderCallback& p = parametersOf<CFFaAddRenderCallback>(parms);
  CFMode_World* world = fCurrentWorld();
  // An empty list still takes its row: a removal by the id must find it.
  if (!world) return 1;
  if (world->AddRenderCallback(static_cast<char>(p.layer), ActionListRenderCallback, p.list,
                               static_cast<char>(p.after ? FRENDERCALLBACK_AFTER : FRENDERCALLBACK_BEFORE), p.id))
    static_cast<CFFaAddRenderCallback*>(parms)->rowsWorld = world;
  return 1;
}

void CFFaAddRenderCallback::FreeData() {
  // No row may run the list once it is gone. The world that took the rows is looked for on the mode stack
  // first: one that has left it has let its rows go.
  bool alive = false;
  for (int i = 0; feModeStack && rowsWorld && i < feModeStack->Count() && !alive; ++i)
    alive = feModeStack->ModeAt(i) == rowsWorld;
  if (alive && parameters.list && rowsWorld->renderCallbackTable) {
    TFRenderCallback* table = rowsWorld->renderCallbackTable;
    int kept = 0;
    for (int i = 0; i < rowsWorld->renderCallbackCount; ++i)
      if (table[i].data != parameters.list) table[kept++] = table[i];
    rowsWorld->renderCallbackCount = kept;
  }
  rowsWorld = nullptr;
  CFActionListEntry::FreeData();
}

int FaRemoveRenderCallback(CFFunctionActionParms* parms) {
  CFMode_World* world = fCurrentWorld();
  if (world) world->RemoveRenderCallback(parametersOf<CFFaRemoveRenderCallback>(parms).id);
  return 1;
}

FVERB_FACTORY(FaSetActiveCamera)
FVERB_FACTORY(FaEnableViewport)
FVERB_FACTORY(FaSetViewportArea)
FVERB_FACTORY(FaAddRenderCallback)
FVERB_FACTORY(FaRemoveRenderCallback)
