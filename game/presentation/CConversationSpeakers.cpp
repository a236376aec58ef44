/*
 * Gives the conversation manager its view of the world: who speaks a line, which clips they play,
 * and where the camera stands. The manager reaches the file-local functions through a hook table,
 * while its own methods here pick the speaker and build the shots. For each line the speaker is
 * found first, then the camera is placed and cut to, then the clips start. Rows come from the
 * conversation node, or from the manager's single speakers header when there is no node, and both
 * cases go through the same lookups.
 */
#include "game/presentation/CConversationSpeakers.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/managers/CECConversationClasses.h"
#include "game/presentation/CConversation.h"
#include "game/props/CPropBase.h"
#include "game/props/CPropCharacter.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeProp.h"

namespace {
constexpr float kBlend = 0.12f;
constexpr float kDefaultHeight = 50.0f;
constexpr float kPlayerExtraHeight = 30.0f;
constexpr float kTightShare = 0.6f;
constexpr float kDegrees = 3.14159265f / 180.0f;
// A name prefix this long or longer names no speaker.
constexpr size_t kLongestPrefix = 9;

const TECConversationParameters* settingsOf(const CConversationManager* m) {
  return m->m_pxConversation ? static_cast<const TECConversationParameters*>(
                                   fConversationClassSettings(m->m_pxConversation->entityClass, FENTCLASS_CONVERSATION))
                             : nullptr;
}

// A line played without a conversation node has one row, the manager's own header.
int rowCount(const CConversationManager* m) { return m->m_pxConversation ? m->m_pxConversation->rowCount : 1; }

// An index out of range gives null, and this includes the -1 of a line without a speaker, so
// callers test the row and not the index.
TECConversationSpeakersHeaderParameters* rowOf(const CConversationManager* m, int index) {
  if (!m->m_pxConversation)
    return index == 0 ? static_cast<TECConversationSpeakersHeaderParameters*>(fConversationClassSettings(
                            m->m_pxSpeakersHeader, FENTCLASS_CONVERSATIONSPEAKERSHEADER))
                      : nullptr;
  if (index < 0 || index >= m->m_pxConversation->rowCount) return nullptr;
  return static_cast<TECConversationSpeakersHeaderParameters*>(
      fConversationClassSettings(m->m_pxConversation->rows[index], FENTCLASS_CONVERSATIONSPEAKERSHEADER));
}

CFWorldNode* speakerOf(const CConversationManager* m, int index) {
  const TECConversationSpeakersHeaderParameters* row = rowOf(m, index);
  return row ? row->speakerNode.node : nullptr;
}

TECConversationOverrideHeaderParameters* overrideOf(const CConversationManager* m) {
  const TECConversationParameters* c = settingsOf(m);
  return c ? fFindConversationOverride(c->overridesNode.node, m->m_unCurrentLineCrc) : nullptr;
}

CFWorldNodeProp* propOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_PROP ? static_cast<CFWorldNodeProp*>(node) : nullptr;
}

// Anim 0 means no clip, and a speaker that is not a prop is passed over.
void playAnim(CFWorldNode* speaker, uint32_t anim, bool loop) {
  if (CFWorldNodeProp* prop = anim ? propOf(speaker) : nullptr)
    gPlayPropAnim(prop, anim, loop ? FANIMLOOP_LOOP : FANIMLOOP_ONCE, kBlend, 1.0f, 0.0f);
}

CCameraManager* cameraManager() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  return world ? world->m_pxCameraManager : nullptr;
}

void cutTo(CFWorldNode* node) {
  CCameraManager* cameras = cameraManager();
  if (cameras && node && node->type == FNODETYPE_CAMERA)
    cameras->SwitchToCamera(static_cast<CFWorldNodeCamera*>(node), SWITCHCAM_CUT, 0, 0.0f, 0, 0, 0, 0, 0);
}

CFWorldNodeCamera* conversationCamera(const CConversationManager* m) {
  const TECConversationParameters* c = settingsOf(m);
  CFWorldNode* node = c ? c->cameraNode.node : nullptr;
  return node && node->type == FNODETYPE_CAMERA ? static_cast<CFWorldNodeCamera*>(node) : nullptr;
}

