/*
 * Feeds the samples to one LAME encoder in blocks, collects the MP3 bytes in a string, then
 * overwrites the first frame with the finished info frame.
 */
#include "assets/data/Mp3Writer.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

#include "assets/data/Synth.h"

namespace assets::data {

std::string encodeMp3(const std::vector<float>& samples, int kbps) {
    // The deleter closes the encoder on every way out, the throws below included.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> gf(lame_init(), &lame_close);
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf.get(), kSampleRate);
    lame_set_out_samplerate(gf.get(), kSampleRate);
    lame_set_num_channels(gf.get(), 1);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), kbps);
    lame_set_quality(gf.get(), 5);
    lame_set_bWriteVbrTag(gf.get(), 1);  // the info frame with delay and padding
    lame_set_write_id3tag_automatic(gf.get(), 0);
    // Applies the settings above, so they must all be made before this call and before any
    // encoding.
    if (lame_init_params(gf.get()) < 0) throw std::runtime_error("lame_init_params failed");

    std::string out;
    std::vector<unsigned char> chunk;
    constexpr int kBlock = 8192;
    // LAME's worst case for n samples is 1.25 * n + 7200 bytes, here 17440 for a block of 8192.
    chunk.resize(static_cast<size_t>(1.25 * kBlock + 7200));
    for (size_t pos = 0; pos < samples.size(); pos += kBlock) {
        const int n = static_cast<int>(std::min<size_t>(kBlock, samples.size() - pos));
        // The encoder takes a left and a right channel; the track is mono, so both point at the
        // same samples.
        const int written =
            lame_encode_buffer_ieee_float(gf.get(), samples.data() + pos, samples.data() + pos, n,
                                          chunk.data(), static_cast<int>(chunk.size()));
        if (written < 0) throw std::runtime_error("lame_encode_buffer failed");
        out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(written));
    }
    // Frames still held in the encoder come out here; without this the end of the track would be
    // lost.
    const int tail = lame_encode_flush(gf.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) throw std::runtime_error("lame_encode_flush failed");
    out.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(tail));

    // The encoder left room for the info frame at the start; fill it in now that the totals are
    // known.
    std::vector<unsigned char> tag(8192);
    const size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > out.size()) throw std::runtime_error("no LAME info frame");
    // Replaces equal lengths, so the audio frames behind it do not move.
    out.replace(0, tagSize, reinterpret_cast<const char*>(tag.data()), tagSize);
    return out;
}

}  // namespace assets::data
