/*
 * Paints the board textures with cairo and writes each one as WebP at several sizes, plus a square
 * thumbnail. writeBackgrounds turns the work into a job list for parallelFor; a job makes its own
 * surface and calls drawBackground, which seeds a random generator from the background number and
 * picks one texture routine. The routines work in design units and leave scaling to the cairo
 * matrix, so a number gives the same picture at every density. Full images are painted once at the
 * tallest profile's height and the other profiles are cut from the middle. The thumbs table is the
 * one thing jobs write in common, and the contact sheet reads it after they are done.
 */
#include "assets/art/Backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/art/ContactSheet.h"
#include "assets/art/OpaqueWebp.h"
#include "assets/art/PictureKit.h"
#include "assets/common/ParallelFor.h"

namespace assets {

namespace {

using pic::hex;
using pic::Rgb;
using pic::Rng;

// Factor between the screen and the background: 640 design units of width become 960, and a height
// of 1136 becomes 1704.
constexpr double kScaleUp = 1.5;
// For the full-size images; the thumbnails pass their own quality 88 and method 4.
constexpr float kQuality = 82;
constexpr int kMethod = 2;  // the big files dominate the package build; method 2 keeps them quick
constexpr int kThumb = 300;

// Each texture draws into the design-unit rectangle w x h (already scaled to pixels by the
// caller). Structure is in design units, so every density shows the same texture.
struct Canvas {
    cairo_t* cr;
    double w, h;
};

// cairo_paint covers the whole surface whatever the matrix is, so this works for the thumbnail
// too, where the canvas reaches beyond the surface.
void fill(const Canvas& c, Rgb colour) {
    pic::setColor(c.cr, colour);
    cairo_paint(c.cr);
}

void gradient(const Canvas& c, Rgb top, Rgb bottom) {
    pic::verticalGradient(c.cr, 0, 0, c.w, c.h, {{0, top}, {1, bottom}});
}

// Short thin strokes in random directions: felt, paper and linen fibres.
void fibres(const Canvas& c, Rng& rng, int perMillion, Rgb light, Rgb dark, double len,
            double width, double alpha) {
    // The count follows the design area, not the pixels, so it is equal at every density. A 960 x
    // 1704 canvas has 1.63584 million square units, and felt's 9000 per million gives 14722
    // strokes.
    const int count = static_cast<int>(c.w * c.h / 1e6 * perMillion);
    cairo_set_line_width(c.cr, width);
    cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        // Half a turn of angle is enough: a stroke looks the same from either end.
        const double x = rng.uniform(0, c.w), y = rng.uniform(0, c.h), a = rng.uniform(0, M_PI);
        const double l = len * rng.uniform(0.5, 1.5);
        pic::setColor(c.cr, rng.chance(0.5) ? light : dark, alpha * rng.uniform(0.4, 1));
        cairo_move_to(c.cr, x, y);
        // The jitter of up to 2 units on the first control point bends the stroke near its start.
        // The second control point and the end stay on the straight line at angle a.
        cairo_rel_curve_to(c.cr, l * 0.3 * std::cos(a), l * 0.3 * std::sin(a) + rng.uniform(-2, 2),
                           l * 0.7 * std::cos(a), l * 0.7 * std::sin(a), l * std::cos(a),
                           l * std::sin(a));
        cairo_stroke(c.cr);
    }
}

void speckles(const Canvas& c, Rng& rng, int perMillion, Rgb light, Rgb dark, double r0, double r1,
              double alpha) {
    // Same area rule as for the fibres: cork asks for 14000 per million and gets 22901 dots on a
    // 960 x 1704 canvas.
    const int count = static_cast<int>(c.w * c.h / 1e6 * perMillion);
    for (int i = 0; i < count; ++i) {
        pic::setColor(c.cr, rng.chance(0.5) ? light : dark, alpha * rng.uniform(0.4, 1));
        pic::circlePath(c.cr, rng.uniform(0, c.w), rng.uniform(0, c.h), rng.uniform(r0, r1));
        cairo_fill(c.cr);
    }
}

// Soft large blotches of light and shade, so a texture is not perfectly even.
void clouds(const Canvas& c, Rng& rng, int count, Rgb light, Rgb dark, double alpha) {
    for (int i = 0; i < count; ++i) {
        // The radius is in design units and the number of blotches is fixed by the caller, not
        // derived from the area, so a larger canvas would look emptier unless count is raised.
        pic::glow(c.cr, rng.uniform(0, c.w), rng.uniform(0, c.h), rng.uniform(120, 320),
                  rng.chance(0.5) ? light : dark, alpha);
    }
}

void vignette(const Canvas& c, double alpha) {
    // The shade starts at 0.35 of the width and would reach full alpha at 0.6 of the diagonal,
    // beyond the corners, which lie at 0.5. On 960 x 1704 that is 336 to about 1173 units with
    // corners at 978, so a corner gets about 77% of alpha.
    cairo_pattern_t* p = cairo_pattern_create_radial(c.w / 2, c.h / 2, c.w * 0.35, c.w / 2, c.h / 2,
                                                     std::hypot(c.w, c.h) * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.239, 0.208, 0.318, alpha);
    cairo_set_source(c.cr, p);
    cairo_paint(c.cr);
    // The context took its own reference in cairo_set_source, so this drops ours without pulling
    // the pattern away from it.
    cairo_pattern_destroy(p);
}

// The loop below knows just horizontal planks stacked downwards; vertical ones come from turning
// the coordinate system and swapping the two lengths.
void wood(const Canvas& c, Rng& rng, Rgb base, bool vertical) {
    fill(c, base);
    const double plank = 120;
    const double across = vertical ? c.w : c.h, along = vertical ? c.h : c.w;
    cairo_save(c.cr);
    if (vertical) {
        // After a quarter turn x runs down the page and y runs to the left, so the origin must
        // first move to the top right corner. A point (x, y) then lands at (w - y, x), inside the
        // canvas.
        cairo_translate(c.cr, c.w, 0);
        cairo_rotate(c.cr, M_PI / 2);
    }
    // The last plank may run over the edge: 1704 units across take 15 planks, which is 1800.
    // Planks are painted in order, so the fill of the next one covers grain that strays past the
    // lower edge of this one.
    for (double p = 0; p < across; p += plank) {
        const Rgb tone =
            pic::mix(base, rng.chance(0.5) ? pic::lighten(base, 0.3) : pic::darken(base, 0.25),
                     rng.uniform(0, 0.6));
        pic::setColor(c.cr, tone);
        cairo_rectangle(c.cr, 0, p, along, plank);
        cairo_fill(c.cr);
        // Grain: long wavy lines along the plank.
        cairo_set_line_width(c.cr, 1.4);
        for (int g = 0; g < 22; ++g) {
            const double y = p + rng.uniform(4, plank - 4), amp = rng.uniform(1, 5);
            // These frequencies give waves about 520 to 1570 units long, so straight pieces of 24
            // units look smooth. The phase spans a full turn, which keeps neighbouring lines from
            // waving in step.
            const double freq = rng.uniform(0.004, 0.012), ph = rng.uniform(0, 6.3);
            pic::setColor(c.cr, rng.chance(0.6) ? pic::darken(tone, 0.25) : pic::lighten(tone, 0.2),
                          rng.uniform(0.2, 0.45));
            // The line ends at the last multiple of 24 within the plank. Both 960 and 1704 are
            // such multiples, so the grain reaches the far edge; another length could leave a gap
            // of up to 24 units.
            cairo_move_to(c.cr, 0, y);
            for (double x = 0; x <= along; x += 24)
                cairo_line_to(c.cr, x, y + amp * std::sin(x * freq + ph));
            cairo_stroke(c.cr);
        }
        for (int k = 0; k < 2; ++k) {  // knots
            const double x = rng.uniform(0, along), y = p + rng.uniform(25, plank - 25);
            // From the outside in, 28 by 12 down to 7 by 3, with the outermost ring darkest.
            for (int ring = 4; ring >= 1; --ring) {
                pic::setColor(c.cr, pic::darken(tone, 0.1 * ring), 0.35);
                pic::ellipsePath(c.cr, x, y, 7.0 * ring, 3.0 * ring, 0);
                cairo_set_line_width(c.cr, 1.5);
                cairo_stroke(c.cr);
            }
        }
        // Drawn after the grain and knots so it lies over them, along the upper edge of this
        // plank.
        pic::setColor(c.cr, pic::darken(base, 0.55), 0.7);  // seam
        cairo_rectangle(c.cr, 0, p, along, 2.5);
        cairo_fill(c.cr);
    }
    cairo_restore(c.cr);
}

// The order is the layering: fibres lie over the blotches, and the vignette comes last so that it
// shades them too. Reordering the calls that take rng also changes the picture, because they draw
// from one sequence.
void felt(const Canvas& c, Rng& rng, Rgb base) {
    fill(c, base);
    clouds(c, rng, 14, pic::lighten(base, 0.2), pic::darken(base, 0.2), 0.25);
    fibres(c, rng, 9000, pic::lighten(base, 0.25), pic::darken(base, 0.25), 6, 0.7, 0.5);
    vignette(c, 0.35);
}

void linen(const Canvas& c, Rng& rng, Rgb base) {
    fill(c, base);
    cairo_set_line_width(c.cr, 1.2);
    // Threads 1.2 wide at a pitch of 3.2 leave 2 units of the base showing between them. They are
    // translucent, so the crossings with the second set build up into a weave.
    for (double x = 0; x < c.w; x += 3.2) {
        pic::setColor(c.cr, rng.chance(0.5) ? pic::darken(base, 0.12) : pic::lighten(base, 0.15),
                      rng.uniform(0.2, 0.5));
        cairo_move_to(c.cr, x, 0);
        cairo_line_to(c.cr, x, c.h);
        cairo_stroke(c.cr);
    }
    for (double y = 0; y < c.h; y += 3.2) {
        pic::setColor(c.cr, rng.chance(0.5) ? pic::darken(base, 0.12) : pic::lighten(base, 0.15),
                      rng.uniform(0.2, 0.5));
        cairo_move_to(c.cr, 0, y);
        cairo_line_to(c.cr, c.w, y);
        cairo_stroke(c.cr);
    }
    fibres(c, rng, 1500, pic::lighten(base, 0.3), pic::darken(base, 0.3), 10, 0.8, 0.4);
    vignette(c, 0.25);
}

void paper(const Canvas& c, Rng& rng, Rgb base) {
    fill(c, base);
    clouds(c, rng, 20, pic::lighten(base, 0.5), pic::darken(base, 0.12), 0.3);
    fibres(c, rng, 2500, pic::lighten(base, 0.6), pic::darken(base, 0.2), 12, 0.6, 0.35);
    // Both speckle colours are darker than the base, so the random choice varies how dark a speck
    // is, not whether it is light or dark.
    speckles(c, rng, 800, pic::darken(base, 0.3), pic::darken(base, 0.5), 0.5, 1.3, 0.4);
    vignette(c, 0.2);
}

void bokehGradient(const Canvas& c, Rng& rng, Rgb top, Rgb bottom) {
    gradient(c, top, bottom);
    for (int i = 0; i < 60; ++i) {
        pic::glow(c.cr, rng.uniform(0, c.w), rng.uniform(0, c.h), rng.uniform(30, 110),
                  hex(0xFFF8EE), rng.uniform(0.08, 0.2));
    }
    speckles(c, rng, 600, hex(0xFFFFFF), pic::lighten(bottom, 0.3), 0.6, 1.6, 0.35);
}

void sky(const Canvas& c, Rng& rng) {
    gradient(c, hex(0x8ED1FC), hex(0xE6F6FF));
    for (int i = 0; i < 28; ++i) {
        const double x = rng.uniform(0, c.w), y = rng.uniform(0, c.h);
        // Six overlapping glows make one cloud. They scatter up to 90 units sideways but 25 up or
        // down, which gives it a wide, flat shape.
        for (int k = 0; k < 6; ++k) {
            pic::glow(c.cr, x + rng.uniform(-90, 90), y + rng.uniform(-25, 25), rng.uniform(40, 80),
                      hex(0xFFFFFF), 0.45);
        }
    }
}

void cork(const Canvas& c, Rng& rng) {
    fill(c, hex(0xC99A6B));
    clouds(c, rng, 16, hex(0xDDB487), hex(0xA8774B), 0.3);
    speckles(c, rng, 14000, hex(0xE3C29A), hex(0x7D5535), 0.5, 2.2, 0.55);
    vignette(c, 0.3);
}

void slate(const Canvas& c, Rng& rng) {
    fill(c, hex(0x3F4A4E));
    clouds(c, rng, 24, hex(0x56636A), hex(0x2D3538), 0.4);
    // Strokes here are 20 to 60 units long, far longer than in the other textures, and faint.
    fibres(c, rng, 1200, hex(0x7A8A90), hex(0x252C2F), 40, 0.6, 0.25);
    vignette(c, 0.35);
}

void drawBackground(int number, cairo_t* cr, double w, double h) {
    // The seed depends on the number alone, so the thumbnail and every density show the same
    // texture. One more or one less draw from rng in a routine shifts everything it draws
    // afterwards.
    Rng rng(0xB00 + static_cast<uint64_t>(number));
    const Canvas c{cr, w, h};
    switch (number) {
        case 1:
            wood(c, rng, hex(0xC8935F), false);
            break;
        case 2:
            felt(c, rng, hex(0x2F7D5B));
            break;
        case 3:
            linen(c, rng, hex(0xE8DCC8));
            break;
        case 4:
            bokehGradient(c, rng, hex(0xFFB88C), hex(0xFF7A9A));
            break;
        case 5:
            paper(c, rng, hex(0xF6EBD9));
            break;
        case 6:
            felt(c, rng, hex(0x1F9E93));
            break;
        case 7:
            wood(c, rng, hex(0x6E4630), true);
            break;
        case 8:
            linen(c, rng, hex(0x4F6D8F));
            break;
        case 9:
            sky(c, rng);
            break;
        case 10:
            cork(c, rng);
            break;
        // Number 11 lands here, and so would a higher one: raising kBackgroundCount without a new
        // case repeats the slate colours with another seed.
        default:
            slate(c, rng);
            break;
    }
    // Works on the target surface, not through the context, so the design-unit matrix does not
    // apply to it. It must follow the drawing, which would otherwise cover the grain.
    pic::addGrain(cairo_get_target(cr), static_cast<uint64_t>(number), 2);
}

std::string two(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// A view onto the centre of a taller surface (sharing its pixels), for the shorter profiles.
cairo_surface_t* centreCrop(cairo_surface_t* full, int height) {
    const int fullH = cairo_image_surface_get_height(full);
    const int stride = cairo_image_surface_get_stride(full);
    // At scale 1 a 1704-pixel surface cut to 1440 starts at row 132. The height must not exceed
    // that of the full surface, or the offset turns negative.
    const int top = (fullH - height) / 2;
    // cairo neither copies nor owns these pixels, so the view has to be destroyed before the full
    // surface. Keeping the full surface's stride makes the rows line up.
    return cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(full) + static_cast<size_t>(top) * stride, CAIRO_FORMAT_RGB24,
        cairo_image_surface_get_width(full), height, stride);
}

}  // namespace

