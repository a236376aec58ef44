/*
 * Plays credits from a string table, as whole pages or as scrolling lines, on fixed sets of text
 * and picture nodes used as rings. The last fixup pass finds one template of each, Init copies
 * them, and Start loads the pictures and rewinds, so they have to run in that order. Each running
 * update frees finished nodes and, once the next event time is reached, reads a batch of entries.
 * The values in m_xLine carry over from one entry to the next.
 */
#include "game/hud/frontend/CGameCreditsOverlay.h"

#include <cstdio>

#include "display/font.h"
#include "framework/CFController.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_Credits.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/frontend/CECShopCreditsClasses.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kOverlayClass = bkConstStringCRC("CGameCreditsOverlay");
constexpr int kBackChannel = 3;
constexpr float kFirstBatchSeconds = 1.0f;
constexpr float kMusicFadeSeconds = 1.0f;

// Finished nodes are moved to a parking place instead of being hidden, so they stay shown and
// enabled for their next use.
void parkNode(CFWorldNodeOverlay* node) {
  if (node) node->AlterToPosition(CGameCreditsOverlay::kParkX, CGameCreditsOverlay::kParkY, 0.0f, 0, 0);
}

const _TBStringTable* tableOf(const CFStringTableResource* resource) { return resource ? resource->table : nullptr; }

// The credits mode learns that the credits are over: it fades out.
void creditsOver() {
  // The cast gives null when there is no credits mode or another mode stands there; the music is
  // stopped all the same.
  if (auto* credits = dynamic_cast<CGameMode_Credits*>(g_globalData.m_pxCredits)) credits->m_nState = CREDITSSTATE_ENDING;
  if (CMusicHandler* music = g_globalData.m_pxMusicHandler) music->StopAndForget(kMusicFadeSeconds);
}
}  // namespace

CGameCreditsOverlay* fGameCreditsOverlay(CFWorldNode* node) {
  // Overlay sets of other classes share the node type, so the class name has to match before the
  // cast.
  if (!node || node->type != FNODETYPE_OVERLAYSET || node->classNameCrc != kOverlayClass) return nullptr;
  return static_cast<CGameCreditsOverlay*>(node);
}

void CGameCreditsOverlay::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeOverlaySet::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const auto* p = static_cast<const TECGameCreditsOverlayParameters*>(
      fShopCreditsClassSettings(entityClass, FENTCLASS_GAMECREDITSOVERLAY));
  if (!p) {
    bkPrintf("CGameCreditsOverlay: no \"Game Credits Overlay\" class: the credits stay empty\n");
    return;
  }
  // The template itself is slot 0 of its ring and shows credits like its copies, which is why Init
  // starts at 1.
  m_apxTextNodes[0] = fAsStringOverlay(p->textTemplate.node);
  m_apxPictureNodes[0] = fAsTextureOverlay(p->pictureTemplate.node);
  m_pxStringTable = static_cast<CFStringTableResource*>(p->stringTable.client);
  CFWorldNode* controller = p->controller.node;
  m_pxController = controller && controller->type == FNODETYPE_CONTROLLER
                       ? static_cast<CFWorldNodeController*>(controller)->controller
                       : nullptr;
}

void CGameCreditsOverlay::Init() {
  char suffix[24];
  for (int i = 1; i < kTextNodes; ++i) {
    m_apxTextNodes[i] = nullptr;
    // Without a template the whole ring stays null; the code that uses the nodes allows for that.
    if (!m_apxTextNodes[0]) continue;
    std::snprintf(suffix, sizeof suffix, "CopyOf%d", i);
    m_apxTextNodes[i] = fAsStringOverlay(m_apxTextNodes[0]->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0));
  }
  for (int i = 1; i < kPictureNodes; ++i) {
    m_apxPictureNodes[i] = nullptr;
    if (!m_apxPictureNodes[0]) continue;
    std::snprintf(suffix, sizeof suffix, "CopyOf%d", i);
    m_apxPictureNodes[i] =
        fAsTextureOverlay(m_apxPictureNodes[0]->ReplicateNode(this, sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0));
  }
  m_nState = CREDITSOVERLAY_INITIALISED;
}

void CGameCreditsOverlay::Start() {
  m_nState = CREDITSOVERLAY_RUNNING;
  m_fTime = 0.0f;
  m_nCurrentEntry = 0;
  // Replaces the 0 above with the first entry after the header, or -1 if there is none.
  ProcessCreditsHeader();
  ShowNode(1);
  EnableNode(1);
  for (CFWorldNodeOverlay* node : m_apxTextNodes) {
    if (!node) continue;
    node->ShowNode(1);
    node->EnableNode(1);
    parkNode(node);
  }
  for (CFWorldNodeOverlay* node : m_apxPictureNodes) {
    if (!node) continue;
    node->ShowNode(1);
    node->EnableNode(1);
    parkNode(node);
  }
  m_fNextEventTime = kFirstBatchSeconds;
  // Both layouts start equal, so Update sees no pending change before a command asks for one.
  m_nLayout = m_nPendingLayout = CREDITSLAYOUT_PAGES;
  m_nActiveLines = m_nLinesInBatch = m_nNextTextNode = m_nOldestTextNode = 0;
  m_nNextPictureNode = m_nOldestPictureNode = m_nActivePictures = 0;
  m_xLine = TCreditsLineValues{};
}

