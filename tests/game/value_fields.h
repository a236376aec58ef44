// What a field of a parameter block holds once the world-script writer's
// value for it (tools/world_writer_verbs.h) has been read: shared by the
// tests that write every verb and every entity class.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/world_writer_verbs.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldFileParser.h"
#include "world/values.h"

template <class T>
inline T at(const uint8_t* block, size_t offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}

// What a field of that row holds after reading what the writer gave it.
inline void expectField(const uint8_t* block, const TFValueDescriptor& row, int seed, int field) {
  SCOPED_TRACE("field " + std::to_string(field));
  const uint32_t word = tools::worldVerbWord(seed, field);
  const float real = tools::worldVerbFloat(seed, field);
  switch (row.kind) {
    case FVALUE_INT:
    case FVALUE_UINT: {
      // The writer gives a narrow field the word's low bits, in its range.
      uint32_t got = 0;
      std::memcpy(&got, block + row.offset, row.width);
      EXPECT_EQ(got, row.width == 4 ? word : word & ((1u << (8 * row.width)) - 1));
      break;
    }
    case FVALUE_FLOAT: EXPECT_EQ(at<float>(block, row.offset), real); break;
    case FVALUE_VECTOR3:
      for (int c = 0; c < 3; ++c) EXPECT_EQ(at<float>(block, row.offset + 4 * c), real + float(c));
      EXPECT_EQ(at<float>(block, row.offset + 12), 1.0f);
      break;
    case FVALUE_HEX8: EXPECT_EQ(at<uint32_t>(block, row.offset), word); break;
    case FVALUE_HEX8REVERSED: EXPECT_EQ(at<uint32_t>(block, row.offset), fBitSwap32(word)); break;
    case FVALUE_TOKEN:
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + row.offset)), tools::worldVerbToken(seed, field));
      break;
    case FVALUE_ACTIONLIST: EXPECT_EQ(at<CFActionListEntry*>(block, row.offset), nullptr); break;
    case FVALUE_RESOURCE: {
      const TFResourceValue r = at<TFResourceValue>(block, row.offset);
      EXPECT_EQ(r.nameCrc, word);
      EXPECT_EQ(r.client, nullptr);
      EXPECT_EQ(r.location, int32_t(word % 4) + 1);
      break;
    }
    case FVALUE_TEXTURECLIENT: {
      const TFTextureClientValue t = at<TFTextureClientValue>(block, row.offset);
      EXPECT_EQ(t.nameCrc, word);
      EXPECT_EQ(t.client, nullptr);
      break;
    }
    case FVALUE_NODE: {
      const TFNodeValue n = at<TFNodeValue>(block, row.offset);
      EXPECT_EQ(n.crc, word);
      EXPECT_EQ(n.node, nullptr);
      EXPECT_EQ(n.sector, nullptr);
      break;
    }
    case FVALUE_SECTOR: {
      const TFSectorValue s = at<TFSectorValue>(block, row.offset);
      EXPECT_EQ(s.crc, word);
      EXPECT_EQ(s.sector, nullptr);
      break;
    }
    case FVALUE_FLAGBIT: EXPECT_EQ((at<uint32_t>(block, row.offset) & row.defaultWord) != 0, (word & 1) != 0); break;
    case FVALUE_BITSET: EXPECT_EQ(at<uint32_t>(block, row.offset), word); break;
    case FVALUE_CRCWORD:
      EXPECT_EQ(at<uint32_t>(block, row.offset), word);
      EXPECT_EQ(at<uint32_t>(block, row.offset + 4), 0u);
      break;
  }
}

