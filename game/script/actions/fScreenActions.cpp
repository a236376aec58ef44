// The actions on props' surfaces, the lightning sky, the screen blur and the
// bloom queue. A time of 0 seconds or less applies a change at once instead
// of dividing by it.
#include <cfloat>
#include <cstring>

#include "framework/CFActorResource.h"
#include "game/core/CBloomEffect.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SectorSettings.h"
#include "game/effects/CScreenBlur.h"
#include "game/effects/PropSkyDome.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropBase.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "world/fVerbFactories.h"

namespace {
// The prop's env-map colour from `from` to `to`; with no time it is `to` at once.
void blendColour(CPropBase& prop, const uint8_t from[4], const uint8_t to[4], float seconds) {
  // Callers pass prop.colour itself as one of the ends. With the local copies, the final write to
  // prop.colour never has its own bytes as the source, an overlap memcpy does not allow.
  uint8_t a[4], b[4];
  std::memcpy(a, from, 4);
  std::memcpy(b, to, 4);
  std::memcpy(prop.colourFrom, a, 4);
  std::memcpy(prop.colourTo, b, 4);
  // Progress starts over at 0 and the rate is the share of the blend per second: 0.5 seconds gives
  // a rate of 2. The test keeps 0 and negative times away from the division.
  prop.colourBlendProgress = 0.0f;
  if (seconds > 0.0f) {
    prop.colourBlendRate = 1.0f / seconds;
  } else {
    prop.colourBlendRate = 0.0f;
    std::memcpy(prop.colour, b, 4);
  }
}

CBloomEffect* bloomQueue() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxBloomEffect : nullptr;
}

// False without a current level or without settings, and for a bloom factor of 0 or less.
// RemoveBloom asks this before it spares the first request.
bool levelHasOwnBloom() {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  const TECWorldSectorParameters* w = level ? level->WorldSettings() : nullptr;
  return w && w->bloomFactor > 0.0f;
}
}  // namespace

int EnvMapColourFade(CFFunctionActionParms* parms) {
  const TFVerbNodeColourTime& p = static_cast<CFEnvMapColourFade*>(parms)->parameters;
  if (CPropBase* prop = gPropBaseOf(p.node.node)) {
    const uint8_t given[4] = {p.red, p.green, p.blue, p.alpha};
    // Starts from the colour the prop holds now and ends at the given one.
    blendColour(*prop, prop->colour, given, p.seconds);
  }
  return 1;
}
FVERB_FACTORY(EnvMapColourFade)

int EnvMapColourFlash(CFFunctionActionParms* parms) {
  const TFVerbNodeColourTime& p = static_cast<CFEnvMapColourFlash*>(parms)->parameters;
  if (CPropBase* prop = gPropBaseOf(p.node.node)) {
    const uint8_t given[4] = {p.red, p.green, p.blue, p.alpha};
    // The fade's ends swapped: it starts at the given colour and ends at the one the prop holds at
    // this call. With no time the colour therefore stays as it was.
    blendColour(*prop, given, prop->colour, p.seconds);
  }
  return 1;
}
FVERB_FACTORY(EnvMapColourFlash)

int EnvMapShimmer(CFFunctionActionParms* parms) {
  const TFVerbEnvMapShimmer& p = static_cast<CFEnvMapShimmer*>(parms)->parameters;
  CPropBase* prop = gPropBaseOf(p.prop.node);
  if (!prop) return 1;
  prop->shimmerAxis = p.aroundX ? 0 : 1;
  // No time: the shimmer is over as soon as it starts.
  prop->shimmerRate = p.seconds > 0.0f ? 1.0f / p.seconds : 0.0f;
  // The exact comparison is sound because the line above assigns a literal 0. With a positive time
  // the progress is left alone and only the rate changes.
  if (prop->shimmerRate == 0.0f) prop->shimmerProgress = 0.0f;
  return 1;
}
FVERB_FACTORY(EnvMapShimmer)

int LightningSkySetIntervals(CFFunctionActionParms* parms) {
  const TFVerbNodeValueSeconds& p = static_cast<CFLightningSkySetIntervals*>(parms)->parameters;
  if (CLightningSkyEffect* sky = CLightningSkyEffect::From(p.node.node)) {
    // The record's shape is shared with the blur and mesh fade actions; here its two numbers are
    // the shortest and the longest interval.
    sky->minInterval = p.value;
    sky->maxInterval = p.seconds;
  }
  return 1;
}
FVERB_FACTORY(LightningSkySetIntervals)

int ScreenBlurSetAlpha(CFFunctionActionParms* parms) {
  const TFVerbNodeValueSeconds& p = static_cast<CFScreenBlurSetAlpha*>(parms)->parameters;
  CScreenBlur* blur = CScreenBlur::From(p.node.node);
  if (!blur) return 1;
  blur->SetAlpha(p.value, p.seconds);
  // Setting an alpha other than 0 also switches the blur on. An alpha of 0 is passed on with its
  // time but does not switch anything here.
  if (p.value != 0.0f) blur->SwitchOn();
  return 1;
}
FVERB_FACTORY(ScreenBlurSetAlpha)

