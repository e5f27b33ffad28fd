/*
 * Drives a CatalogueWorld up to the point where a download test can begin and puts or checks files
 * on disk around it. The launch helper polls the shared HTTP client and texture cache, so it sees
 * work started by anyone in the process. The recorder hooks into the Director's dispatcher, which
 * must outlive it.
 */
#include "tests/game/downloads/DownloadsWorld.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/catalogue/Lobby.h"

CarouselAnnouncements::CarouselAnnouncements() {
    listener_ = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        Lobby::kCarouselDataAvailableNotification, [this](engine::EventCustom* event) {
            const auto* text = static_cast<const char*>(event->getUserData());
            // The text is copied, so the record stays valid after the dispatch; a null payload is
            // kept as "<null>", since a std::string may not be built from null.
            texts.push_back(text ? text : "<null>");
        });
}

CarouselAnnouncements::~CarouselAnnouncements() {
    // The callback captures this object, so it has to be unhooked before texts goes.
    engine::Director::getInstance().getEventDispatcher().removeEventListener(listener_.get());
}

Lobby* launchAndSettle(CatalogueWorld& world) {
    Lobby* lobby = world.launch();
    const bool settled = world.drainUntil([lobby] {
        // Store data alone is not enough: requests or decodes still pending would run on into the
        // test.
        return lobby->getStoreDataAvailable() && engine::HttpClient::shared().pendingCount() == 0 &&
               engine::TextureCache::shared().pendingDecodeCount() == 0;
    });
    return settled ? lobby : nullptr;
}

void putPackPictures(CatalogueWorld& world, const std::string& id) {
    const std::string dir = world.env().writablePath() + id + "/puzzles/";
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= 15; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.webp", n);
        // Plain text, no image data: enough for checks of presence, not for decoding.
        std::ofstream(dir + name) << "picture";
    }
}

bool isStoredJpeg(const std::string& path) {
    const auto bytes = engine::FileUtils::shared().getFileData(path);
    // The format check reads the signature; the full decode also rejects a file cut short.
    return bytes && engine::Image::detectFormat(*bytes) == engine::ImageFormat::Jpeg &&
           engine::Image::fromMemory(*bytes).has_value();
}

const std::vector<std::string>& sampleCategoryIds() {
    static const std::vector<std::string> ids = {
        "sunny_landscapes", "mosaics",        "flower_garden",  "city_lights",  "ocean_life",
        "outer_space",      "autumn_colours", "animal_friends", "abstract-art", "sweet_treats"};
    return ids;
}
