/*
 * Turns the category source into the content tree of the server. readCatalogueSource checks every
 * entry, and the later functions rely on those checks instead of repeating them.
 * writeSampleContent then writes the JSON documents, checks the photo counts, writes the credits,
 * renders all pictures in parallel and finally packs them into one archive per category. The
 * parallel jobs share vectors that are sized beforehand, and each job writes only its own slot, so
 * they need no lock.
 */
#include "assets/data/SampleContent.h"

#include <cairo.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "assets/art/Categories.h"
#include "assets/common/AssetIO.h"
#include "assets/common/ParallelFor.h"
#include "assets/data/Languages.h"
#include "assets/data/ReadFile.h"

namespace assets::data {

namespace {

// Holds for drawn and photo categories alike, and also sets the columns of the contact sheet and
// the split of job numbers into category and picture.
constexpr int kPuzzlesPerCategory = 15;
constexpr int kWeeklyPuzzles = 20;
constexpr int kPictureSize = 600;
constexpr int kThumbnailSize = 300;
constexpr float kPictureQuality = 82;
constexpr float kThumbnailQuality = 80;
// DOS date of 2024-01-01 00:00 for every archive entry: fixed, and free of the time zone.
constexpr zip_uint16_t kZipDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kZipTime = 0;

// The values accepted for "style" in the source, apart from "Photos", which readCatalogueSource
// handles itself and which therefore has no entry here.
const std::map<std::string, PictureStyle> kStyles = {
    {"Landscape", PictureStyle::Landscape}, {"Mosaic", PictureStyle::Mosaic},
    {"Flowers", PictureStyle::Flowers},     {"Cityscape", PictureStyle::Cityscape},
    {"Ocean", PictureStyle::Ocean},         {"Space", PictureStyle::Space},
    {"Autumn", PictureStyle::Autumn},       {"Animals", PictureStyle::Animals},
    {"Abstract", PictureStyle::Abstract},   {"Sweets", PictureStyle::Sweets}};

// Ends in a slash, so callers append a file name directly. The same string serves as the address
// in the catalogue and as the folder under content/, which keeps the two in step.
std::string baseUrl(const std::string& id) {
    return "categories/" + id + "/";
}
std::string mirrorUrl(const std::string& id) {
    return "mirror/" + id + "/";
}

// Pads to three digits, so numbered(7, "webp") gives "007.webp" and the names sort in picture
// order.
std::string numbered(int i, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.%s", i, extension);
    return name;
}

// An id becomes a folder name, a file name and part of an address without any escaping, so
// slashes, dots and spaces are refused, as are empty ids and those over 64 characters.
bool validId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Expects a square source, since only its width sets the scale: 300 / 600 gives 0.5 for both axes.
// The caller owns the new surface and keeps the source.
SurfacePtr downscaled(cairo_surface_t* source, int size) {
    SurfacePtr out(newSurface(size, size), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(out.get());
    const double scale = static_cast<double>(size) / cairo_image_surface_get_width(source);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source surface and
    // before the paint.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

// Writes a stored (uncompressed: WebP is compressed already) archive with fixed entry times.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files) {
    makeDirs(std::filesystem::path(path).parent_path().string());
    int error = 0;
    // ZIP_TRUNCATE drops the entries of an archive left by an earlier run; otherwise adding the
    // same names again would fail.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path);
    // Throws, so it never returns to its caller. The archive is discarded first, which frees it
    // without writing anything to disk.
    auto fail = [&](const std::string& what) {
        zip_discard(archive);
        throw std::runtime_error(path + ": " + what);
    };
    // Also catches a failed zip_dir_add: its -1 turns into a huge index, which libzip rejects, so
    // the call ends in fail.
    auto stamp = [&](zip_int64_t index) {
        if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kZipTime, kZipDate, 0) <
            0)
            fail("cannot set entry time");
    };
    stamp(zip_dir_add(archive, "puzzles", ZIP_FL_ENC_UTF_8));
    for (const auto& [name, bytes] : files) {
        // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
        // `files` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source) fail("cannot add " + name);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // A successful add hands the source to the archive; after a failed one it is still ours to
        // free.
        if (index < 0) {
            zip_source_free(source);
            fail("cannot add " + name);
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) <
            0)
            fail("cannot store " + name);
        stamp(index);
    }
    // The file is really written here. When that fails the archive stays open, so fail can still
    // discard it.
    if (zip_close(archive) < 0) fail("cannot write the archive");
}

