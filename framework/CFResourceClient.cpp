#include "framework/CFResourceClient.h"

uint32_t TFValidationHandle::lastHandle = 0;

int CFResourceClient::Release() {
  const int count = --refCount;
  if (count == 0) delete this;
  return count;
}