// Half the camera's horizontal field of view, in radians.
float halfFov(const CFWorldNodeCamera* camera) {
  const float degrees = camera->camera ? camera->camera->hFov : FCAMERA_DEFAULT_FOV;
  return 0.5f * degrees * kDegrees;
}

// The point `local` of a node's actor space in the world (x, y, z; w stays).
void toWorld(const CFTransform* t, const float* local, float* out) {
  // The axes are the matrix's rows and the translation its fourth row, so a local point of (0, 0,
  // 0) gives m[3].
  float m[4][4];
  t->GetMatrix(m);
  for (int k = 0; k < 3; ++k) out[k] = local[0] * m[0][k] + local[1] * m[1][k] + local[2] * m[2][k] + m[3][k];
}

// A speaker's height: its bounds' radius when it has bounds (a standing figure's bounds reach past its head), else
// 50 (the player 30 more).
float speakerHeight(const CFWorldNode* node) {
  if (node->boundingRadius > 0.0f) return node->boundingRadius;
  return kDefaultHeight + (node == g_globalData.m_apxPlayers[0] ? kPlayerExtraHeight : 0.0f);
}

// from and aim are points of four floats (w 1).
void placeCamera(CFWorldNodeCamera* camera, const float* from, const float* aim) {
  CFTransform* t = camera->currentTransform;
  if (!t) return;
  for (int k = 0; k < 3; ++k) t->position[k] = from[k];
  t->SetLookAt(from, aim, 0.0f);
}

void speakersToRest(CConversationManager* m) {
  // Only class settings with resetProps clear keep props as they are; without settings they are
  // reset.
  const TECConversationParameters* c = settingsOf(m);
  for (int i = 0; i < rowCount(m); ++i) {
    CFWorldNodeProp* prop = propOf(speakerOf(m, i));
    if (!prop) continue;
    // Characters go back to their own states; other props to their default clip when the class asks.
    if (dynamic_cast<CPropCharacter*>(gPropBaseOf(prop)) || (c && !c->resetProps)) continue;
    if (CFAnimatingActorResource* actor = gPropAnimatingActor(prop)) {
      actor->FlushAnims();
      actor->PlayDefaultAnim(kBlend, 0);
    }
  }
}

void playLine(CConversationManager* m) {
  // Saved before m_nSpeaker changes: GetCamera compares against it to keep a shot, and the end of
  // this function uses it to send the last speaker back to idle.
  m->m_nPreviousSpeaker = m->m_nSpeaker;
  const int speaker = m->GetSpeakerIndex();
  const TECConversationSpeakersHeaderParameters* row = rowOf(m, speaker);
  TECConversationOverrideHeaderParameters* o = overrideOf(m);
  // An override that names a speaker counts only if that speaker was chosen. The two differ when
  // the named node is in no row and the audio name picked another row.
  const bool ownOverride = o && (!o->speakerNode.node || (row && o->speakerNode.node == row->speakerNode.node));
  m->m_nSpeaker = speaker;
  m->m_pxSpeaker = row ? row->speakerNode.node : nullptr;
  // A line nobody is named for (a cutscene's, a narrator's) has no node to miss.
  if (speaker >= 0 && !m->m_pxSpeaker && (!row || row->speakerNode.crc))
    bkPrintf("CConversationManager: line 0x%08X: the node of speaker %d is gone\n", m->m_unCurrentLineCrc, speaker);
  // A fourth byte of 0 marks a colour as unset, and the line then keeps the colour already in the
  // manager.
  if (row && row->settings.subtitleColour[3]) std::memcpy(m->m_aucColour, row->settings.subtitleColour, 4);
  if (!m->m_boBackground) {
    if (CFWorldNode* camera = m->GetCamera(speaker)) cutTo(camera);
  }
  if (ownOverride) {
    playAnim(m->m_pxSpeaker, o->startAnim, false);
    m->m_pxLineActions = o->lineActions;
    m->m_unDelayedAnim = o->delayedAnim;
    // Only armed here; update plays the clip once the line has run this long.
    m->m_fDelayedAnimTime = o->delay;
  }
  // The override's talk clip wins over the row's. An override with a start clip and no talk clip
  // plays the start clip alone, since the row's looping talk clip would follow it at once on the
  // same prop.
  if (ownOverride && o->talkAnim) playAnim(m->m_pxSpeaker, o->talkAnim, o->talkAnimLoops != 0);
  else if (row && !(ownOverride && o->startAnim)) playAnim(m->m_pxSpeaker, row->settings.talkAnim, true);
  if (m->m_nPreviousSpeaker != speaker)
    if (const TECConversationSpeakersHeaderParameters* before = rowOf(m, m->m_nPreviousSpeaker))
      playAnim(before->speakerNode.node, before->settings.idleAnim, true);
}

