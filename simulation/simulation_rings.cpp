/*
 * Keeps the two circular body lists of a simulation in order, actor-driven bodies at the front and
 * all others at the end. Each list hangs on a head body linked to itself when empty, so inserting
 * needs no special case. Null links mean that a body is in no list, which lets a removal be
 * repeated without harm.
 */
#include "simulation/simulation_rings.h"

namespace {

void linkAfter(_TBBody* at, _TBBody* body) {
  body->activePrevious = at;
  body->activeNext = at->activeNext;
  at->activeNext->activePrevious = body;
  at->activeNext = body;
}

void linkAllAfter(_TBBody* at, _TBBody* body) {
  body->previous = at;
  body->next = at->next;
  at->next->previous = body;
  at->next = body;
}

void unlinkAll(_TBBody* body) {
  if (!body->next) return;
  body->previous->next = body->next;
  body->next->previous = body->previous;
  body->next = body->previous = nullptr;
}

}  // namespace

void bSimulationActiveRemove(_TBSimulation*, _TBBody* body) {
  if (!body->activeNext) return;
  body->activePrevious->activeNext = body->activeNext;
  body->activeNext->activePrevious = body->activePrevious;
  body->activeNext = body->activePrevious = nullptr;
}

void bSimulationActiveInsert(_TBSimulation* sim, _TBBody* body) {
  bSimulationActiveRemove(sim, body);
  _TBBody* head = sim->activeList;
  // The links close into a ring, so inserting after the head's previous body appends at the end.
  linkAfter((body->flags & BBODYFLAG_ACTORDRIVEN) ? head : head->activePrevious, body);
}

void bSimulationEnsureBodyPositionInList(_TBSimulation* sim, _TBBody* body) {
  const _TBCollisionGeometry* g = body->geometry;
  bool driven = body->actorCoupling != nullptr;
  if (g && g->type == BBODYTYPE_MESH && !(g->flags & BGEOMFLAG_NOTACTORDRIVEN) && g->shape.mesh->actor)
    driven = true;
  const _TBRenderGeometry* render = body->renderGeometry;
  if (render && render->kind == 1 && !(render->flags & 0x10)) driven = true;
  // The flag is settled before relinking, so that a later bSimulationActiveInsert, which reads it,
  // picks the same end.
  if (driven != ((body->flags & BBODYFLAG_ACTORDRIVEN) != 0))
    bcBodySetFlags(body, BBODYFLAG_ACTORDRIVEN, driven ? BBODYFLAG_ACTORDRIVEN : 0);
  unlinkAll(body);
  _TBBody* all = sim->bodyList;
  linkAllAfter(driven ? all : all->previous, body);
  if (body->runtimeState & BBODYSTATE_ASLEEP) {
    body->activeNext = body->activePrevious = nullptr;
  } else {
    bSimulationActiveRemove(sim, body);
    _TBBody* head = sim->activeList;
    linkAfter(driven ? head : head->activePrevious, body);
  }
}