const std::vector<ScreenProfile>& screenProfiles() {
    // Built once on first use; C++ makes that initialisation thread-safe, and the worker threads
    // share the table read-only.
    static const std::vector<ScreenProfile> table = {
        {"iphone5", 1136}, {"android", 1048}, {"iphone", 960}, {"ipad", 854}};
    return table;
}

int backgroundDesignWidth() {
    return static_cast<int>(640 * kScaleUp);
}
int backgroundDesignHeight(const ScreenProfile& p) {
    // 1136, 1048, 960 and 854 become 1704, 1572, 1440 and 1281.
    return static_cast<int>(std::lround(p.designHeight * kScaleUp));
}

void writeBackgrounds(const std::string& root, const std::vector<Density>& densities,
                      const std::string& contactDir, int threads) {
    struct Job {
        int number;
        const Density* density;  // null: the thumbnail
    };
    // Jobs hold pointers into the caller's densities, so that vector must not change until the
    // jobs are done.
    std::vector<Job> jobs;
    for (int n = 1; n <= kBackgroundCount; ++n) {
        for (const auto& d : densities)
            jobs.push_back({n, &d});
        jobs.push_back({n, nullptr});
    }
    // Biggest first, so the pool does not end waiting on one large image.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        // Thumbnails count as scale 0 and go last; the stable sort keeps equal scales in the order
        // of their numbers.
        return (a.density ? a.density->scale : 0) > (b.density ? b.density->scale : 0);
    });
    // Searched for rather than taken from the first row, so the table can be reordered: centreCrop
    // needs the painted surface to be at least as tall as every profile.
    const int tallest = std::max_element(screenProfiles().begin(), screenProfiles().end(),
                                         [](const ScreenProfile& a, const ScreenProfile& b) {
                                             return a.designHeight < b.designHeight;
                                         })
                            ->designHeight;
    const double designW = backgroundDesignWidth();
    const double designH = std::lround(tallest * kScaleUp);
    // Sized before the jobs start, so each thumbnail job can write its own slot without a lock.
    // Slot 0 stays null because numbers begin at 1.
    std::vector<cairo_surface_t*> thumbs(kBackgroundCount + 1, nullptr);

    parallelFor(
        jobs.size(),
        [&](size_t j) {
            const Job& job = jobs[j];
            if (!job.density) {
                // The thumbnail is the middle of the design, 640 units wide, shown in 300 pixels.
                cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumb, kThumb);
                cairo_t* cr = cairo_create(s);
                const double k = kThumb / 640.0;
                cairo_scale(cr, k, k);
                // The scale is already set, so this shift is in design units: 160 to the left and
                // 532 up for a 960 x 1704 design.
                cairo_translate(cr, -(designW - 640) / 2, -(designH - 640) / 2);
                drawBackground(job.number, cr, designW, designH);
                cairo_destroy(cr);
                writeOpaqueWebp(s, root + "/bg/thumbnails/bg" + two(job.number) + ".webp", 88, 4);
                // Kept alive for the contact sheet; the loop at the end of the function frees it.
                thumbs[static_cast<size_t>(job.number)] = s;
                return;
            }
            // Drawn once at the tallest profile's size; the others are its centre.
            const double scale = job.density->scale;
            const int pw = static_cast<int>(std::lround(designW * scale));
            const int ph = static_cast<int>(std::lround(designH * scale));
            cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
            cairo_t* cr = cairo_create(full);
            // The factors come from the rounded pixel sizes rather than from scale, so the design
            // fills the surface exactly to its last row and column.
            cairo_scale(cr, static_cast<double>(pw) / designW, static_cast<double>(ph) / designH);
            drawBackground(job.number, cr, designW, designH);
            cairo_destroy(cr);
            // centreCrop reads the pixels directly, so pending drawing has to reach memory first.
            cairo_surface_flush(full);
            for (const auto& profile : screenProfiles()) {
                // Rounded the same way as ph, so the tallest profile gets the full height and a
                // crop offset of 0.
                const int h =
                    static_cast<int>(std::lround(backgroundDesignHeight(profile) * scale));
                cairo_surface_t* view = centreCrop(full, h);
                writeOpaqueWebp(view,
                                root + "/" + job.density->dir + "/bg/" + profile.dir + "/bg" +
                                    two(job.number) + ".webp",
                                kQuality, kMethod);
                // Goes before the full surface, whose memory it points into.
                cairo_surface_destroy(view);
            }
            cairo_surface_destroy(full);
        },
        static_cast<unsigned>(std::max(1, threads)));

    if (!contactDir.empty()) {
        std::vector<ContactItem> items;
        for (int n = 1; n <= kBackgroundCount; ++n)
            items.push_back({thumbs[static_cast<size_t>(n)], "bg" + two(n)});
        // Cells of 300 pixels show the thumbnails at their own size.
        writeContactSheet(contactDir + "/art-backgrounds.png", items, 4, 300);
    }
    for (auto* t : thumbs)
        if (t) cairo_surface_destroy(t);
}

}  // namespace assets