void update(CConversationManager* m) {
  // With a delay of 1.5 a line time of 1.4 returns here and 1.5 plays the clip. Clearing the anim
  // afterwards makes it play once per line.
  if (!m->m_unDelayedAnim || m->m_fLineTime < m->m_fDelayedAnimTime) return;
  playAnim(m->m_pxSpeaker, m->m_unDelayedAnim, false);
  m->m_unDelayedAnim = 0;
}

void tidyUp(CConversationManager* m) {
  const TECConversationParameters* c = settingsOf(m);
  if (!m->m_boBackground && c) {
    // Without a return camera in the class, the view goes back to the camera recorded by
    // gConversationStartView; if that is null, cutTo does nothing.
    cutTo(c->returnCameraNode.node ? c->returnCameraNode.node : m->m_pxStartCamera);
    const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
    // Matches the start, which suspends the HUD for normal priority alone.
    if (m->m_nPriority == CONVERSATIONPRIORITY_NORMAL && resident) gHudRestoreHud(resident->m_pxOverlayManager, 0);
  }
  // Outside the test above because SetupSpeakers sets this flag for background conversations too.
  m->m_unFlags &= ~CONVERSATION_HOLDS_PLAYER;
}

void setupSimple(CConversationManager* m, CFWorldNode* speaker, int32_t type, const TFColour* colour) {
  const uint8_t white[4] = {255, 255, 255, 255};
  TECConversationSpeakersHeaderParameters* row = rowOf(m, 0);
  if (!row) {
    // Without its row the line keeps only its colour.
    const uint8_t* c = colour ? reinterpret_cast<const uint8_t*>(colour) : white;
    std::memcpy(m->m_aucColour, c[3] ? c : white, 4);
    return;
  }
  *row = TECConversationSpeakersHeaderParameters{};
  row->speakerNode.node = speaker;
  row->settings.speakerType = type;
  row->settings.focusOffset[3] = 1.0f;
  const CFWorldNode* standard = g_globalData.m_pxCurrentWorld
                                    ? g_globalData.m_pxCurrentWorld->FindNodeByCrc(kStandardSpeakerSettingsCrc, nullptr, 0)
                                    : nullptr;
  // Type 0 takes no standard settings. The caller's colour is written after this copy so that it
  // has the last word.
  if (type) fCopySettingsFromStandardSpeaker(&row->settings, const_cast<CFWorldNode*>(standard), true);
  if (colour) std::memcpy(row->settings.subtitleColour, colour, 4);
  const uint8_t* c = row->settings.subtitleColour;
  // The row keeps its colour as it is; just the manager's copy falls back to white when the fourth
  // byte is 0.
  std::memcpy(m->m_aucColour, c[3] ? c : white, 4);
}
}  // namespace

