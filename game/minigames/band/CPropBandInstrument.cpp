/*
 * Turns each frame of remote input into sounds whose handles live in m_xVoices. PostLoadFixup
 * registers the node and its voices with the band mode. From TakeControl until GiveUpControl, Play
 * passes the input to gBandPlay together with m_xPlay, and apply carries out the masks it gets
 * back on the sound manager and the play effects. GiveUpControl sends its silence through the same
 * apply. The band mode and the entity settings can both be null, so they are tested wherever they
 * are used.
 */
#include "game/minigames/band/CPropBandInstrument.h"

#include "game/core/CSFXManager.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"
#include "kernel/debug.h"

namespace {
// Shifted left by the instrument index to give each instrument its own bit: index 0 uses bit 16,
// index 3 uses bit 19. An index of 16 or more would push the bit out of the 32-bit word.
constexpr uint32_t kFaultNoHud = 1u << 16;  // + instrument index
}  // namespace

CPropBandInstrument::CPropBandInstrument(int kind) : CFWorldNodeProp(FNODETYPE_PROP), m_nKind(kind) {}

CPropBandInstrument::~CPropBandInstrument() {
  // Registration gave the mode this node's pointer and the address of m_xVoices, so the mode has
  // to be told before both go away.
  if (CGameMode_FennBand* band = band::mode()) band->Forget(this);
  // The flag is global and would outlive a trombone destroyed while still held, since
  // GiveUpControl is not called here.
  if (m_nKind == BANDINSTRUMENT_TROMBONE) g_globalData.m_unGameFlags &= ~GAMEFLAG_REMOTEDISTANCE;
}

const TECFennBandInstrumentParameters* CPropBandInstrument::Settings() const {
  return band::settingsOf<TECFennBandInstrumentParameters>(entityClass, FENTCLASS_FENNBANDINSTRUMENT);
}

void CPropBandInstrument::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeProp::PostLoadFixup(world, pass);
  const TECFennBandInstrumentParameters* s = Settings();
  CGameMode_FennBand* band = band::mode();
  // Registration belongs to the first pass only; later passes stop here after the base class has
  // had its turn.
  if (pass != fFirstFixupPassNumber || !s || !band) return;
  // Hiding comes before registration, so the effects and HUD start hidden even when the mode
  // refuses the slot below.
  band::showNode(s->playEffectA.node, 0);
  band::showNode(s->playEffectB.node, 0);
  band::showNode(s->hudOverlay.node, 0);
  ShowLeaderProps(0);
  if (!band->RegisterInstrument(s->instrumentIndex, this, &m_xVoices)) return;
  if (!s->hudOverlay.node)
    band->LogOnce(kFaultNoHud << s->instrumentIndex, "no HUD set for instrument", s->instrumentIndex);
}

void CPropBandInstrument::TakeControl() {
  const TECFennBandInstrumentParameters* s = Settings();
  if (s) band::showNode(s->hudOverlay.node, 1);
  if (m_nKind == BANDINSTRUMENT_TROMBONE) g_globalData.m_unGameFlags |= GAMEFLAG_REMOTEDISTANCE;
  // Play state and last input start from their defaults, so nothing left from an earlier turn
  // affects the first frame.
  m_xPlay = TBandPlayState{};
  m_xLastInput = TBandInput{};
  bkPrintf("CPropBandInstrument: instrument %d taken\n", m_nKind);
}

void CPropBandInstrument::GiveUpControl() {
  // The silence actions are built from m_xPlay and go through apply, which also zeroes the handles
  // of the voices they stop. StopNotes then covers the voice block as a whole.
  apply(gBandSilence(m_xPlay));
  if (CGameMode_FennBand* band = band::mode()) band->StopNotes(&m_xVoices);
  if (const TECFennBandInstrumentParameters* s = Settings()) {
    band::showNode(s->hudOverlay.node, 0);
    band::showNode(s->playEffectA.node, 0);
    band::showNode(s->playEffectB.node, 0);
  }
  ShowLeaderProps(0);
  if (m_nKind == BANDINSTRUMENT_TROMBONE) g_globalData.m_unGameFlags &= ~GAMEFLAG_REMOTEDISTANCE;
}

void CPropBandInstrument::Play(const TBandInput& input) {
  if (m_xVoices.m_boSilenced || m_xVoices.m_boPaused) {
    // A menu stopped the notes: start afresh once it lets go.
    m_xPlay.sounding = 0;
    // Leaving here keeps m_xLastInput and the stroke count as they were, so the HUD goes on
    // reading the last frame that was really played.
    return;
  }
  m_xLastInput = input;
  const TBandActions actions = gBandPlay(m_nKind, m_xPlay, input);
  if (actions.strokes) {
    // Goes up once per frame that has strokes, not once per drum: two hits in the same frame add
    // 1. A reader can therefore notice a new stroke even when m_unLastStrokes repeats its value.
    ++m_unStrokeCount;
    m_unLastStrokes = actions.strokes;
  }
  apply(actions);
}

