#include "framework/CFActorResource.h"

FEActorHooks feActorHooks = {};

CFActorResource::~CFActorResource() { SetTransform(nullptr); }

void CFActorResource::SetTransform(CFTransform* t) {
  if (transform) transform->Release(FREF_STRONG);
  transform = t;
  if (t) t->AddRef(FREF_STRONG);
}
