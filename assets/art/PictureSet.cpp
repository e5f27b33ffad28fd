/*
 * Turns the packaged categories into image files in two stages. The first stage runs on the
 * calling thread: it checks photo counts, writes the credits and builds a flat job list. The
 * second renders the jobs in parallel, each one loading a photo or drawing a seeded picture,
 * scaling it down and encoding it. The thumbnails stay in a shared array, one slot per job, until
 * the optional contact sheets have used them. The fixed images are drawn separately, with path
 * helpers that leave filling and stroking to their caller.
 */
#include "assets/art/PictureSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "assets/art/ContactSheet.h"
#include "assets/art/Credits.h"
#include "assets/art/OpaqueWebp.h"
#include "assets/common/AssetIO.h"
#include "assets/common/ParallelFor.h"
#include "game/play/PieceShape.h"

namespace assets {

namespace {

constexpr float kPictureQuality = 90;
constexpr int kWebpMethod = 4;

// Pads with zeros to at least three digits: 7 gives "007", while 1000 stays "1000" because the
// width is a minimum.
std::string three(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// Halves (or otherwise scales) a square picture with a box-like filter.
cairo_surface_t* scaledCopy(cairo_surface_t* source, int size) {
    cairo_surface_t* out = newSurface(size, size);
    cairo_t* cr = cairo_create(out);
    // Only the width sets the scale, so the source has to be square; 600 to 300 gives 0.5. The
    // caller owns the returned surface.
    const double s = static_cast<double>(size) / cairo_image_surface_get_width(source);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outward, so the filter does not blend the edges of the copy with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

void roundedSquare(cairo_t* cr, double size, double radius) {
    const double r = radius;
    // Starts without a current point, so no line is drawn from an earlier path to the first
    // corner. The straight sides need no calls, since cairo joins each arc to the end of the
    // previous one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, size - r, size - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, size - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// A jigsaw piece silhouette (knobs on two sides) centred in a square of `size`.
void pieceSilhouette(cairo_t* cr, double size, double bodyFraction) {
    // The outline the game cuts its pieces with.
    const EDGE e[4] = {EDGE_IN, EDGE_OUT, EDGE_OUT, EDGE_IN};
    const double body = size * bodyFraction;
    const auto pts = play::pieceOutline(e, float(body));
    const engine::Size frame = play::pieceFrameUnits(e);
    const double w = frame.width * body, h = frame.height * body;
    cairo_save(cr);
    cairo_translate(cr, (size - w) / 2, (size - h) / 2 + play::kKnobShare * body * 0.5);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (const auto& p : pts)
        cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    // The path is not part of the state that cairo_save keeps, so the outline survives this call
    // in its shifted place. The caller then fills or strokes it with the translation undone.
    cairo_restore(cr);
}

}  // namespace

// The multiplier is odd, so within one category two different indices never give the same seed.
// Changing this hash changes every drawn picture.
uint32_t pictureSeed(const std::string& categoryId, int index) {
    uint32_t h = 2166136261u;  // FNV-1a of the id, then the index
    for (unsigned char c : categoryId)
        h = (h ^ c) * 16777619u;
    return (h ^ static_cast<uint32_t>(index)) * 16777619u;
}

void writePictures(const std::string& root, const std::string& contactDir, int threads,
                   const std::vector<Photo>& photos) {
    struct Job {
        const PackagedCategory* category;
        int index;  // 0: the category's own thumbnail
        // Null for a drawn category. Otherwise it points into `listed`, which must therefore
        // outlive the jobs.
        const Photo* photo;
    };
    std::vector<Job> jobs;
    std::vector<std::vector<Photo>> listed;
    listed.reserve(packagedCategories().size());
    for (const auto& c : packagedCategories()) {
        listed.push_back(c.photos ? photosOf(photos, c.id) : std::vector<Photo>{});
        std::vector<Credit> credits;
        // The count must match exactly, so surplus photos stop the run too. This happens before
        // any picture is rendered, though credits of earlier categories may already be written.
        if (c.photos && static_cast<int>(listed.back().size()) != c.count)
            throw std::runtime_error(c.id + " needs " + std::to_string(c.count) +
                                     " photos in the picture list, has " +
                                     std::to_string(listed.back().size()));
        for (int i = 0; i <= c.count; ++i) {
            // Index 0 and index 1 both map to the first photo, index 2 to the second. A category
            // of 20 thus gets 21 jobs but 20 credits.
            const Photo* photo =
                c.photos ? &listed.back()[static_cast<size_t>(std::max(i, 1) - 1)] : nullptr;
            jobs.push_back({&c, i, photo});
            if (i > 0) credits.push_back(photo ? photoCredit(*photo) : drawnCredit(c.title, i));
        }
        writeFile(root + "/puzzles/" + c.id + "/credits.json", creditsDocument(c.id, credits));
    }
    std::vector<cairo_surface_t*> thumbs(jobs.size(), nullptr);

    // Each job writes only its own element of `thumbs`, so no lock is needed. A thread count of
    // zero or less becomes 1, which also keeps a negative value from turning huge in the unsigned
    // cast.
    parallelFor(
        jobs.size(),
        [&](size_t j) {
            const Job& job = jobs[j];
            const std::string dir = root + "/puzzles/" + job.category->id;
            cairo_surface_t* picture =
                job.photo ? loadPhoto(*job.photo, kPictureSize)
                          : drawPicture(job.category->style,
                                        pictureSeed(job.category->id, job.index), kPictureSize);
            cairo_surface_t* thumb = scaledCopy(picture, kThumbnailSize);
            if (job.index > 0) {
                writeOpaqueWebp(picture, dir + "/" + three(job.index) + ".webp", kPictureQuality,
                                kWebpMethod);
                writeOpaqueWebp(thumb, dir + "/thumbnails/" + three(job.index) + ".webp",
                                kPictureQuality, kWebpMethod);
            } else {
                writeOpaqueWebp(thumb, dir + "/thumbnails/" + job.category->id + ".webp",
                                kPictureQuality, kWebpMethod);
            }
            // The full-size picture is released inside the job, so only the thumbnails, with a
            // quarter of the pixels, pile up in memory.
            cairo_surface_destroy(picture);
            thumbs[j] = thumb;
        },
        static_cast<unsigned>(std::max(1, threads)));

    if (!contactDir.empty()) {
        for (const auto& c : packagedCategories()) {
            std::vector<ContactItem> items;
            for (size_t j = 0; j < jobs.size(); ++j) {
                // Matches by address, so packagedCategories() has to hand back the same objects as
                // when the jobs were built.
                if (jobs[j].category != &c) continue;
                items.push_back({thumbs[j], jobs[j].index == 0 ? c.id : three(jobs[j].index)});
            }
            writeContactSheet(contactDir + "/art-pictures-" + c.id + ".png", items, 6, 240);
        }
    }
    // The contact sheet items hold these same pointers, so the surfaces can only go after the last
    // sheet.
    for (auto* t : thumbs)
        cairo_surface_destroy(t);
}

void writePictureFrames(const std::string& root) {
    // Icon masks: opaque rounded squares filling the 300-pixel thumbnail; the small icon's
    // corners are a little rounder because it is shown smaller.
    const struct {
        const char* name;
        double radius;
    } masks[] = {{"mask/icon_mask.png", 48}, {"mask/icon_mask2.png", 40}};
    for (const auto& m : masks) {
        cairo_surface_t* s = newSurface(kThumbnailSize, kThumbnailSize);
        cairo_t* cr = cairo_create(s);
        roundedSquare(cr, kThumbnailSize, m.radius);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
        writePng(s, root + "/" + m.name);
        cairo_surface_destroy(s);
    }

    // Place-holder shown while a thumbnail loads: a calm panel with a faint piece on it.
    {
        cairo_surface_t* s = newSurface(kThumbnailSize, kThumbnailSize);
        cairo_t* cr = cairo_create(s);
        roundedSquare(cr, kThumbnailSize, 48);
        cairo_set_source_rgb(cr, 1.0, 0.973, 0.933);  // cloud
        cairo_fill(cr);
        // The preceding fill cleared the panel's path, so only the piece is tinted. Its body is
        // 0.42 * 300 = 126 pixels wide.
        pieceSilhouette(cr, kThumbnailSize, 0.42);
        cairo_set_source_rgba(cr, 0.239, 0.208, 0.318, 0.12);
        cairo_fill(cr);
        cairo_destroy(cr);
        writePng(s, root + "/puzzles/place_holder.png");
        cairo_surface_destroy(s);
    }

    // Missing picture: the scene gradient with a dashed, empty piece and a question mark.
    {
        cairo_surface_t* s = newSurface(kThumbnailSize, kThumbnailSize);
        cairo_t* cr = cairo_create(s);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kThumbnailSize);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.722, 0.549);  // #FFB88C
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.478, 0.604);  // #FF7A9A
        cairo_set_source(cr, g);
        // Covers the whole square, corners included, which suits the opaque WebP written at the
        // end.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        pieceSilhouette(cr, kThumbnailSize, 0.5);
        cairo_set_source_rgba(cr, 1.0, 0.973, 0.933, 0.35);
        // Keeps the path, so the dashed stroke below follows the same outline.
        cairo_fill_preserve(cr);
        const double dash[] = {14, 9};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 6);
        cairo_set_source_rgb(cr, 1.0, 0.973, 0.933);
        cairo_stroke(cr);
        // Dashes persist in the context; without this reset the question mark would be broken up
        // as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        // A question mark from strokes, so it needs no font.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 16);
        cairo_set_source_rgb(cr, 0.239, 0.208, 0.318);
        // Sweeps clockwise from 189 to 405 degrees, ending at the lower right near (170, 160),
        // from where the line runs to the stem's foot. The coordinates are fixed for a 300-pixel
        // square.
        cairo_arc(cr, 150, 140, 28, M_PI * 1.05, M_PI * 2.25);
        cairo_line_to(cr, 150, 185);
        cairo_stroke(cr);
        // The stroke cleared the path, so no line joins stem and dot. The round cap ends at 185 +
        // 8 = 193 and the dot begins at 215 - 9 = 206, leaving a gap of 13.
        cairo_arc(cr, 150, 215, 9, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        writeOpaqueWebp(s, root + "/puzzles/not_exist.webp", kPictureQuality, kWebpMethod);
        cairo_surface_destroy(s);
    }
}

}  // namespace assets