// The override's speaker comes first, then the audio name up to its first underscore: "abc_01"
// looks for a row named "abc". The result is a row index, 0 without a conversation node, or -1
// when nothing matches.
int CConversationManager::GetSpeakerIndex() {
  if (!m_pxConversation) return 0;
  const TECConversationOverrideHeaderParameters* o = overrideOf(this);
  if (o && o->speakerNode.node)
    for (int i = 0; i < rowCount(this); ++i)
      if (speakerOf(this, i) == o->speakerNode.node) return i;
  const CSpeechManager* speech = g_globalData.m_pxResidentData ? g_globalData.m_pxResidentData->m_pxSpeechManager : nullptr;
  CFStringTableResource* table = speech ? speech->TableOfLine(m_unCurrentLineCrc, m_eSpeechGroup)
                                        : g_globalData.FindStringTableForString(m_unCurrentLineCrc);
  const char* audio = table ? table->FindAudioNameByCRC(m_unCurrentLineCrc, 0) : nullptr;
  const char* cut = audio ? std::strchr(audio, '_') : nullptr;
  // A prefix of 9 characters passes and one of 10 gives -1, as does a name with no underscore.
  if (!cut || size_t(cut - audio) > kLongestPrefix) return -1;
  const size_t length = size_t(cut - audio);
  for (int i = 0; i < rowCount(this); ++i) {
    const TECConversationSpeakersHeaderParameters* row = rowOf(this, i);
    // The lengths must be equal as well, or a row named "abcd" would match the prefix "abc". Case
    // counts.
    if (row && std::strlen(row->settings.speakerName) == length &&
        std::strncmp(row->settings.speakerName, audio, length) == 0)
      return i;
  }
  return -1;
}

CFWorldNode* CConversationManager::GetCamera(int speaker) {
  const TECConversationOverrideHeaderParameters* o = overrideOf(this);
  if (o && o->lineCameraNode.node) {
    // Forgets the last shot, so the next line without its own camera places the conversation
    // camera afresh.
    m_nShot = 0;
    return o->lineCameraNode.node;
  }
  CFWorldNode* node = speakerOf(this, speaker);
  int kind = o ? o->shot : 0;
  if (kind < 1 || kind > 3) {
    // Draws 0 to 9 give the tight close shot (10%), 10 to 54 the looser one (45%) and 55 to 99 the
    // wide one (45%). An override's shot of 1 to 3 skips the draw.
    const uint32_t draw = bkRandomDraw() % 100;
    kind = draw < 10 ? 1 : draw < 55 ? 2 : 3;
  }
  // A close shot needs a prop to frame, so a line without one goes wide, whatever the override
  // asked for.
  if (!propOf(node)) kind = 3;
  CFWorldNodeCamera* camera = conversationCamera(this);
  // Null tells playLine to make no cut, which leaves the current view in place.
  if (!camera) return nullptr;
  // The same kind of shot of the same speaker stays as it is.
  if (kind == m_nShot && speaker == m_nPreviousSpeaker) return nullptr;
  m_nShot = kind;
  // The camera is placed before it is returned, so the cut lands on the finished shot.
  if (kind == 3) SetUpWideCamera();
  else SetUpCloseCamera(speaker, kind == 1);
  return camera;
}

void CConversationManager::SetUpCloseCamera(int speaker, int tight) {
  CFWorldNodeCamera* camera = conversationCamera(this);
  const TECConversationSpeakersHeaderParameters* row = rowOf(this, speaker);
  CFWorldNode* node = row ? row->speakerNode.node : nullptr;
  if (!camera || !node || !node->currentTransform) return;
  const CFTransform* t = node->currentTransform;
  float height = speakerHeight(node);
  // Half way up the speaker, until a focus bone that is found replaces the point.
  float aim[4] = {t->position[0], t->position[1] + 0.5f * height, t->position[2], 1.0f};
  CFActorResource* actor = row->settings.focusBone ? node->AttachmentActor() : nullptr;
  if (_TBActorNodeInstance* bone = actor ? actor->FindNode(row->settings.focusBone) : nullptr)
    toWorld(t, bone->objectMatrix[3], aim);
  // Added after the change to world space, so the offset runs along the world's axes and does not
  // turn with the speaker.
  for (int k = 0; k < 3; ++k) aim[k] += row->settings.focusOffset[k];
  float m[4][4];
  // Taken without scale so that the facing row has length 1; a scaled speaker would otherwise
  // stretch the distance.
  t->GetMatrixNoScale(m);
  // At this distance half the picture's width spans the height times the share. With a height of
  // 50 and a half angle of 45 degrees the camera stands 50 away, or 30 when tight.
  const float distance = height * (tight ? kTightShare : 1.0f) / std::tan(halfFov(camera));
  // In front of the speaker: a node faces along the negated Z of its orientation.
  const float from[4] = {aim[0] - m[2][0] * distance, aim[1] - m[2][1] * distance, aim[2] - m[2][2] * distance,
                         1.0f};
  placeCamera(camera, from, aim);
}

