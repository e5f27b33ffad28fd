/*
 * Reads and checks the list of photographs and turns a listed one into an opaque square of a given
 * size. readPhotoList rejects the whole list at the first bad row, and photosOf picks one category
 * from the result. loadPhoto takes the bytes from a file or a resource bundle, chooses the decoder
 * by signature, flattens the picture on black, then crops and scales it. The crop comes from the
 * row, or from squareAround, which reads the flattened pixels and so has to run after that step.
 * Helpers throw short reasons, and loadPhoto adds which picture and package they concern.
 */
#include "assets/art/Photos.h"

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "assets/common/AssetIO.h"
#include "assets/common/QtResources.h"

namespace assets {

namespace {

constexpr size_t kMaxField = 512;
// readWhole allows four times this, so a single picture or a whole bundle may take up to 256 MiB.
constexpr size_t kMaxSourceBytes = 64u << 20;
constexpr int kMaxSide = 8192;

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        // For the last column the length is npos, which makes substr take the rest of the line.
        // Empty columns are kept, so a row with 8 tabs has 9 columns whatever they hold.
        out.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

// The whole name has to match, version included: "CC-BY-NC-4.0" and a bare "CC-BY" are both
// refused.
bool freeLicence(const std::string& l) {
    static const std::set<std::string> kinds = {"Public Domain", "CC0-1.0",     "CC-BY-2.0",
                                                "CC-BY-3.0",     "CC-BY-4.0",   "CC-BY-SA-2.0",
                                                "CC-BY-SA-3.0",  "CC-BY-SA-4.0"};
    return kinds.count(l) > 0;
}

std::string readWhole(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw, so a missing file is reported with the short reason that
    // loadPhoto wraps.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("missing");
    if (size > kMaxSourceBytes * 4) throw std::runtime_error("too large");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Also fails when the file has become shorter since its size was taken, instead of returning
    // zeros at the end.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        throw std::runtime_error("unreadable");
    return bytes;
}

// The file's bytes, out of its bundle when it names one.
std::string sourceBytes(const std::string& file) {
    const size_t split = file.find(".rcc:");
    if (split == std::string::npos) return readWhole(file);
    // For "a.rcc:/b/c.webp", split is 1: adding 4 keeps "a.rcc" as the bundle's path, and adding 5
    // skips the colon to leave "/b/c.webp". The bundle is read again on each call.
    const std::string bundle = readWhole(file.substr(0, split + 4));
    return qtResourceFile(bundle, file.substr(split + 5));
}

cairo_surface_t* decodeWebp(const std::string& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int w = 0, h = 0;
    // The header is checked before the surface is allocated, which bounds it at 8192 x 8192 pixels
    // of 4 bytes, or 256 MiB.
    if (!WebPGetInfo(data, bytes.size(), &w, &h) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide)
        throw std::runtime_error("not a readable WebP picture");
    cairo_surface_t* s = newSurface(w, h);
    cairo_surface_flush(s);
    // Premultiplied BGRA is cairo's ARGB32 on a little-endian machine.
    if (!WebPDecodeBGRAInto(data, bytes.size(), cairo_image_surface_get_data(s),
                            static_cast<size_t>(cairo_image_surface_get_stride(s)) * h,
                            cairo_image_surface_get_stride(s))) {
        cairo_surface_destroy(s);
        throw std::runtime_error("damaged WebP picture");
    }
    // WebPDecodeBGRAInto gives straight alpha: premultiply for cairo.
    uint8_t* px = cairo_image_surface_get_data(s);
    // Rows are stepped by stride, not by w * 4, because cairo may pad them.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + y * stride + x * 4;
            if (p[3] == 255) continue;
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100. The alpha byte is left alone.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
        }
    // The pixels were changed behind cairo's back, so it has to drop whatever it cached of them.
    cairo_surface_mark_dirty(s);
    return s;
}

// A read position over a borrowed string, which has to outlive the decoding.
struct PngReader {
    const std::string* bytes;
    size_t at = 0;
};

cairo_status_t readPngChunk(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // cairo wants exactly length bytes, so a file that ends early is an error rather than a
    // partial read.
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->bytes->data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(const std::string& bytes) {
    PngReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPngChunk, &reader);
    // cairo reports failure through an error surface, not a null pointer, so the status is tested
    // first; the error surface is released like a normal one.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0 ||
        cairo_image_surface_get_width(s) > kMaxSide ||
        cairo_image_surface_get_height(s) > kMaxSide) {
        cairo_surface_destroy(s);
        throw std::runtime_error("not a readable PNG picture");
    }
    return s;
}

