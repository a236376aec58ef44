/*
 * Builds a package of streamed sounds from sample data or WAV files. Each stream becomes a header
 * and a body of interleaved ADPCM blocks, which go into the package as separate entries. The
 * header has to name the block where its body starts, known only once the package is laid out, so
 * the finished bytes are searched and patched last. An empty result signals failure at each stage,
 * with the reason in the optional error string.
 */
#include "tools/astr_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/bereader.h"
#include "tools/adpcm_codec.h"
#include "tools/name_crc.h"
#include "tools/wav_file.h"

namespace tools {

namespace {
constexpr char kArrayName[] = "__audiostreamarray__";
// 0x110 is 0xF0 plus eight 4-byte offsets, the table for four tracks of two channels, so the
// markers begin right after it.
constexpr uint32_t kHeader = 0x110, kRecord = 96;

EncodedStream fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return {};
}

void putFloat(uint8_t* p, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  bePut32(p, v);
}

uint32_t readBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

EncodedStream encodeStream(const StreamSpec& recipe, std::string* error) {
  const size_t T = recipe.tracks.size();
  if (T < 1 || T > 4) return fail(error, "a stream has one to four tracks");
  if (recipe.rate == 0) return fail(error, "sample rate 0");
  const size_t N = recipe.stereo ? 2 : 1;
  size_t frames = 0;
  for (const auto& t : recipe.tracks) {
    if (t.size() % N) return fail(error, "a stereo track's samples are not whole frames");
    frames = std::max(frames, t.size() / N);
  }
  if (frames == 0) return fail(error, "a stream needs at least one sample");
  const size_t maxData = recipe.longMarkers ? 60 : 4;
  for (const StreamMarkerSpec& m : recipe.markers)
    if (m.data.size() > maxData) return fail(error, "marker data is longer than its record");

  // Every channel encoded on its own, padded with silence to the longest track.
  std::vector<AdpcmEncoded> channels;
  for (const auto& t : recipe.tracks) {
    for (size_t c = 0; c < N; ++c) {
      // Equal lengths give every channel the same encoded size, which the block count and the
      // interleaving below rely on.
      std::vector<int16_t> pcm(frames, 0);
      for (size_t i = 0; i < t.size() / N; ++i) pcm[i] = t[i * N + c];
      channels.push_back(encodeAdpcm(pcm.data(), pcm.size(), 0));
    }
  }
  const size_t channelBytes = adpcmBytes(frames);
  const uint32_t P = streamTrackBlockSize(T), part = P / uint32_t(N);
  // Rounded up, so a channel one byte longer than part takes a second block, whose rest stays
  // zero.
  const size_t blockCount = (channelBytes + part - 1) / part;
  if (blockCount * T * P > 0x7FFFFFFF) return fail(error, "the stream is too long for a package");

  EncodedStream out;
  out.blockCount = uint32_t(blockCount);
  out.blocks.assign(blockCount * T * P, 0);
  for (size_t b = 0; b < blockCount; ++b)
    for (size_t t = 0; t < T; ++t)
      for (size_t c = 0; c < N; ++c) {
        const std::vector<uint8_t>& data = channels[t * N + c].data;
        const size_t from = b * part;
        if (from >= data.size()) continue;
        const size_t n = std::min<size_t>(part, data.size() - from);
        // The order is block, then track, then channel. With two stereo tracks, block 1, track 1,
        // channel 1 lands at (1 × 2 + 1) × P + part.
        std::memcpy(out.blocks.data() + (b * T + t) * P + c * part, data.data() + from, n);
      }

  const uint32_t markerSize = recipe.longMarkers ? 64 : 8;
  const uint32_t markerOffset = kHeader;
  // The ADPCM records follow the markers: two short markers put the first record at 0x110 + 16 =
  // 0x120.
  const uint32_t adpcmOffset = markerOffset + markerSize * uint32_t(recipe.markers.size());
  out.header.assign(adpcmOffset + kRecord * T * N, 0);
  uint8_t* h = out.header.data();
  const uint32_t crc = nameCrc(recipe.name);
  bePut16(h + 0x04, uint16_t(recipe.group));
  h[0x06] = 8;
  bePut32(h + 0x0C, crc);
  bePut32(h + 0x24, recipe.rate);
  bePut32(h + 0x2C, (recipe.loop ? 0x1u : 0) | (recipe.stereo ? 0x2u : 0) | (recipe.longMarkers ? 0x200u : 0));
  bePut32(h + 0x70, uint32_t(T));
  bePut32(h + 0x78, uint32_t(blockCount));
  putFloat(h + 0xAC, float(double(frames) * 1000.0 / recipe.rate));
  bePut32(h + 0xC0, 0);
  // Rounds up: 80 bytes per channel give (80 + 35) / 36 = 3.
  bePut32(h + 0xD8, uint32_t((channelBytes + 35) / 36));
  bePut32(h + 0xE0, recipe.markers.empty() ? 0 : markerOffset);
  bePut32(h + 0xE4, uint32_t(recipe.markers.size()));
  for (size_t i = 0; i < recipe.markers.size(); ++i) {
    uint8_t* m = h + markerOffset + i * markerSize;
    putFloat(m, recipe.markers[i].timeMs);
    // Shorter data leaves zeros up to the record's end; the test keeps an empty vector's possibly
    // null pointer away from memcpy.
    if (!recipe.markers[i].data.empty()) std::memcpy(m + 4, recipe.markers[i].data.data(), recipe.markers[i].data.size());
  }
  for (size_t t = 0; t < T; ++t)
    for (size_t c = 0; c < N; ++c) {
      const uint32_t at = adpcmOffset + kRecord * uint32_t(t * N + c);
      std::vector<uint8_t> record = adpcmRecord(channels[t * N + c].info, uint32_t(frames), recipe.rate, recipe.loop);
      std::memcpy(h + at, record.data(), kRecord);
      // Eight bytes per track, four per channel: track 1, channel 1 is at 0xF0 + 8 + 4 = 0xFC. A
      // mono track's second slot stays 0.
      bePut32(h + 0xF0 + 8 * t + 4 * c, at);
    }
  return out;
}

std::vector<uint8_t> writeStreamPackage(const std::vector<StreamSpec>& streams, const StreamPackageOptions& options,
                                        std::string* error) {
  if (streams.empty()) {
    if (error) *error = "a stream package needs at least one stream";
    return {};
  }
  std::vector<EncodedStream> encoded;
  for (const StreamSpec& s : streams) {
    std::string why;
    encoded.push_back(encodeStream(s, &why));
    if (encoded.back().header.empty()) {
      if (error) *error = "stream \"" + s.name + "\": " + why;
      return {};
    }
  }
  PackageSpec pkg;
  pkg.id = options.id;
  pkg.blockSize = options.blockSize;
  if (options.array) {
    std::vector<uint8_t> array;
    for (const EncodedStream& e : encoded) array.insert(array.end(), e.header.begin(), e.header.end());
    // The joined headers are closed by a 16-byte record that has the same 8 at 0x06 and a name CRC
    // at 0x0C, as each header does.
    std::vector<uint8_t> terminator(16, 0);
    terminator[0x06] = 8;
    bePut32(terminator.data() + 0x0C, nameCrc(kArrayName));
    array.insert(array.end(), terminator.begin(), terminator.end());
    pkg.entries.push_back({kArrayName, std::nullopt, {}, array});
  } else {
    for (size_t i = 0; i < streams.size(); ++i)
      pkg.entries.push_back({streams[i].name, std::nullopt, {fourCC("ASTR")}, encoded[i].header});
  }
  // Only the blocks are moved out; the headers' sizes are still needed for the patching below.
  for (size_t i = 0; i < streams.size(); ++i)
    pkg.entries.push_back({streams[i].name + ".str", std::nullopt, {}, std::move(encoded[i].blocks)});
  for (const PackageEntrySpec& e : options.extraEntries) pkg.entries.push_back(e);
  std::vector<uint8_t> bytes = writePackage(pkg, error);
  if (bytes.empty()) return {};

  // Point each header at its data entry's first block.
  const uint32_t entryBlock = readBE32(bytes.data() + rev::kEntryBlock);
  const uint32_t count = readBE32(bytes.data() + rev::kEntryCount);
  // Linear search over the entry table that returns the first entry with the CRC, so stream names
  // have to differ for each header to find its own data.
  auto entryOf = [&](uint32_t crc) -> const uint8_t* {
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* e = bytes.data() + size_t(entryBlock) * pkg.blockSize + k * rev::kEntrySize;
      if (readBE32(e + rev::kEntryCrc) == crc) return e;
    }
    return nullptr;
  };
  size_t arrayAt = 0;
  if (options.array) arrayAt = size_t(readBE32(entryOf(nameCrc(kArrayName)) + rev::kEntryDataBlock)) * pkg.blockSize;
  for (size_t i = 0; i < streams.size(); ++i) {
    const uint32_t dataBlock = readBE32(entryOf(nameCrc(streams[i].name + ".str")) + rev::kEntryDataBlock);
    size_t headerAt = arrayAt;
    if (!options.array) headerAt = size_t(readBE32(entryOf(nameCrc(streams[i].name)) + rev::kEntryDataBlock)) * pkg.blockSize;
    // Stored as a block index, not a byte offset; encodeStream left 0x38 zero for it.
    bePut32(bytes.data() + headerAt + 0x38, dataBlock);
    // Header lengths vary with markers, tracks and channels, so the position advances by each
    // one's size, in the order in which they were joined.
    if (options.array) arrayAt += encoded[i].header.size();
  }
  return bytes;
}

