#pragma once
// The announcement of the lobby's thumbnail batches, "CAROUSEL_DATA_AVAILABLE_NOTIFICATION": its
// payload is the sender's text "<category id>/<count>", valid only while the event is being
// dispatched, so listeners read it into their own copy at once.
#include <optional>
#include <string>

#include "engine/event/Event.h"

constexpr char kCarouselDataAvailableNotification[] = "CAROUSEL_DATA_AVAILABLE_NOTIFICATION";

struct CarouselDataProgress {
    std::string categoryId;
    int count = 0;
};

// Null payload, a text without the slash, an empty id, a count that is not a plain number or
// one that is out of range: nullopt. The text is read up to a bounded length.
std::optional<CarouselDataProgress> readCarouselDataProgress(const engine::EventCustom* event);
std::optional<CarouselDataProgress> parseCarouselDataProgress(const std::string& text);
