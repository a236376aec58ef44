/*
 * Hands out the children of one named node in order, each at most once after WorldFixedUp has
 * found the node and set the cursor to its first child.
 */
#include "game/props/CMessageManager.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

TFloatingTextHooks g_floatingTextHooks{};

CMessageManager* gMessageManager() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxMessageManager : nullptr;
}

void CMessageManager::WorldFixedUp(CFMode_World* world) {
  m_pStringsNode = world ? world->FindNodeByCrc(bkStringLwrCRC("Floating Hit Strings", 0), nullptr, 1) : nullptr;
  m_pFirstString = m_pStringsNode ? m_pStringsNode->firstChild : nullptr;
  m_pNextString = m_pFirstString;
  if (m_pStringsNode) bkPrintf("CMessageManager: the level's hit texts are the children of \"Floating Hit Strings\"\n");
}

CFWorldNodeOverlay* CMessageManager::TakeNextString() {
  CFWorldNode* at = m_pNextString;
  if (!at) return nullptr;
  // The ring of children is walked once: after the last child no overlay is left.
  CFWorldNode* next = at->nextSibling;
  m_pNextString = next && next != m_pFirstString ? next : nullptr;
  // The cursor has already moved on, so a child that is not a floating text uses up its turn and
  // gives null.
  return g_floatingTextHooks.asFloatingText ? g_floatingTextHooks.asFloatingText(at) : nullptr;
}
