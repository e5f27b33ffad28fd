#include "assets/art/PictureGen.h"

#include <cairo.h>

#include <cmath>

#include "assets/art/PictureStyles.h"

namespace assets {

cairo_surface_t* drawPicture(PictureStyle style, uint32_t seed, int size) {
    if (size <= 0) size = 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / pic::kUnits, size / pic::kUnits);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The style index joins the seed so that two categories drawn with the same seed differ.
    pic::Rng rng((static_cast<uint64_t>(style) << 32) | seed);
    cairo_save(cr);
    switch (style) {
        case PictureStyle::Landscape:
            pic::drawLandscape(cr, rng, seed);
            break;
        case PictureStyle::Mosaic:
            pic::drawMosaic(cr, rng);
            break;
        case PictureStyle::Flowers:
            pic::drawFlowers(cr, rng);
            break;
        case PictureStyle::Cityscape:
            pic::drawCityscape(cr, rng);
            break;
        case PictureStyle::Ocean:
            pic::drawOcean(cr, rng);
            break;
        case PictureStyle::Space:
            pic::drawSpace(cr, rng);
            break;
        case PictureStyle::Autumn:
            pic::drawAutumn(cr, rng, seed);
            break;
        case PictureStyle::Animals:
            pic::drawAnimals(cr, rng);
            break;
        case PictureStyle::Abstract:
            pic::drawAbstract(cr, rng);
            break;
        case PictureStyle::Sweets:
            pic::drawSweets(cr, rng);
            break;
    }
    cairo_restore(cr);
    // A faint watercolour mottle over everything: it keeps wide skies and slopes from repeating
    // themselves piece after piece.
    for (int i = 0; i < 90; ++i) {
        const bool light = rng.chance(0.5);
        pic::glow(cr, rng.uniform(0, pic::kUnits), rng.uniform(0, pic::kUnits), rng.uniform(35, 80),
                  light ? pic::hex(0xFFF8EE) : pic::hex(0x3D3551), light ? 0.16 : 0.12);
    }
    cairo_destroy(cr);
    // The decorative styles come in a colouring of their own per picture (consecutive seeds
    // land far apart on the colour wheel); the city keeps to the dusk colours, within a sixth of
    // the wheel; the natural ones vary their scene instead.
    const double turn = std::fmod(seed * 137.508, 360.0);
    if (style == PictureStyle::Mosaic || style == PictureStyle::Abstract ||
        style == PictureStyle::Sweets)
        pic::rotateHue(surface, turn);
    else if (style == PictureStyle::Cityscape)
        pic::rotateHue(surface, turn / 6 - 30);
    pic::stretchContrast(surface, 1.15);
    pic::addGrain(surface, rng.next(), 3);
    return surface;
}

}  // namespace assets