// Draws one row per category and one column per picture. Row c of `thumbnails` must belong to
// categories[c] and hold no null surface. With 15 columns the sheet is 150 + 15 * 78 + 10 = 1330
// pixels wide.
void writeContactSheet(const std::vector<CatalogueCategory>& categories,
                       const std::vector<std::vector<SurfacePtr>>& thumbnails,
                       const std::string& path) {
    constexpr int kCell = 78, kLabel = 150;
    const int columns = kPuzzlesPerCategory;
    const int width = kLabel + columns * kCell + 10;
    const int height = static_cast<int>(categories.size()) * kCell + 10;
    SurfacePtr sheet(newSurface(width, height), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 1.0, 0.973, 0.933);  // cloud
    cairo_paint(cr);
    for (size_t c = 0; c < categories.size(); ++c) {
        const double y = 5 + static_cast<double>(c) * kCell;
        cairo_set_source_rgb(cr, 0.239, 0.208, 0.318);  // ink
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, 8, y + 30);
        cairo_show_text(cr, categories[c].id.c_str());
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, 8, y + 48);
        // The trailing space separates the two words when both flags are set; with neither the
        // text is empty and nothing is drawn.
        std::string flags = std::string(categories[c].carousel ? "carousel " : "") +
                            (categories[c].isNew ? "new" : "");
        cairo_show_text(cr, flags.c_str());
        for (size_t i = 0; i < thumbnails[c].size(); ++i) {
            // Save and restore keep this cell's translation and scale from adding up with those of
            // the next one.
            cairo_save(cr);
            cairo_translate(cr, kLabel + static_cast<double>(i) * kCell, y);
            // (78 - 6) / 300 is 0.24, so a thumbnail covers 72 pixels and leaves a gap of 6 to its
            // neighbour.
            const double s = (kCell - 6.0) / kThumbnailSize;
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, thumbnails[c][i].get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    writePng(sheet.get(), path);
}

}  // namespace

// Keeps the order of the source, which becomes the display order and decides the weekly links. The
// first bad entry throws, so a caller gets a fully checked list or none.
std::vector<CatalogueCategory> readCatalogueSource(const std::string& path) {
    const std::string text = readWholeFile(path);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // The order of the tests matters: HasMember and the lookup by key are valid only on an object.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("categories") ||
        !doc["categories"].IsArray())
        throw std::runtime_error(path + ": no \"categories\" array");
    std::vector<CatalogueCategory> out;
    for (const auto& e : doc["categories"].GetArray()) {
        // Tests that the entry is an object as well. Since "id" is fetched through it first, the
        // direct e.HasMember calls further down can rely on that.
        auto str = [&](const char* key) -> std::string {
            if (!e.IsObject() || !e.HasMember(key) || !e[key].IsString())
                throw std::runtime_error(path + ": a category lacks \"" + key + "\"");
            return e[key].GetString();
        };
        CatalogueCategory c;
        c.id = str("id");
        // Holds `c` by reference and names its id in the message, so it is of use only once the id
        // has been read.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(path + ": category '" + c.id + "': " + why);
        };
        if (!validId(c.id)) fail("bad id");
        // `out` holds just the entries before this one. Equal ids would make two categories write
        // to the same folder.
        for (const auto& other : out)
            if (other.id == c.id) fail("duplicate id");
        const std::string styleName = str("style");
        c.photos = styleName == "Photos";
        const auto style = kStyles.find(styleName);
        if (!c.photos && style == kStyles.end()) fail("unknown style");
        // For a photo category the value is only a filler that keeps the field initialised;
        // writeSampleContent does not read it when `photos` is set.
        c.style = c.photos ? PictureStyle::Landscape : style->second;
        // IsUint refuses negative numbers, fractions and values beyond 32 bits.
        if (!e.HasMember("seed") || !e["seed"].IsUint()) fail("no seed");
        c.seed = e["seed"].GetUint();
        c.name = str("name");
        if (!e.HasMember("carousel") || !e["carousel"].IsBool() || !e.HasMember("new") ||
            !e["new"].IsBool())
            fail("flags must be true or false");
        c.carousel = e["carousel"].GetBool();
        c.isNew = e["new"].GetBool();
        // The game stores version 0 for a category it has never downloaded, so a catalogue
        // version of 0 would never fetch the thumbnails.
        if (!e.HasMember("thumbnail_version") || !e["thumbnail_version"].IsInt() ||
            e["thumbnail_version"].GetInt() < 1)
            fail("thumbnail_version must be 1 or more");
        c.thumbnailVersion = e["thumbnail_version"].GetInt();
        if (!e.HasMember("titles") || !e["titles"].IsObject()) fail("no titles");
        for (std::string_view code : kLanguageCodes) {
            // The length is passed along because a string_view does not promise a terminating
            // null.
            const auto it = e["titles"].FindMember(rapidjson::StringRef(code.data(), code.size()));
            if (it == e["titles"].MemberEnd() || !it->value.IsString() ||
                it->value.GetStringLength() == 0)
                fail("no title in " + std::string(code));
            const std::string title = it->value.GetString();
            // Titles are inserted into formatted texts; a '%' would be read as a specifier.
            if (title.find('%') != std::string::npos) fail("'%' in a title");
            c.titles[std::string(code)] = title;
        }
        out.push_back(std::move(c));
    }
    // weeklyListDocument takes a remainder by the number of categories, so an empty list must not
    // get past this point.
    if (out.empty()) throw std::runtime_error(path + ": no categories");
    return out;
}

