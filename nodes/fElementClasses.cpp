/*
 * Reads the classes of a node's elements: the template once, then fReadElementClass for each
 * element in file order. Each call has to use up exactly its element's record, or the next element
 * would start at the wrong token.
 */
#include "nodes/fElementClasses.h"

#include <cstdlib>
#include <cstring>

#include "world/CFEntityClass.h"
#include "world/CFWorldFileParser.h"

void fSkipTokens(CFWorldFileParser* p, int32_t count) {
  for (int32_t i = 0; i < count && !p->fFailed(); ++i) p->fSkipNextToken();
}

TFElementTemplate fReadElementTemplate(CFWorldFileParser* p) {
  // The name and the mode are looked at first: a class that no class bears still has records to pass over.
  const uint8_t* at = p->cursor;
  const int32_t atLine = p->line;
  const int32_t atFailed = p->failed;
  char name[64], mode[16];
  p->fGetNextToken(name, sizeof name);
  p->fGetNextToken(mode, sizeof mode);
  // Position, line and failure state are all put back, so the look ahead leaves no trace and the
  // header is read again in full below.
  p->cursor = at;
  p->line = atLine;
  p->failed = atFailed;
  const bool records = std::strcmp(name, "<noentclass>") != 0 && std::atoi(mode) != 0;
  return {p->fGetNextEntityClass(0), records};
}

CFEntityClass* fReadElementClass(CFWorldFileParser* p, const TFElementTemplate& t) {
  // A shared template has no records to read, so no token is taken here.
  if (t.model && (t.model->flags & FENTCLASS_SHARED)) {
    ++t.model->referenceCount;
    return t.model;
  }
  if (!t.model && !t.records) return nullptr;
  const uint32_t nodeClassCrc = p->fGetNextHex8(0);
  const uint32_t signature = p->fGetNextHex8(0);
  const int32_t tokens = p->fGetNextInt();
  CFEntityClass* own = t.model ? t.model->ReplicateEntityClass() : nullptr;
  if (own) own->nodeClassCrc = nodeClassCrc;
  if (own && signature == own->layoutSignature) {
    if (own->Parse(p)) own->flags |= FENTCLASS_PARSEFAILED;
  } else {
    // The replica starts with the template's values, so it is initialised again when its record
    // cannot be used. The record's own token count then tells how much to pass over.
    if (own) own->InitEntityClass();
    fSkipTokens(p, tokens);
  }
  return own;
}
