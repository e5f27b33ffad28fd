/*
 * Routes each box through two function-local statics, the current presenter and a bounded list of
 * records; neither has a lock. The SDL presenter falls back to the same list, with texts already
 * cut.
 */
#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <utility>

namespace engine {

namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter p;
    return p;
}

std::deque<MessageBoxRecord>& records() {
    static std::deque<MessageBoxRecord> r;
    return r;
}

void record(const std::string& message, const std::string& title) {
    auto& r = records();
    // Dropping the oldest before the push keeps the size from ever passing the limit.
    if (r.size() == kMaxMessageBoxRecords) r.pop_front();
    r.push_back({message, title});
}

// Texts come from string tables and server data; keep them a sane size and never split a
// multi-byte character, which SDL would reject as invalid UTF-8.
std::string bounded(const std::string& text) {
    if (text.size() <= kMaxMessageBoxText) return text;
    std::size_t end = kMaxMessageBoxText;
    // text[end] is the first byte cut off; while it is a continuation byte, the cut is inside a
    // character. With a three-byte character at 4094 to 4096, end goes back to 4094.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace

void showMessageBox(const std::string& message, const std::string& title) {
    const std::string m = bounded(message);
    const std::string t = bounded(title);
    if (const auto& p = presenter())
        p(m, t);
    else
        record(m, t);
}

void setMessageBoxPresenter(MessageBoxPresenter p) {
    presenter() = std::move(p);
}

MessageBoxPresenter sdlMessageBoxPresenter() {
    return [](const std::string& message, const std::string& title) {
        // SDL takes the title first, and nonzero means failure.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                     nullptr) != 0)
            record(message, title);
    };
}

// The reference is live: later boxes and a clear change it.
const std::deque<MessageBoxRecord>& recordedMessageBoxes() {
    return records();
}

void clearRecordedMessageBoxes() {
    records().clear();
}

}  // namespace engine