// The play rules' voices are the mode's note sounds of an instrument, one for one.
static_assert(BAND_VOICES == BAND_NOTE_SOUNDS);

// Works voice by voice in a fixed order: stop, start, retune. Without a sound manager the handles
// are still zeroed and the effects still follow the play state.
void CPropBandInstrument::apply(const TBandActions& a) {
  CGameMode_FennBand* band = band::mode();
  CSFXManager* sounds = band ? band->m_pxSFXManager : nullptr;
  for (int v = 0; v < BAND_VOICES; ++v) {
    int32_t& handle = m_xVoices.m_anNoteSounds[v];
    const uint32_t bit = 1u << v;
    // A start also stops what the voice was playing, because a voice has room for one handle. With
    // startMask 4 and stopMask 0, voice 2 loses its old sound and then gets the new one.
    if ((a.stopMask | a.startMask) & bit) {
      if (handle && sounds) sounds->StopSound(handle);
      handle = 0;
    }
    if ((a.startMask & bit) && sounds) {
      const TBandNote& n = a.start[v];
      bkPrintf("CPropBandInstrument: instrument %d voice %d sound 0x%08X pitch %.1f\n", m_nKind, v, n.sound,
               double(n.pitch));
      handle = sounds->PlayAdvancedSound(n.sound, 255, n.loop, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
      // A name the banks lack is logged once by the manager, and the voice stays quiet.
      if (n.pitch != 0.0f) sounds->ShiftSoundResourceFrequency(handle, n.pitch);
    }
    // Runs after the start, so a voice both started and retuned in one frame ends on the retune
    // pitch.
    if ((a.retuneMask & bit) && handle && sounds) sounds->ShiftSoundResourceFrequency(handle, a.pitch[v]);
  }
  // Taken from the play state and not from the handles, so the effects show for a held note even
  // if its sound could not be played.
  m_xVoices.m_boNoteHeld = m_xPlay.sounding != 0;
  if (const TECFennBandInstrumentParameters* s = Settings()) {
    band::showNode(s->playEffectA.node, m_xVoices.m_boNoteHeld);
    band::showNode(s->playEffectB.node, m_xVoices.m_boNoteHeld);
  }
}

// The kind picks both the parameter type and the class id it is looked up under: drums have a left
// and a right prop, while maracas and harp share a type with one prop.
void CPropBandInstrument::ShowLeaderProps(int show) {
  switch (m_nKind) {
    case BANDINSTRUMENT_DRUMS:
      if (auto* d = band::settingsOf<TECFennBandInstrumentDrumsParameters>(entityClass, FENTCLASS_FENNBANDINSTRUMENTDRUMS)) {
        band::showNode(d->leaderPropLeft.node, show);
        band::showNode(d->leaderPropRight.node, show);
      }
      break;
    case BANDINSTRUMENT_MARACAS:
    case BANDINSTRUMENT_HARP: {
      const EFEntityClassId id =
          m_nKind == BANDINSTRUMENT_HARP ? FENTCLASS_FENNBANDINSTRUMENTHARP : FENTCLASS_FENNBANDINSTRUMENTMARACAS;
      if (auto* p = band::settingsOf<TECFennBandInstrumentOnePropParameters>(entityClass, id))
        band::showNode(p->leaderProp.node, show);
      break;
    }
    default: break;
  }
}

CPropBandInstrument* gBandInstrumentOf(CFWorldNode* node) {
  CGameMode_FennBand* band = band::mode();
  if (!band || !node) return nullptr;
  // The pointer is matched against the registered instruments before the cast, so the static_cast
  // is made only for nodes the mode lists. An instrument that has not registered yields null.
  for (CFWorldNode* n : band->m_apxInstruments)
    if (n == node) return static_cast<CPropBandInstrument*>(node);
  return nullptr;
}

CFWorldNode* NodeFactory_CPropBandInstrumentTrombone() { return gNodeFactory<CPropBandInstrumentTrombone>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentWhistle() { return gNodeFactory<CPropBandInstrumentWhistle>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentGuitar() { return gNodeFactory<CPropBandInstrumentGuitar>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentSynth() { return gNodeFactory<CPropBandInstrumentSynth>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentHarp() { return gNodeFactory<CPropBandInstrumentHarp>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentMaracas() { return gNodeFactory<CPropBandInstrumentMaracas>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentHarmonica() { return gNodeFactory<CPropBandInstrumentHarmonica>(); }
CFWorldNode* NodeFactory_CPropBandInstrumentDrums() { return gNodeFactory<CPropBandInstrumentDrums>(); }