std::vector<uint8_t> streamPackageFromWavs(const std::vector<StreamSource>& sources, uint32_t packageId,
                                           std::string* error) {
  std::vector<StreamSpec> specs;
  for (const StreamSource& src : sources) {
    StreamSpec recipe;
    recipe.name = src.name;
    recipe.loop = src.loop;
    recipe.group = src.group;
    for (size_t t = 0; t < src.trackWavs.size(); ++t) {
      WavData wav;
      std::string why;
      if (!readWav(src.trackWavs[t], wav, &why)) {
        if (error) *error = "stream \"" + src.name + "\": " + why;
        return {};
      }
      // Has to come before the stereo test, which would take six channels for mono.
      if (wav.channels != 1 && wav.channels != 2) {
        if (error) *error = "stream \"" + src.name + "\": tracks are mono or stereo";
        return {};
      }
      // The first track sets rate and layout for the whole stream, since the header holds one rate
      // and one stereo flag. A source without tracks skips this loop and is refused by
      // encodeStream's track count.
      if (t == 0) {
        recipe.rate = wav.rate;
        recipe.stereo = wav.channels == 2;
      } else if (wav.rate != recipe.rate || (wav.channels == 2) != recipe.stereo) {
        if (error) *error = "stream \"" + src.name + "\": every track needs the same rate and channels";
        return {};
      }
      recipe.tracks.push_back(std::move(wav.samples));
    }
    specs.push_back(std::move(recipe));
  }
  StreamPackageOptions options;
  options.id = packageId;
  return writeStreamPackage(specs, options, error);
}

}  // namespace tools
