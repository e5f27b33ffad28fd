/*
 * Draws each sound as a labelled waveform row on one cairo image and saves it as a PNG. A row's
 * sample count gives the seconds for its label, then a time span is split into 1000 columns and
 * each shows the lowest-to-highest range of its samples.
 */
#include "assets/data/SoundSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "assets/common/AssetIO.h"
#include "assets/data/Synth.h"

namespace assets::data {

void writeSoundSheet(const std::vector<SoundFile>& sounds, const std::string& path) {
    constexpr int kLabel = 230, kWave = 1000, kRow = 56;
    // Effects share one time scale (2.5 s across); the music gets the whole width.
    constexpr double kEffectSeconds = 2.5;
    const int height = static_cast<int>(sounds.size()) * kRow + 10;
    cairo_surface_t* sheet = newSurface(kLabel + kWave + 10, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1.0, 0.973, 0.933);  // cloud
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (size_t r = 0; r < sounds.size(); ++r) {
        const SoundFile& s = sounds[r];
        const double mid = 5 + kRow * (static_cast<double>(r) + 0.5);
        const double seconds = static_cast<double>(s.samples.size()) / kSampleRate;
        char label[96];
        std::snprintf(label, sizeof label, "%s  %.2f s", s.name.c_str(), seconds);
        cairo_set_source_rgb(cr, 0.239, 0.208, 0.318);  // ink
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 8, mid + 4);
        cairo_show_text(cr, label);
        const double span = s.name == "game_bg" ? seconds : kEffectSeconds;
        // Samples per column, kept fractional so rounding does not add up: 2.5 s is 110250
        // samples, 110.25 per column, so column 0 covers samples 0 to 109 and column 3 covers 330
        // to 440.
        const double perColumn = span * kSampleRate / kWave;
        cairo_set_source_rgb(cr, 1.0, 0.478, 0.271);  // primary
        for (int x = 0; x < kWave; ++x) {
            const auto from = static_cast<size_t>(x * perColumn);
            const auto to = std::min(s.samples.size(), static_cast<size_t>((x + 1) * perColumn));
            // A short effect ends here. Stopping also keeps minmax_element from an empty range,
            // whose result must not be dereferenced.
            if (from >= to) break;
            const auto [lo, hi] = std::minmax_element(s.samples.begin() + static_cast<long>(from),
                                                      s.samples.begin() + static_cast<long>(to));
            // Y grows downward, so the highest sample sets the top edge. Full scale reaches 25
            // pixels from the middle.
            cairo_rectangle(cr, kLabel + x, mid - *hi * (kRow / 2 - 3), 1,
                            std::max(1.0, double(*hi - *lo) * (kRow / 2 - 3)));
        }
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    writePng(sheet, path);
    cairo_surface_destroy(sheet);
}

}  // namespace assets::data
