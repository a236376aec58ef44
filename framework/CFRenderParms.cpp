/*
 * Keeps a reference-counted set of render passes in step with the textures and objects those
 * passes hold. The setters share one path: check the pass index, release what the pass held, write
 * the mode's parameter words, then let setMode store the mode. SetRenderMode_None shortens
 * passCount instead, and an environment map set on pass 1 may merge with pass 0. Replicate copies
 * largely through the same setters, so the word layout a setter writes has to match the one
 * Replicate reads.
 */
#include "framework/CFRenderParms.h"

#include <cstring>

#include "framework/CFTextureResource.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

namespace {

// Heap tag of framework objects (module 13, "feCore", with the object flag).
constexpr unsigned short kRenderParmsTag = BHEAPTAG_NEW_FECORE;

void ReleaseObject(CFRenderPassObject* object) {
  if (object && --object->refCount == 0) delete object;
}

}  // namespace

CFRenderParms::CFRenderParms()
    : refCount(1),
      passCount(1),
      textureCount(0),
      reserved(0),
      textureFrame(0xFFFFFFFFu),
      renderMode{FRENDERMODE_NORMAL, FRENDERMODE_NONE, FRENDERMODE_NONE} {
  validation.Renew();
  std::memset(parms, 0, sizeof parms);
  for (int p = 0; p < kPasses; ++p) {
    passObject[p] = nullptr;
    texture[p] = nullptr;
  }
}

int CFRenderParms::Release() {
  const int count = --refCount;
  if (count == 0) {
    // The destructor is defaulted and drops no references, so the passes have to be released
    // before the delete.
    for (int p = 0; p < kPasses; ++p) releasePass(p);
    delete this;
  }
  return count;
}

bool CFRenderParms::validPass(int pass) const {
  if (pass >= 0 && pass < kPasses) return true;
  bkPrintf("CFRenderParms: ERROR - no render pass %d\n", pass);
  return false;
}

// Clears the pointers as it goes, so releasing an empty pass changes nothing and textureCount
// drops only for a pass that held a texture. Mode and parameter words stay, which leaves the
// caller to set them.
void CFRenderParms::releasePass(int pass) {
  ReleaseObject(passObject[pass]);
  passObject[pass] = nullptr;
  if (texture[pass]) {
    texture[pass]->Release();
    texture[pass] = nullptr;
    --textureCount;
  }
}

void CFRenderParms::setMode(int pass, int mode) {
  renderMode[pass] = mode;
  // passCount only grows here: on a new set, pass 2 raises it from 1 to 3 although pass 1 stays
  // FRENDERMODE_NONE.
  if (passCount < pass + 1) passCount = static_cast<uint8_t>(pass + 1);
  validation.Renew();
}

void CFRenderParms::SetRenderMode_None(int pass) {
  if (!validPass(pass)) return;
  releasePass(pass);
  renderMode[pass] = FRENDERMODE_NONE;
  // Counts up to the last pass in use, gaps included: with modes Normal, None, Shell, clearing
  // pass 2 gives 1, while clearing pass 0 still gives 3.
  int count = 0;
  for (int p = 0; p < kPasses; ++p)
    if (renderMode[p] != FRENDERMODE_NONE) count = p + 1;
  passCount = static_cast<uint8_t>(count);
  validation.Renew();
}

void CFRenderParms::SetRenderMode_Normal(int pass) {
  if (!validPass(pass)) return;
  releasePass(pass);
  setMode(pass, FRENDERMODE_NORMAL);
}

void CFRenderParms::SetRenderMode_ZOnly(int pass) {
  if (!validPass(pass)) return;
  releasePass(pass);
  setMode(pass, FRENDERMODE_ZONLY);
}

void CFRenderParms::SetRenderMode_Outlined(int pass, float width, int c0, int c1, int c2, int c3,
                                           unsigned int flags) {
  if (!validPass(pass)) return;
  releasePass(pass);
  TFRenderParmWord* w = parms[pass];
  w[0].f = width;
  w[1].i = c0;
  w[2].i = c1;
  w[3].i = c2;
  w[4].i = c3;
  w[5].u = flags;
  setMode(pass, FRENDERMODE_OUTLINED);
}

void CFRenderParms::SetRenderMode_Shell(int pass, float thickness, int c0, int c1, int c2, int c3) {
  if (!validPass(pass)) return;
  releasePass(pass);
  TFRenderParmWord* w = parms[pass];
  w[0].f = thickness;
  w[1].i = c0;
  w[2].i = c1;
  w[3].i = c2;
  w[4].i = c3;
  setMode(pass, FRENDERMODE_SHELL);
}