void CGameCreditsOverlay::ProcessCreditsHeader() {
  const _TBStringTable* table = tableOf(m_pxStringTable);
  TCreditsHeader header;
  fReadCreditsHeader(table, &header);
  CFMode_World* world = World();
  const unsigned int package = fSectorLocation(sector);
  m_nPictureCount = 0;
  // Pictures beyond the number of picture nodes are not loaded.
  for (int i = 0; i < header.pictureCount && i < kPictureNodes; ++i) {
    CFTextureResource* made = GAME_NEW CFTextureResource(package, header.pictureNames[i]);
    m_apxPictureTextures[i] =
        made ? static_cast<CFTextureResource*>(fRegisterResourceClientEx(made, world, package, package, FDEPLOY_FIRST, 0))
             : nullptr;
    // A failed allocation is counted too, with a null texture, so the pictures after it keep their
    // numbers.
    ++m_nPictureCount;
  }
  m_nCurrentEntry = table && header.firstLine < table->count ? header.firstLine : -1;
}

bool CGameCreditsOverlay::ProcessCommands(char* commands) {
  const bool sameBatch = fProcessCreditsCommands(commands, m_nPictureCount, &m_xLine);
  // A layout command is only noted here. Update makes the switch, once the nodes in use allow it.
  if (m_xLine.layout != CREDITSLAYOUT_NONE) m_nPendingLayout = m_xLine.layout;
  // Only pages need the count, to centre their lines.
  if (m_nLayout == CREDITSLAYOUT_PAGES && m_xLine.textShown) ++m_nLinesInBatch;
  return sameBatch;
}

void CGameCreditsOverlay::Finish() {
  m_nState = CREDITSOVERLAY_STOPPED;
  creditsOver();
}

void CGameCreditsOverlay::ProcessStrings() {
  const _TBStringTable* table = tableOf(m_pxStringTable);
  if (!table || m_nCurrentEntry < 0 || m_nActiveLines >= kTextNodes) return;
  m_nLinesInBatch = 0;
  // Kept before the ring moves on, so the page pass below can find this batch's nodes again, even
  // across the ring's wrap.
  const int firstOfBatch = m_nNextTextNode;
  bool sameBatch = true;
  while (sameBatch && m_nCurrentEntry >= 0 && m_nActiveLines < kTextNodes) {
    const _TBStringTableString& entry = table->entries[m_nCurrentEntry];
    char commands[CREDITS_COMMAND_SIZE];
    // The buffer is filled only when the entry has command text; otherwise null is passed on and
    // the buffer is never read.
    if (entry.extra) fCreditsNarrow(entry.extra, commands, int(sizeof commands));
    sameBatch = ProcessCommands(entry.extra ? commands : nullptr);
    if (m_xLine.textShown) {
      if (CFWorldNodeStringOverlay* text = m_apxTextNodes[m_nNextTextNode]) {
        text->SetString(entry.text);
        text->AlterToColour(m_xLine.colour[0], m_xLine.colour[1], m_xLine.colour[2], m_xLine.colour[3], 0.0f, 0);
        // A scrolling line sets off from where parkNode left its node and moves to kScrollTopY
        // over kScrollSeconds.
        if (m_nLayout == CREDITSLAYOUT_SCROLLING) text->AlterToPosition(m_xLine.xOffset, kScrollTopY, kScrollSeconds, 0, 0);
      }
      // A null node uses up its place as well, so the active count and the ring's two indices stay
      // in step.
      ++m_nActiveLines;
      m_nNextTextNode = int8_t((m_nNextTextNode + 1) % kTextNodes);
    }
    if (m_xLine.picture >= 0) {
      CreateTexture(m_xLine.picture);
      // The picture and its size serve one entry only and are reset here, or the next entry would
      // show the picture again.
      m_xLine.picture = -1;
      m_xLine.pictureWidth = m_xLine.pictureHeight = 32;
    }
    // An entry without commands leaves the event time alone. A gap of 3 read at time 10 sets it to
    // 13.
    if (m_xLine.hasCommands) m_fNextEventTime = m_fTime + float(m_xLine.gap);
    m_nCurrentEntry = m_nCurrentEntry + 1 < table->count ? m_nCurrentEntry + 1 : -1;
    if (m_xLine.end) {
      m_xLine.end = false;
      Finish();
      // Leaves the loop but not the method, so a last page is still put in place below.
      break;
    }
  }
  // Scrolling lines got their target as they were read. Page lines wait until now, because each
  // one's height depends on how many the page holds.
  if (m_nLayout != CREDITSLAYOUT_PAGES || m_nLinesInBatch <= 0 || !m_apxTextNodes[0]) return;
  // A page stands centred on the screen, with the offsets of its last line.
  const float lineHeight = [&] {
    const _TBFont* font = m_apxTextNodes[0]->LoadedFont();
    return (font ? font->glyphHeight : 0.0f) * m_apxTextNodes[0]->scaleY;
  }();
  for (int i = 0; i < m_nLinesInBatch; ++i) {
    CFWorldNodeStringOverlay* text = m_apxTextNodes[(firstOfBatch + i) % kTextNodes];
    if (text)
      text->AlterToPosition(m_xLine.xOffset, fCreditsPageLineY(m_nLinesInBatch, i, lineHeight) + m_xLine.yOffset, 0.0f,
                            0, 0);
  }
}

