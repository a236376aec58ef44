/*
 * Keeps the global platform list and answers contact queries by walking it from the first entry.
 * The first platform that accepts the body ends the walk, so list order decides between
 * overlapping platforms.
 */
#include "game/props/CPlatformManager.h"

#include <cstring>

#include "game/core/CGlobalData.h"
#include "game/props/CPropPlatform.h"
#include "simulation/body.h"

CPlatformManager* gPlatformManager() { return static_cast<CPlatformManager*>(g_globalData.m_pxPlatformManager); }

CPlatformManager::~CPlatformManager() {
  while (list.First() != list.End()) list.First()->RemoveEntry();
  // The global is cleared only while it still names this manager, so a replacement already
  // installed there survives.
  if (g_globalData.m_pxPlatformManager == this) g_globalData.m_pxPlatformManager = nullptr;
}

int CPlatformManager::InContactWithPlatform(_TBBody* body, CFTransform* transform, CPlatformData* out,
                                            int wasInContact, int applyContact, int fillData) {
  if (!body) return 0;
  for (Util_CListEntry* e = list.First(); e != list.End(); e = e->next) {
    auto* p = static_cast<CPropPlatform*>(e);
    if (p->m_uPlatformFlags & PLATFORM_NO_RIDERS) continue;
    // The contact test runs even under a rider standing on the body: a kind may act on it (a crumbling
    // platform starts to give way).
    if (!p->CheckContactWithBody(body, transform) && !p->RidesOnBody(body)) continue;
    if (!wasInContact) p->InContactInit();
    // Without fillData the three vectors in the record keep their earlier contents; platform, body
    // and transform are written on every hit.
    if (fillData) {
      std::memcpy(out->reference, p->m_vContactReference, sizeof out->reference);
      p->GetVelocity(out->velocity, transform);
      p->GetOrientation(out->orientation);
    }
    out->platform = p;
    out->body = body;
    out->transform = transform;
    if (applyContact) p->ApplyContactFromBody(body, transform);
    return 1;
  }
  return 0;
}
