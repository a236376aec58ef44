// The parameter block a node reads from its entity class: the class's own
// when it is of the descriptor's class or derives from it, else one block of
// the descriptor's defaults shared by every node without such a class.
#pragma once
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values.h"

template <typename T>
T& fClassParameters(CFEntityClass* c, const TFEntityClassDescriptor& descriptor) {
  static T defaults = [&descriptor] {
    T p{};
    fInitValues(reinterpret_cast<uint8_t*>(&p), descriptor.values);
    return p;
  }();
  if (c && (c->classId == descriptor.id || c->HasParentClass(descriptor.id)))
    return *reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
