#include "game/ui/CarouselData.h"

#include <charconv>
#include <cstring>

namespace {

// Far beyond any category id and count; a text without its end is not read past this.
constexpr std::size_t kMaxPayloadLength = 512;

}  // namespace

std::optional<CarouselDataProgress> readCarouselDataProgress(const engine::EventCustom* event) {
    if (!event || !event->getUserData()) return std::nullopt;
    const char* text = static_cast<const char*>(event->getUserData());
    const std::size_t length = strnlen(text, kMaxPayloadLength + 1);
    if (length > kMaxPayloadLength) return std::nullopt;
    return parseCarouselDataProgress(std::string(text, length));
}

std::optional<CarouselDataProgress> parseCarouselDataProgress(const std::string& text) {
    // The count follows the last slash, so an id that holds one still reads.
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size()) return std::nullopt;
    int count = 0;
    const char* first = text.data() + slash + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, count);
    if (error != std::errc() || end != last || count < 0) return std::nullopt;
    return CarouselDataProgress{text.substr(0, slash), count};
}
