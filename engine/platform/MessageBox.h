#pragma once

// The native message box: an informational text with a title and an OK button.
//
// Where it appears is up to the installed presenter: an SDL window installs the SDL one (the
// desktop game replaces it with its own, drawn in the window);
// with none installed (headless runs, tests) the box is recorded instead, and tests read the
// record. Main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace engine {

struct MessageBoxRecord {
    std::string message;
    std::string title;
};

using MessageBoxPresenter =
    std::function<void(const std::string& message, const std::string& title)>;

// Message first, then title. Each text is cut to kMaxMessageBoxText bytes (at a UTF-8 character
// boundary) before it is shown or recorded.
void showMessageBox(const std::string& message, const std::string& title);

// An empty presenter brings back recording.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// Shows the box with SDL_ShowSimpleMessageBox (blocking until dismissed). When SDL cannot show
// it (no display), the box is recorded instead.
MessageBoxPresenter sdlMessageBoxPresenter();

// The boxes recorded so far, oldest first; the most recent kMaxMessageBoxRecords are kept.
const std::deque<MessageBoxRecord>& recordedMessageBoxes();
void clearRecordedMessageBoxes();

inline constexpr std::size_t kMaxMessageBoxText = 4096;
inline constexpr std::size_t kMaxMessageBoxRecords = 256;

}  // namespace engine
