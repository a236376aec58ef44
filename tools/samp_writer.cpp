/*
 * Turns PCM samples into a stored sample entry, either directly or from WAV bytes. The WAV path
 * decodes the file, mixes its channels down where needed and fills a SampleSpec, then hands it to
 * the same writer that direct callers use, so the limits are checked in one place. An error at
 * either stage comes back as an empty vector, with the message stored if the caller passed a
 * string for it.
 */
#include "tools/samp_writer.h"

#include "kernel/bereader.h"
#include "sound/sound.h"
#include "tools/adpcm_codec.h"
#include "tools/wav_file.h"

namespace tools {

namespace {
std::vector<uint8_t> fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return {};
}
}  // namespace

std::vector<uint8_t> writeSample(const SampleSpec& recipe, std::string* error) {
  if (recipe.channels < 1 || recipe.channels > 2) return fail(error, "a sample has one or two channels");
  if (recipe.rate == 0) return fail(error, "sample rate 0");
  // The channel check above has to come first, as it keeps this divisor from being zero. Five
  // samples in two channels are refused here.
  if (recipe.pcm.size() % size_t(recipe.channels)) return fail(error, "the samples are not whole frames");
  size_t frames = recipe.pcm.size() / size_t(recipe.channels);
  if (frames > 0x1000000) return fail(error, "a sample of more than 16M frames does not fit audio memory");
  if (recipe.adpcm && recipe.channels != 1) return fail(error, "ADPCM samples are mono");
  if (!recipe.adpcm && recipe.bits != 8 && recipe.bits != 16) return fail(error, "PCM samples have 8 or 16 bits");

  // Header fields that are not set stay zero. The pointer h holds only until data is appended,
  // since growing the vector may move it, so the header is filled completely first.
  std::vector<uint8_t> out(samp::kPcmData, 0);
  uint8_t* h = out.data();
  bePut32(h + samp::kFrames, uint32_t(frames));
  bePut32(h + samp::kRate, recipe.rate);
  bePut16(h + samp::kBits, uint16_t(recipe.adpcm ? 16 : recipe.bits));
  bePut16(h + samp::kChannels, uint16_t(recipe.channels));
  bePut32(h + samp::kFlags, recipe.flags);
  bePut32(h + samp::kGroup, recipe.group);
  bePut32(h + samp::kAdpcm, recipe.adpcm ? 1 : 0);
  if (recipe.adpcm) {
    // An empty PCM sample is allowed, an empty ADPCM one is not. The loop start is checked even
    // when the sample doesn't loop; its default of 0 passes once there is a frame.
    if (frames == 0) return fail(error, "an ADPCM sample needs at least one frame");
    if (recipe.loopStart >= frames) return fail(error, "the loop starts after the end");
    AdpcmEncoded enc = encodeAdpcm(recipe.pcm.data(), frames, recipe.loopStart);
    std::vector<uint8_t> record = adpcmRecord(enc.info, uint32_t(frames), recipe.rate, (recipe.flags & BSPLAY_LOOP) != 0);
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), enc.data.begin(), enc.data.end());
  } else if (recipe.bits == 16) {
    for (int16_t s : recipe.pcm) {
      // High byte first: 0x1234 is stored as 12 34, and -2 as FF FE.
      out.push_back(uint8_t(uint16_t(s) >> 8));
      out.push_back(uint8_t(s));
    }
  } else {
    for (int16_t s : recipe.pcm) out.push_back(uint8_t(uint16_t(s) >> 8));
  }
  // Rounds up to whole 32-byte blocks: 37 bytes become 64, while 64 stay 64.
  out.resize((out.size() + 31) / 32 * 32, 0);
  return out;
}

std::vector<uint8_t> sampleEntryFromWav(const std::vector<uint8_t>& wavBytes, const SampleOptions& options,
                                        std::string* error) {
  WavData wav;
  std::string why;
  if (!readWav(wavBytes, wav, &why)) return fail(error, why);
  SampleSpec recipe;
  recipe.rate = wav.rate;
  recipe.adpcm = options.adpcm;
  recipe.bits = options.bits;
  recipe.flags = options.flags;
  recipe.group = options.group;
  // Tests whether a loop start was given, not its value, so a loop back to frame 0 still sets the
  // flag.
  if (options.loopStart) {
    recipe.flags |= BSPLAY_LOOP;
    recipe.loopStart = *options.loopStart;
  }
  // PCM with more than two channels is mixed down even when mixToMono is false, because
  // writeSample takes at most two.
  if (wav.channels == 1 || (!options.adpcm && !options.mixToMono && wav.channels == 2)) {
    recipe.channels = wav.channels;
    recipe.pcm = wav.samples;
  } else {
    // Mix the channels down to mono.
    size_t frames = wav.frames();
    recipe.pcm.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
      int sum = 0;
      for (int c = 0; c < wav.channels; ++c) sum += wav.samples[f * size_t(wav.channels) + size_t(c)];
      // The mean of 16-bit values fits 16 bits again. Division drops the fraction towards zero:
      // 100 and -103 give -1.
      recipe.pcm[f] = static_cast<int16_t>(sum / wav.channels);
    }
  }
  return writeSample(recipe, error);
}

}  // namespace tools
