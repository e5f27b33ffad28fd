#pragma once

// Helpers shared by the download tests: the announcements of puzzle thumbnails, a launch that
// waits for the fetch and its category thumbnails, and the files under the writable path.

#include <string>
#include <vector>

#include "engine/event/EventListenerCustom.h"
#include "tests/support/CatalogueWorld.h"

class Lobby;

// Records the texts of CAROUSEL_DATA_AVAILABLE_NOTIFICATION while it lives.
class CarouselAnnouncements {
  public:
    CarouselAnnouncements();
    ~CarouselAnnouncements();
    CarouselAnnouncements(const CarouselAnnouncements&) = delete;
    CarouselAnnouncements& operator=(const CarouselAnnouncements&) = delete;

    std::vector<std::string> texts;

  private:
    engine::RefPtr<engine::EventListenerCustom> listener_;
};

// Launches with the content server running and waits until the fetch and every category
// thumbnail are done (store data available); null if that does not happen.
Lobby* launchAndSettle(CatalogueWorld& world);

// Puts the fifteen pictures of a category's pack where the host unpacks them.
void putPackPictures(CatalogueWorld& world, const std::string& id);

// True when the file exists and decodes as a JPEG picture.
bool isStoredJpeg(const std::string& path);

// Every sample category id, in document order.
const std::vector<std::string>& sampleCategoryIds();