void CGameCreditsOverlay::CreateTexture(int n) {
  // A picture outside the loaded ones, or one with no free node, is dropped without using a place
  // in the ring.
  if (n < 0 || n >= m_nPictureCount || m_nActivePictures >= kPictureNodes) return;
  CFWorldNodeTextureOverlay* node = m_apxPictureNodes[m_nNextPictureNode];
  if (node) {
    node->SetTexture(m_apxPictureTextures[n]);
    // The scale is the wanted size over the node's own: 64 on a node 32 wide gives 2. A node
    // without a size keeps a scale of 1, which avoids a division by zero.
    const float sx = node->width > 0.0f ? float(m_xLine.pictureWidth) / node->width : 1.0f;
    const float sy = node->height > 0.0f ? float(m_xLine.pictureHeight) / node->height : 1.0f;
    node->AlterToScale(sx, sy, 0.0f, 0, 0);
    if (m_nLayout == CREDITSLAYOUT_PAGES)
      node->AlterToPosition(m_xLine.xOffset, m_xLine.yOffset, 0.0f, 0, 0);
    else
      node->AlterToPosition(m_xLine.xOffset, kScrollTopY, kScrollSeconds, 0, 0);
  }
  m_nNextPictureNode = int8_t((m_nNextPictureNode + 1) % kPictureNodes);
  ++m_nActivePictures;
}

namespace {
// Releases finished nodes of a ring from its oldest: scrolled off the top, or every one when a page is over.
template <class Node, int Size>
void releaseFinished(Node* (&nodes)[Size], int8_t& oldest, int8_t& active, bool scrolling, bool pageOver) {
  // Stops at the first unfinished node. Nodes are freed in the order they were taken, so those in
  // use stay one unbroken run starting at the oldest.
  while (active > 0) {
    Node* node = nodes[oldest];
    // A null node counts as finished while scrolling; it has no position to test and would
    // otherwise block the ring behind it.
    const bool finished = scrolling ? (!node || node->properties[FOVERLAY_Y].value >= CGameCreditsOverlay::kScrolledOffY)
                                    : pageOver;
    if (!finished) break;
    parkNode(node);
    oldest = int8_t((oldest + 1) % Size);
    --active;
  }
}
}  // namespace

void CGameCreditsOverlay::ResetFinishedStrings() {
  releaseFinished(m_apxTextNodes, m_nOldestTextNode, m_nActiveLines, m_nLayout == CREDITSLAYOUT_SCROLLING,
                  m_fTime >= m_fNextEventTime);
}

void CGameCreditsOverlay::ResetFinishedTextures() {
  releaseFinished(m_apxPictureNodes, m_nOldestPictureNode, m_nActivePictures, m_nLayout == CREDITSLAYOUT_SCROLLING,
                  m_fTime >= m_fNextEventTime);
  // Pictures still in use are shown and enabled again if either flag has been lost.
  for (int i = 0, k = m_nOldestPictureNode; i < m_nActivePictures; ++i, k = (k + 1) % kPictureNodes) {
    if (CFWorldNodeOverlay* node = m_apxPictureNodes[k]) {
      if (!(node->nodeFlags & FNODE_SHOWN)) node->ShowNode(1);
      if (!(node->nodeFlags & FNODE_ENABLED)) node->EnableNode(1);
    }
  }
}

void CGameCreditsOverlay::Update() {
  CFWorldNodeOverlaySet::Update();
  if (m_nState != CREDITSOVERLAY_RUNNING) return;
  const _TBIInputChannel* back = m_pxController ? m_pxController->Channel(kBackChannel) : nullptr;
  if (back && back->edge != 0) {
    Finish();
    return;
  }
  m_fTime += CFSystem::deltaTSeconds;
  // Freeing comes before reading: when a page's time is up, its nodes return to the ring in the
  // same frame that the next page needs them.
  ResetFinishedStrings();
  ResetFinishedTextures();
  if (m_fTime < m_fNextEventTime) return;
  if (m_nPendingLayout != m_nLayout) {
    // A page's nodes have just been freed, so a page can switch at once. Scrolling waits until no
    // line is active, since the layout decides how nodes in use are judged finished. Either way
    // the next batch is read on a later update.
    if (m_nLayout == CREDITSLAYOUT_PAGES || m_nActiveLines == 0) m_nLayout = m_nPendingLayout;
    return;
  }
  ProcessStrings();
}

CFWorldNode* NodeFactory_CGameCreditsOverlay() { return gNodeFactory<CGameCreditsOverlay>(); }
