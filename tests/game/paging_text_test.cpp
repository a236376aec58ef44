// The paging text's pace: the page shown after a time, by the class's seconds
// per line and lines per page, or the caller's time spread over the text; the
// last page stays.
#include <gtest/gtest.h>

#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "game/presentation/COverlaySubtitleScrolling.h"
#include "world/CFEntityClass.h"

namespace {

TEST(PagingText, ThePageShownFollowsTheTimePerLineAndTheLinesPerPage) {
  COverlaySubtitleScrolling* text = static_cast<COverlaySubtitleScrolling*>(NodeFactory_COverlaySubtitleScrolling());
  text->entityClass = fCreateEntityClass(&fOverlayPagingTextDescriptor);
  auto* p = reinterpret_cast<TECOverlayPagingTextParameters*>(
      static_cast<CECDescribedEntityClass*>(text->entityClass)->Parameters());
  EXPECT_EQ(p->linesPerPage, 2);
  EXPECT_EQ(p->timePerLine, 2.0f);
  struct Case {
    float timePerLine;
    int linesPerPage;
    float callerTime;  // the whole text's, 0 none
    int lines;
    float elapsed;
    int firstLine;
  } cases[] = {
      {1.5f, 2, 0.0f, 5, 0.0f, 0},    {1.5f, 2, 0.0f, 5, 2.9f, 0},  {1.5f, 2, 0.0f, 5, 3.0f, 2},
      {1.5f, 2, 0.0f, 5, 6.1f, 4},    {1.5f, 2, 0.0f, 5, 100.0f, 4},  // the last page stays
      {1.5f, 3, 0.0f, 7, 4.6f, 3},    {1.5f, 2, 0.0f, 2, 50.0f, 0},   // one page only
      {1.5f, 2, 10.0f, 5, 3.9f, 0},   {1.5f, 2, 10.0f, 5, 4.0f, 2},   // ten seconds over five lines
      {0.0f, 2, 0.0f, 3, 4.0f, 2},                                     // no time: two seconds a line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timePerLine << " " << c.linesPerPage << " " << c.callerTime << " "
                                    << c.lines << " " << c.elapsed);
    p->timePerLine = c.timePerLine;
    p->linesPerPage = uint8_t(c.linesPerPage);
    text->Init(c.callerTime, c.callerTime > 0.0f ? 1 : 0);
    EXPECT_EQ(text->m_fElapsed, 0.0f);
    EXPECT_EQ(text->FirstLineAt(c.elapsed, c.lines), c.firstLine);
  }
  // Paced by the conversation without one running: the caller's time.
  p->conversationPaced = 1;
  text->Init(10.0f, 1);
  EXPECT_EQ(text->SecondsPerLine(5), 2.0f);
  fDestroyEntityClass(text->entityClass);
  text->entityClass = nullptr;
  delete text;
}

}  // namespace
