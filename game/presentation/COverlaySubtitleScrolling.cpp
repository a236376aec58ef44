/*
 * Pages a text overlay by time: each frame the elapsed seconds choose a first line, and glyphs
 * outside that page are hidden. Init restarts the clock, Render advances it and stores the page's
 * first line, and the glyph callback keepPage reads that line back. The whole text stays laid out
 * throughout, so turning a page needs no new layout. Class values are looked up afresh on use,
 * with defaults where the node's class gives none.
 */
#include "game/presentation/COverlaySubtitleScrolling.h"

#include <algorithm>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/gNodeFactories.h"
#include "world/CFEntityClass.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kDefaultSecondsPerLine = 2.0f;

// The class's values; none for a class of this id that carries no such block.
const TECOverlayPagingTextParameters* pagingClass(const CFWorldNode* node) {
  const auto* c = static_cast<const CECDescribedEntityClass*>(node->entityClass);
  // The block's size is checked as well as the id, since the cast below would otherwise read past
  // the end of a shorter block.
  if (!c || c->classId != FENTCLASS_OVERLAYPAGINGTEXT || !c->descriptor ||
      c->descriptor->blockSize < sizeof(TECOverlayPagingTextParameters))
    return nullptr;
  return reinterpret_cast<const TECOverlayPagingTextParameters*>(c->Parameters());
}

bool conversationRunning() {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const CConversationManager* c = resident ? resident->m_pxConversationManager : nullptr;
  return c && (c->m_unFlags & CONVERSATION_RUNNING);
}
}  // namespace

CFWorldNode* NodeFactory_COverlaySubtitleScrolling() { return gNodeFactory<COverlaySubtitleScrolling>(); }

COverlaySubtitleScrolling::COverlaySubtitleScrolling() { glyphCallback = keepPage; }

void COverlaySubtitleScrolling::Init(float time, int mode) {
  ++m_nRestarts;
  m_fTime = time;
  m_nMode = mode;
  m_fElapsed = 0.0f;
  m_nFirstLine = 0;
}

int COverlaySubtitleScrolling::linesPerPage() const {
  const TECOverlayPagingTextParameters* p = pagingClass(this);
  return p && p->linesPerPage ? p->linesPerPage : 2;
}

int COverlaySubtitleScrolling::LineCount() const {
  int lines = 0;
  // Line numbers count from 0, so a highest line of 4 means 5 lines.
  for (int i = 0; i < recordCount; ++i) lines = std::max(lines, int(records()[i].line) + 1);
  return lines;
}

float COverlaySubtitleScrolling::SecondsPerLine(int lines) const {
  const TECOverlayPagingTextParameters* p = pagingClass(this);
  // At least 1, so a text without lines does not divide by zero.
  const float share = float(std::max(lines, 1));
  if (p && p->conversationPaced && conversationRunning() && g_globalData.m_fSubtitleTime > 0.0f)
    return g_globalData.m_fSubtitleTime / share;
  if (m_fTime > 0.0f) return m_fTime / share;
  return p && p->timePerLine > 0.0f ? p->timePerLine : kDefaultSecondsPerLine;
}

int COverlaySubtitleScrolling::FirstLineAt(float elapsed, int lines) const {
  const int perPage = linesPerPage();
  const float pageSeconds = SecondsPerLine(lines) * float(perPage);
  // A text that fits on one page never moves, and a page time of zero is caught before the
  // division below.
  if (lines <= perPage || !(pageSeconds > 0.0f)) return 0;
  const int lastPage = (lines - 1) / perPage;
  const int page = std::min(lastPage, int(elapsed / pageSeconds));
  return page * perPage;
}

void COverlaySubtitleScrolling::Render() {
  m_fElapsed += CFSystem::deltaTSeconds;
  // Chosen before the base draws, so that keepPage works with this frame's page.
  m_nFirstLine = FirstLineAt(m_fElapsed, LineCount());
  CFWorldNodeStringOverlay::Render();
}

void COverlaySubtitleScrolling::keepPage(CFWorldNodeStringOverlay* overlay, void*, _TFGlyphPosColour* glyphs,
                                         int count) {
  auto* self = static_cast<COverlaySubtitleScrolling*>(overlay);
  const TFGlyphRecord* rec = self->records();
  if (!rec) return;
  const int first = self->m_nFirstLine, last = first + self->linesPerPage();
  // The page's first line moves up to where the text's first line stands.
  float lift = 0.0f;
  for (int i = 0; i < count && i < self->recordCount; ++i)
    if (rec[i].line == first) {
      lift = rec[i].y - rec[0].y;
      break;
    }
  for (int i = 0; i < count && i < self->recordCount; ++i) {
    _TFGlyphPosColour& g = glyphs[i];
    if (rec[i].line < first || rec[i].line >= last) {
      // All four corners collapse to one point, so the hidden glyph covers no area, yet its place
      // in the array stays matched to its record.
      for (int k = 0; k < 4; ++k) g.x[k] = g.y[k] = 0.0f;
      g.colour[3] = 0;
      continue;
    }
    for (float& y : g.y) y += lift;
  }
}

COverlaySubtitleScrolling* fAsPagingText(CFWorldNode* text) {
  const CFEntityClass* c = text ? text->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_OVERLAYPAGINGTEXT && !c->HasParentClass(FENTCLASS_OVERLAYPAGINGTEXT)))
    return nullptr;
  // The class alone does not tell which C++ type was built for the node; the matching factory is
  // what justifies the cast below.
  if (fFindRegisteredNodeFactory(text->classNameCrc) != NodeFactory_COverlaySubtitleScrolling) return nullptr;
  return static_cast<COverlaySubtitleScrolling*>(text);
}
