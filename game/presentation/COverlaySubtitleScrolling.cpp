#include "game/presentation/COverlaySubtitleScrolling.h"

#include "game/core/gNodeFactories.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

CFWorldNode* NodeFactory_COverlaySubtitleScrolling() { return gNodeFactory<COverlaySubtitleScrolling>(); }

void COverlaySubtitleScrolling::Init(float time, int mode) {
  ++m_nRestarts;
  m_fTime = time;
  m_nMode = mode;
}

COverlaySubtitleScrolling* fAsPagingText(CFWorldNode* text) {
  const CFEntityClass* c = text ? text->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_OVERLAYPAGINGTEXT && !c->HasParentClass(FENTCLASS_OVERLAYPAGINGTEXT)))
    return nullptr;
  if (fFindRegisteredNodeFactory(text->classNameCrc) != NodeFactory_COverlaySubtitleScrolling) return nullptr;
  return static_cast<COverlaySubtitleScrolling*>(text);
}