// A copy on black (premultiplied colour with full alpha is exactly that).
cairo_surface_t* opaqueArgb(cairo_surface_t* source) {
    // Returns a new surface of the same size; the source stays with the caller.
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    cairo_surface_t* s = newSurface(w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

}  // namespace

std::vector<Photo> readPhotoList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the picture list " + path);
    std::vector<Photo> out;
    std::map<std::string, std::set<int>> seen;
    std::string line;
    bool header = true;
    // number also counts blank and comment lines, so the position in an error message matches the
    // line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
        };
        if (line.empty() || line[0] == '#') continue;
        const auto f = splitTabs(line);
        if (f.size() != 9) fail("expected 9 tab-separated columns");
        // The first line that is neither blank nor a comment holds the column titles. It is
        // dropped, but it must have 9 columns too.
        if (header) {
            header = false;
            continue;
        }
        for (const auto& field : f)
            if (field.size() > kMaxField) fail("a field is too long");
        Photo p;
        p.category = f[0];
        try {
            size_t used = 0;
            // stoi stops quietly at the first non-digit, so "12x" would pass as 12; comparing the
            // used length with the field's catches that. The throw below lands in the catch, which
            // reports it like other bad numbers.
            p.index = std::stoi(f[1], &used);
            if (used != f[1].size()) throw std::invalid_argument("index");
        } catch (const std::exception&) {
            fail("bad index");
        }
        p.file = f[2];
        p.package = f[3];
        p.title = f[4];
        p.author = f[5];
        p.licence = f[6];
        p.source = f[7];
        if (p.category.empty() || p.file.empty() || p.package.empty() || p.title.empty() ||
            p.author.empty() || p.source.empty())
            fail("an empty column");
        // insert reports false for an index the category already has. The same index in two
        // categories is fine.
        if (p.index < 1 || !seen[p.category].insert(p.index).second) fail("bad or repeated index");
        if (!freeLicence(p.licence)) fail("licence '" + p.licence + "' may not be shipped");
        if (f[8].rfind("centre ", 0) == 0) {
            // Skips the 7 characters of "centre ". Text that is not a number reads as 0, which the
            // range test refuses.
            p.centre = std::atof(f[8].c_str() + 7);
            if (!(p.centre > 0.2 && p.centre <= 1)) fail("centre fraction out of range");
        } else if (f[8].rfind("shift ", 0) == 0) {
            // 0 keeps the left or top end of the long side, 1 the right or bottom end.
            p.shift = std::atof(f[8].c_str() + 6);
            if (!(p.shift >= 0 && p.shift <= 1)) fail("shift out of range");
        } else if (f[8] != "auto") {
            fail("crop must be auto, centre F or shift F");
        }
        out.push_back(std::move(p));
    }
    // The indices are distinct and at least 1, so their count equals the largest one exactly when
    // they run from 1 without a gap: 1, 2, 4 has 3 entries but ends in 4.
    for (const auto& [category, indices] : seen)
        if (static_cast<int>(indices.size()) != *indices.rbegin())
            throw std::runtime_error(path + ": the indices of " + category + " have gaps");
    return out;
}

std::vector<Photo> photosOf(const std::vector<Photo>& list, const std::string& category) {
    std::vector<Photo> out;
    for (const auto& p : list)
        if (p.category == category) out.push_back(p);
    // Rows may stand in any order in the list; callers get them by index.
    std::sort(out.begin(), out.end(),
              [](const Photo& a, const Photo& b) { return a.index < b.index; });
    return out;
}