// Needs a title for every code in kLanguageCodes; titles.at throws std::out_of_range if one is
// absent. Entries from readCatalogueSource have them all.
std::string catalogueDocument(const std::vector<CatalogueCategory>& categories) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartArray();
    for (const auto& c : categories) {
        w.StartObject();
        w.Key("id");
        w.String(c.id.c_str());
        w.Key("short_name");
        w.String(c.titles.at("en").c_str());
        for (std::string_view code : kLanguageCodes) {
            // English is already written as plain "short_name"; the others get a suffix, as in
            // "short_name_fr".
            if (code == "en") continue;
            w.Key(("short_name_" + std::string(code)).c_str());
            w.String(c.titles.at(std::string(code)).c_str());
        }
        w.Key("name");
        w.String(c.name.c_str());
        w.Key("base_url");
        w.String(baseUrl(c.id).c_str());
        w.Key("base_url2");
        w.String(mirrorUrl(c.id).c_str());
        w.Key("thumbnail_version");
        w.Int(c.thumbnailVersion);
        w.Key("category");
        w.StartObject();
        w.Key("carousel");
        w.Bool(c.carousel);
        w.Key("new");
        w.Bool(c.isNew);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Needs at least one category. With eight of them, puzzle 8 gets the last and puzzle 9 starts
// over, since (9 - 1) % 8 is 0.
std::string weeklyListDocument(const std::vector<CatalogueCategory>& categories) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartArray();
    for (int n = 1; n <= kWeeklyPuzzles; ++n)
        w.String(categories[static_cast<size_t>(n - 1) % categories.size()].id.c_str());
    w.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// The credits stand in picture order: entry 0 belongs to 001.webp. For photos this holds because
// writeSampleContent numbers its pictures by the same photosOf list.
std::vector<Credit> catalogueCredits(const CatalogueCategory& category,
                                     const std::vector<Photo>& photos) {
    std::vector<Credit> out;
    if (category.photos) {
        for (const Photo& p : photosOf(photos, category.id))
            out.push_back(photoCredit(p));
    } else {
        for (int i = 1; i <= kPuzzlesPerCategory; ++i)
            out.push_back(drawnCredit(category.name, i));
    }
    return out;
}

// Packaged categories bring their own picture count in c.count, while those of the catalogue go
// through catalogueCredits with its fixed number.
void writeCreditsFile(const std::vector<CatalogueCategory>& categories,
                      const std::vector<Photo>& photos, const std::string& path) {
    std::vector<CategoryCredits> all;
    for (const auto& c : packagedCategories()) {
        CategoryCredits entry{c.id, c.title, {}};
        if (c.photos) {
            for (const Photo& p : photosOf(photos, c.id))
                entry.credits.push_back(photoCredit(p));
        } else {
            for (int i = 1; i <= c.count; ++i)
                entry.credits.push_back(drawnCredit(c.title, i));
        }
        all.push_back(std::move(entry));
    }
    for (const auto& c : categories)
        all.push_back({c.id, c.name, catalogueCredits(c, photos)});
    writeFile(path, creditsText(all));
}

void writeSampleContent(const std::vector<CatalogueCategory>& categories, const std::string& outDir,
                        const std::string& contactDir, const std::vector<Photo>& photos) {
    const std::string content = outDir + "/content/";
    const std::string catalogue = catalogueDocument(categories);
    for (const char* store : {"store_gplay.json", "store_amazon.json", "store_ios.json"})
        writeFile(content + store, catalogue);
    writeFile(outDir + "/puzzles/puzzle_of_the_week/puzzle_of_the_week.json",
              weeklyListDocument(categories));

    // Filled for photo categories only. The count is checked before any rendering because the jobs
    // below index the list from 0 to 14 without a further test.
    const size_t count = categories.size();
    std::vector<std::vector<Photo>> listed(count);
    for (size_t c = 0; c < count; ++c) {
        if (!categories[c].photos) continue;
        listed[c] = photosOf(photos, categories[c].id);
        if (listed[c].size() != static_cast<size_t>(kPuzzlesPerCategory))
            throw std::runtime_error(
                categories[c].id + " needs " + std::to_string(kPuzzlesPerCategory) +
                " photos in the picture list, has " + std::to_string(listed[c].size()));
    }
    // Kept after writing, so that the pack of each category later carries the same credits text as
    // the two folders.
    std::vector<std::string> credits(count);
    for (size_t c = 0; c < count; ++c) {
        const auto& category = categories[c];
        credits[c] = creditsDocument(category.id, catalogueCredits(category, photos));
        for (const std::string& base : {baseUrl(category.id), mirrorUrl(category.id)})
            writeFile(content + base + "credits.json", credits[c]);
    }

    // Every picture of every category, made in parallel; the packs are assembled afterwards.
    std::vector<std::vector<std::string>> pictures(count,
                                                   std::vector<std::string>(kPuzzlesPerCategory));
    // The pointers need their deleter from the start, so the slots are filled with null surfaces
    // here and the jobs only replace them.
    std::vector<std::vector<SurfacePtr>> thumbnails(count);
    for (auto& row : thumbnails)
        for (int i = 0; i < kPuzzlesPerCategory; ++i)
            row.emplace_back(nullptr, &cairo_surface_destroy);
    // One job per picture, so a slow category does not hold up a whole worker. Job 37 is category
    // 37 / 15 = 2 and picture 37 % 15 + 1 = 8, counted from 1 as in the file names.
    parallelFor(count * kPuzzlesPerCategory, [&](size_t job) {
        const auto& c = categories[job / kPuzzlesPerCategory];
        const int index = static_cast<int>(job % kPuzzlesPerCategory) + 1;
        const size_t ci = job / kPuzzlesPerCategory;
        // A drawing depends on the category's seed plus the picture number: seed 100 uses 101 to
        // 115. Two categories of the same style with seeds less than 15 apart would therefore
        // repeat some drawings.
        SurfacePtr picture(
            c.photos ? loadPhoto(listed[ci][static_cast<size_t>(index - 1)], kPictureSize)
                     : drawPicture(c.style, c.seed + static_cast<uint32_t>(index), kPictureSize),
            &cairo_surface_destroy);
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot draw a picture of " + c.id);
        pictures[job / kPuzzlesPerCategory][static_cast<size_t>(index - 1)] =
            encodeWebp(picture.get(), kPictureQuality);
        // Scaled from the picture itself and not from its WebP bytes, so the thumbnail does not
        // take on the losses of the first encoding.
        SurfacePtr thumbnail = downscaled(picture.get(), kThumbnailSize);
        const std::string bytes = encodeWebp(thumbnail.get(), kThumbnailQuality);
        for (const std::string& base : {baseUrl(c.id), mirrorUrl(c.id)}) {
            writeFile(content + base + numbered(index, "webp"), bytes);
            // The category's own thumbnail is its first picture.
            if (index == 1) writeFile(content + base + c.id + ".webp", bytes);
        }
        // Keeps the surface alive for the contact sheet.
        thumbnails[job / kPuzzlesPerCategory][static_cast<size_t>(index - 1)] =
            std::move(thumbnail);
    });

    // Relies on the jobs above having filled every slot of `pictures`. `files` owns copies of the
    // bytes and outlives writeZip, as the archive needs.
    parallelFor(count, [&](size_t ci) {
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 1; i <= kPuzzlesPerCategory; ++i)
            files.emplace_back("puzzles/" + numbered(i, "webp"),
                               pictures[ci][static_cast<size_t>(i - 1)]);
        // A downloaded category carries the credits of its pictures beside them.
        files.emplace_back("puzzles/credits.json", credits[ci]);
        writeZip(content + baseUrl(categories[ci].id) + "puzzles_600.zip", files);
    });

    // Comes last because it reads the thumbnails of all categories.
    if (!contactDir.empty()) {
        makeDirs(contactDir);
        writeContactSheet(categories, thumbnails, contactDir + "/data-1.png");
    }
}

}  // namespace assets::data