void CConversationManager::SetUpWideCamera() {
  CFWorldNodeCamera* camera = conversationCamera(this);
  if (!camera) return;
  float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f}, first[3] = {}, last[3] = {};
  int count = 0;
  for (int i = 0; i < rowCount(this); ++i) {
    CFWorldNode* node = speakerOf(this, i);
    if (!node || !node->currentTransform) continue;
    const float* p = node->currentTransform->position;
    for (int k = 0; k < 3; ++k) {
      centre[k] += p[k];
      // Tested on count and not on i, since rows without a placed node are skipped and row 0 may
      // be one of them.
      if (count == 0) first[k] = p[k];
      last[k] = p[k];
    }
    ++count;
  }
  if (count == 0) return;
  for (int k = 0; k < 3; ++k) centre[k] /= float(count);
  // The average is of the speakers' positions; this lifts the aim 25 above it.
  centre[1] += 0.5f * kDefaultHeight;
  // Beside the line from the first speaker to the last, far enough to frame both and their height.
  float side[3] = {-(last[2] - first[2]), 0.0f, last[0] - first[0]};
  float span = std::sqrt(side[0] * side[0] + side[2] * side[2]);
  // One speaker, or several on nearly the same spot, give no line to stand beside. The camera then
  // goes along world Z, and the division by span below stays defined.
  if (span < 1.0f) {
    side[0] = 0.0f, side[2] = 1.0f;
    span = 1.0f;
  }
  // Divided by span because side is as long as span, not 1. Speakers 100 apart along X with a half
  // angle of 45 degrees give (50 + 50) / 1 / 100 = 1, so the camera stands 100 away along Z.
  const float reach = (0.5f * span + kDefaultHeight) / std::tan(halfFov(camera)) / span;
  // Another 25 above the aim, so the view tilts slightly down.
  const float from[4] = {centre[0] + side[0] * reach, centre[1] + 0.5f * kDefaultHeight, centre[2] + side[2] * reach,
                         1.0f};
  placeCamera(camera, from, centre);
}

void CConversationManager::CopySettingsFromStandardSpeaker(int row) {
  const TECConversationParameters* c = settingsOf(this);
  if (TECConversationSpeakersHeaderParameters* r = rowOf(this, row))
    fCopySettingsFromStandardSpeaker(&r->settings, c ? c->standardSpeakersNode.node : nullptr, false);
}

void CConversationManager::SetupSpeakers() {
  for (int i = 0; i < rowCount(this); ++i) {
    TECConversationSpeakersHeaderParameters* row = rowOf(this, i);
    if (!row) continue;
    // Tested before the standard settings are copied in and before the node check, so it goes by
    // the row's own type and holds even for a row without a node.
    if (row->settings.speakerType == 10) m_unFlags |= CONVERSATION_HOLDS_PLAYER;
    CopySettingsFromStandardSpeaker(i);
    CFWorldNode* speaker = row->speakerNode.node;
    if (!speaker) continue;
    // Background conversations leave their speakers where they stand, though the idle clip still
    // plays.
    if (!m_boBackground && row->standPointNode.node) speaker->TeleportToNode(row->standPointNode.node, true, false);
    playAnim(speaker, row->settings.idleAnim, true);
  }
}

void gConversationStartView(CConversationManager* manager, bool hideHud) {
  if (manager->m_boBackground) return;
  CCameraManager* cameras = cameraManager();
  // Stays null without a camera manager.
  manager->m_pxStartCamera = cameras ? cameras->GetActiveCamera() : nullptr;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (hideHud && resident) gHudSuspendHud(resident->m_pxOverlayManager, 0);
}

// Must run before a conversation plays, as the manager calls these functions through the table.
// The entries are matched by position, so their order has to follow the struct's.
void gInitConversations() {
  g_conversationHooks = TConversationHooks{playLine, update, speakersToRest, tidyUp, setupSimple};
}