void CFRenderParms::SetRenderMode_AlphaEdge(int pass, int i0, int i1, int i2, const float* direction) {
  if (!validPass(pass)) return;
  releasePass(pass);
  TFRenderParmWord* w = parms[pass];
  w[0].i = i0;
  w[1].i = i1;
  w[2].i = i2;
  // Words 3 to 6 take the direction, which fills the seven words; direction must point to four
  // readable floats.
  for (int k = 0; k < 4; ++k) w[3 + k].f = direction[k];
  setMode(pass, FRENDERMODE_ALPHAEDGE);
}

void CFRenderParms::SetRenderMode_EnvironmentMap(int pass, CFTextureResource* tex, int i0, int i1, int i2,
                                                 int flags) {
  if (!validPass(pass)) return;
  if (tex) tex->AddRef();  // before the release, which may drop the same texture
  releasePass(pass);
  if (tex) ++textureCount;
  texture[pass] = tex;
  TFRenderParmWord* w = parms[pass];
  w[1].i = i0;
  w[2].i = i1;
  w[3].i = i2;
  w[4].i = flags;
  setMode(pass, FRENDERMODE_ENVIRONMENTMAP);

  // Past this test, pass is necessarily 1: setting pass 0 or 2 leaves an environment map in a slot
  // that has to be Normal or None here.
  if ((flags & FENVMAP_KEEP_PASSES) || renderMode[0] != FRENDERMODE_NORMAL ||
      renderMode[1] != FRENDERMODE_ENVIRONMENTMAP || renderMode[2] != FRENDERMODE_NONE)
    return;
  TFRenderParmWord* env = parms[1];
  if (env[1].i == 2) {
    // The renderer draws both in one combined pass 0.
    if (env[4].i & FENVMAP_COMBINE_A)
      renderMode[0] = FRENDERMODE_NORMAL_ENVIRONMENT_A;
    else if (env[4].i & FENVMAP_COMBINE_B)
      renderMode[0] = FRENDERMODE_NORMAL_ENVIRONMENT_B;
    env[3].i = 1;
    return;
  }
  // Fold the two passes into one environment-map pass 0; the texture moves with it.
  env[3].i = 1;
  env[4].i |= FENVMAP_FOLDED;
  std::memcpy(parms[0], env, sizeof parms[0]);
  // The reference moves along with the pointer, so neither the texture's count nor textureCount
  // changes.
  texture[0] = texture[1];
  texture[1] = nullptr;
  renderMode[0] = FRENDERMODE_ENVIRONMENTMAP;
  renderMode[1] = FRENDERMODE_NONE;
  passCount = 1;
}

// Writes the passes below passCount; higher passes already in dst are left as they are. A set
// created here starts with one reference, which belongs to the caller.
CFRenderParms* CFRenderParms::Replicate(CFRenderParms* dst) {
  if (!dst) {
    dst = bkNew(kRenderParmsTag) CFRenderParms();
    if (!dst) return nullptr;
  }
  for (int p = 0; p < passCount; ++p) {
    const TFRenderParmWord* w = parms[p];
    switch (renderMode[p]) {
      case FRENDERMODE_NONE:
        dst->SetRenderMode_None(p);
        break;
      case FRENDERMODE_NORMAL:
        dst->SetRenderMode_Normal(p);
        break;
      case FRENDERMODE_TEXTUREDOBJECT:
        // References are taken before dst's pass is released, since dst may hold the last
        // reference to the same texture or object.
        if (texture[p]) texture[p]->AddRef();
        if (passObject[p]) ++passObject[p]->refCount;
        dst->releasePass(p);
        if (texture[p]) ++dst->textureCount;
        dst->texture[p] = texture[p];
        dst->passObject[p] = passObject[p];
        // Word 0 is the value the pass took from its texture resource; word 2 names what the pass object
        // stands for by handle (the cartoon pass's light), an address not fitting a word.
        dst->parms[p][0] = w[0];
        dst->parms[p][1] = w[1];
        dst->parms[p][2] = w[2];
        dst->setMode(p, FRENDERMODE_TEXTUREDOBJECT);
        break;
      case FRENDERMODE_OUTLINED:
        dst->SetRenderMode_Outlined(p, w[0].f, w[1].i, w[2].i, w[3].i, w[4].i, w[5].u);
        break;
      case FRENDERMODE_SHELL:
        dst->SetRenderMode_Shell(p, w[0].f, w[1].i, w[2].i, w[3].i, w[4].i);
        break;
      case FRENDERMODE_ENVIRONMENTMAP:
        // Word 4 carries FENVMAP_KEEP_PASSES into the setter, so a pair kept apart here stays
        // apart in the copy.
        dst->SetRenderMode_EnvironmentMap(p, texture[p], w[1].i, w[2].i, w[3].i, w[4].i);
        break;
      default:
        break;  // depth-only, combined and alpha-edge passes stay as dst had them
    }
  }
  return dst;
}