int ScreenBlurSetScale(CFFunctionActionParms* parms) {
  const TFVerbNodeValueSeconds& p = static_cast<CFScreenBlurSetScale*>(parms)->parameters;
  if (CScreenBlur* blur = CScreenBlur::From(p.node.node)) blur->SetScale(p.value, p.seconds);
  return 1;
}
FVERB_FACTORY(ScreenBlurSetScale)

int AddNewBloom(CFFunctionActionParms* parms) {
  const TFVerbAddNewBloom& p = static_cast<CFAddNewBloom*>(parms)->parameters;
  CBloomEffect* bloom = bloomQueue();
  if (!bloom) return 1;
  CBloomRequest* slot = nullptr;
  // Replacing needs a newest request with a valid index. Without one, even a replacing action
  // takes a fresh slot.
  if (p.replaceTop && bloom->m_nNewest >= 0 && bloom->m_nNewest < CBloomEffect::kRequests)
    slot = &bloom->m_axRequests[bloom->m_nNewest];
  else
    slot = bloom->TakeRequest();  // null with all five taken: the request is dropped
  if (!slot) return 1;
  *slot = CBloomRequest{{0.0f, 1.0f, 1.0f, 1.0f}, {180u, 180u, 180u}, {256u, 224u}, {16u, 16u}, 3u, 1.0f};
  // The slot was just reset as a whole, so a reused request starts over with entry 0 at 0 and
  // keeps nothing of its predecessor. Entries 1 to 3 are fade-in, hold and fade-out.
  slot->m_afTimes[1] = p.fadeIn;
  // A negative hold means no end of its own: the request stays until RemoveBloom cuts the hold
  // short.
  slot->m_afTimes[2] = p.hold < 0.0f ? FLT_MAX : p.hold;
  slot->m_afTimes[3] = p.fadeOut;
  for (int c = 0; c < 3; ++c) slot->m_aunColour[c] = p.colour[c];
  slot->m_fIntensity = p.bloomFactor;
  slot->m_unMode = p.bloomCount;
  // Fractions are cut off, so 224.7 becomes 224. The step through int32_t gives small negative
  // values a defined result, which a direct conversion from float to unsigned would not.
  slot->m_aunSize[0] = uint32_t(int32_t(p.bloomValue1));
  slot->m_aunSize[1] = uint32_t(int32_t(p.bloomValue2));
  return 1;
}
FVERB_FACTORY(AddNewBloom)

int RemoveBloom(CFFunctionActionParms* parms) {
  const TFVerbRemoveBloom& p = static_cast<CFRemoveBloom*>(parms)->parameters;
  CBloomEffect* bloom = bloomQueue();
  if (!bloom || bloom->m_nNewest < 0 || bloom->m_nNewest >= CBloomEffect::kRequests) return 1;
  // Request 0 is spared when the action asks for it and the level's own settings have bloom;
  // requests above it are removed regardless.
  if (bloom->m_nNewest == 0 && p.keepLevelBloom && levelHasOwnBloom()) return 1;
  CBloomRequest& r = bloom->m_axRequests[bloom->m_nNewest];
  // The request is not deleted but moved to its fade-out: no fade-in, and a hold that ends at the
  // value entry 0 has now. With entry 0 at 3, times of 1, 5 and 2 and a new fade-out of 4 become
  // 0, 3 and 4.
  r.m_afTimes[1] = 0.0f;
  r.m_afTimes[2] = r.m_afTimes[0];
  r.m_afTimes[3] = p.fadeOut;
  return 1;
}
FVERB_FACTORY(RemoveBloom)

int FadeMeshAlpha(CFFunctionActionParms* parms) {
  const TFVerbNodeValueSeconds& p = static_cast<CFFadeMeshAlpha*>(parms)->parameters;
  CPropBase* prop = gPropBaseOf(p.node.node);
  CFadePropMesh* fade = prop ? prop->fade : nullptr;
  // A fade to exactly the alpha the mesh already has is not started, and neither is one on a
  // disabled fade.
  if (!fade || !fade->enabled || p.value == fade->actorAlpha) return 1;
  fade->FadeActorAlpha(p.value, p.seconds);
  return 1;
}
FVERB_FACTORY(FadeMeshAlpha)

int SetPropTextureAnimation(CFFunctionActionParms* parms) {
  const TFVerbSetPropTextureAnimation& p = static_cast<CFSetPropTextureAnimation*>(parms)->parameters;
  CPropBase* prop = gPropBaseOf(p.prop.node);
  CFActorResource* actor = prop ? prop->actorResource : nullptr;
  if (!actor || !actor->instance) return 1;
  actor->textureSpeed = p.rate;
  // The frame is narrowed to 16 bits to fit the actor's field.
  actor->textureFrame = int16_t(p.frame);
  return 1;
}
FVERB_FACTORY(SetPropTextureAnimation)