// Returns where the largest square should start along the long side, in pixels. It scores cells by
// how much they stand out, centres the square on the weight of those scores, then searches nearby
// for edges that cut through less.
int squareAround(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const bool wide = w >= h;
    const int longSide = wide ? w : h, side = wide ? h : w;
    if (longSide == side) return 0;
    cairo_surface_flush(surface);
    const uint8_t* px = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);

    // A coarse grid of cells (about 8 px) keeps this quick and ignores grain and noise.
    const int cell = std::max(1, std::min(w, h) / 96);
    // A 1200 x 800 photo has cells of 8 pixels and a grid of 150 x 100. Pixels left over at the
    // right and bottom, less than one cell, are ignored.
    const int gw = w / cell, gh = h / cell;
    std::vector<float> r(static_cast<size_t>(gw) * gh), g(r.size()), b(r.size());
    double mean[3] = {0, 0, 0};
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            double sum[3] = {0, 0, 0};
            for (int y = gy * cell; y < (gy + 1) * cell; ++y)
                for (int x = gx * cell; x < (gx + 1) * cell; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += px[y * stride + x * 4 + c];
            const size_t k = static_cast<size_t>(gy) * gw + gx;
            const double n = static_cast<double>(cell) * cell;
            // The bytes lie in the order B, G, R in memory, hence sum[0] goes to blue.
            b[k] = static_cast<float>(sum[0] / n);
            g[k] = static_cast<float>(sum[1] / n);
            r[k] = static_cast<float>(sum[2] / n);
            mean[0] += b[k];
            mean[1] += g[k];
            mean[2] += r[k];
        }
    for (double& m : mean)
        m /= static_cast<double>(r.size());
    // The outermost cells keep 0, because the contrast needs a neighbour on both sides.
    std::vector<float> saliency(r.size(), 0);
    for (int gy = 1; gy + 1 < gh; ++gy)
        for (int gx = 1; gx + 1 < gw; ++gx) {
            const size_t k = static_cast<size_t>(gy) * gw + gx;
            auto lum = [&](size_t i) { return 0.3f * r[i] + 0.59f * g[i] + 0.11f * b[i]; };
            const float dx = lum(k + 1) - lum(k - 1), dy = lum(k + gw) - lum(k - gw);
            const float contrast = std::sqrt(dx * dx + dy * dy);
            // Cells whose colour is far from the picture's average count too, at half the strength
            // of contrast, so an evenly coloured subject still registers.
            const float distance = std::sqrt(static_cast<float>(
                (b[k] - mean[0]) * (b[k] - mean[0]) + (g[k] - mean[1]) * (g[k] - mean[1]) +
                (r[k] - mean[2]) * (r[k] - mean[2])));
            saliency[k] = contrast + 0.5f * distance;
        }
    // nth_element reorders its input, so it works on a copy; it finds the median without a full
    // sort.
    std::vector<float> sorted = saliency;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    const float median = sorted[sorted.size() / 2];
    // The weight of each line of cells across the long side.
    const int lines = wide ? gw : gh;
    std::vector<double> profile(static_cast<size_t>(lines), 0);
    double total = 0, moment = 0;
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            // Taking off the median silences at least half of the cells as background. Squaring
            // then favours strong ones: an excess of 20 weighs four times as much as 10.
            const float s = saliency[static_cast<size_t>(gy) * gw + gx] - median;
            if (s <= 0) continue;
            const double weight = static_cast<double>(s) * s;
            const int line = wide ? gx : gy;
            profile[static_cast<size_t>(line)] += weight;
            total += weight;
            moment += weight * (line + 0.5) * cell;
        }
    const double centre = total > 0 ? moment / total : longSide / 2.0;
    const int maxStart = longSide - side;
    // With a side of 800 on 1200 and the weight centred at 900, the start would be 500 and is held
    // at 400, the last one that fits.
    const int centred = std::clamp(static_cast<int>(std::lround(centre - side / 2.0)), 0, maxStart);
    // A flat picture has no weight to compare, so the middle square stands.
    if (total <= 0) return centred;
    // Near the centred square, the edges go where they cut the least of the subject: a
    // subject wider than the square loses its quiet end rather than its head.
    auto cut = [&](int start) {
        double sum = 0;
        for (int edge : {start, start + side - 1})
            for (int d = -1; d <= 1; ++d) {
                // Each edge is charged for its own line and the two beside it, six lines in all;
                // clamping keeps them inside the profile at the picture's border.
                const int line = std::clamp(edge / cell + d, 0, lines - 1);
                sum += profile[static_cast<size_t>(line)];
            }
        return sum;
    };
    // Moving by the full reach costs as much as six average lines, the number that cut sums, so a
    // shift has to save more than it costs. For a side of 800 the reach is 133 pixels.
    const double meanLine = total / lines;
    const int reach = side / 6;
    int best = centred;
    double bestCost = cut(centred);
    for (int start = std::max(0, centred - reach); start <= std::min(maxStart, centred + reach);
         start += cell) {
        const double cost = cut(start) + meanLine * 6.0 * std::abs(start - centred) / reach;
        // Strictly less, so a tie keeps the earlier choice, beginning with the centred square.
        if (cost < bestCost) {
            bestCost = cost;
            best = start;
        }
    }
    return best;
}

cairo_surface_t* loadPhoto(const Photo& photo, int size) {
    cairo_surface_t* decoded = nullptr;
    try {
        const std::string bytes = sourceBytes(photo.file);
        // The contents decide, not the file name: a WebP file has "RIFF" at byte 0 and "WEBP" at
        // byte 8, with a length between them.
        if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 &&
            bytes.compare(8, 4, "WEBP") == 0)
            decoded = decodeWebp(bytes);
        else if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
            decoded = decodePng(bytes);
        else
            throw std::runtime_error("neither WebP nor PNG");
    } catch (const std::exception& e) {
        throw std::runtime_error("picture " + photo.category + "/" + std::to_string(photo.index) +
                                 ": " + photo.file + ": " + e.what() + " (from the package " +
                                 photo.package + "; scripts/setup installs it)");
    }
    cairo_surface_t* flat = opaqueArgb(decoded);
    cairo_surface_destroy(decoded);
    const int w = cairo_image_surface_get_width(flat), h = cairo_image_surface_get_height(flat);
    double x = 0, y = 0, side = std::min(w, h);
    // A centre fraction wins over a shift, and without either the square is found automatically.
    // Centre 0.8 on 1200 x 800 gives a side of 640 at x 280, y 80.
    if (photo.centre > 0) {
        side *= photo.centre;
        x = (w - side) / 2;
        y = (h - side) / 2;
    } else if (photo.shift >= 0) {
        (w >= h ? x : y) = std::round(photo.shift * std::abs(w - h));
    } else {
        (w >= h ? x : y) = squareAround(flat);
    }
    cairo_surface_t* out = newSurface(size, size);
    cairo_t* cr = cairo_create(out);
    // Scaling is set before the translation, so x and y count in pixels of the photo rather than
    // of the output.
    cairo_scale(cr, size / side, size / side);
    cairo_translate(cr, -x, -y);
    cairo_set_source_surface(cr, flat, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels where the filter reads past the photo; otherwise a crop that
    // touches the border would blend with transparency there.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(flat);
    return out;
}

}  // namespace assets
