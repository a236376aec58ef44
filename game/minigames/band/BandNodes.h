// What the band's nodes share: their class blocks, the band mode, and the
// placing of a node on a spline's knot.
#pragma once
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGlobalData.h"
#include "world/CFEntityClass.h"

class CFWorldNode;

namespace band {
/// The block of a class of id `id` or one deriving from it, or null.
template <typename T>
T* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

inline CGameMode_FennBand* mode() { return static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode); }

/// Puts `node` at knot `knot` of `spline` (the last knot for -1); 0 when `spline` is no spline.
int placeOnKnot(CFWorldNode* node, CFWorldNode* spline, int knot);
/// Puts `node` at `to`'s position; 0 when either has no transform.
int placeAtNode(CFWorldNode* node, const CFWorldNode* to);
/// Shows and enables, or hides and disables, a node that may be missing.
void showNode(CFWorldNode* node, int show);
}  // namespace band
