#pragma once

// The desktop's confirmations and messages, drawn inside the game window in the game's own
// look: the dialog box, the button frames and the game's font for the current language (a
// system message box is off-style and cannot show every language's letters).
//
// One dialog shows at a time, over every scene and kept while scenes change; the others wait in
// line. While one shows it takes every touch and the Enter and back keys, so nothing under it can
// be touched: a release on a button answers (a cancelled touch answers nothing); Enter is the
// first button (yes, OK), the back key (Esc) the second (no; OK on a message). A key acts on its
// release, and only when its press came while the dialog showed. Each dialog answers once.
// Main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Node.h"

class WindowDialogs {
  public:
    using Answer = std::function<void(bool confirmed)>;

    // Texts longer than this are cut (at a character boundary).
    static constexpr std::size_t kMaxText = 4096;
    static constexpr float kBoxWidth = 560;
    static constexpr float kTitleSize = 40;
    static constexpr float kTextSize = 30;
    static constexpr float kButtonTextSize = 32;
    static constexpr unsigned char kDimOpacity = 160;

    WindowDialogs();
    ~WindowDialogs();
    WindowDialogs(const WindowDialogs&) = delete;
    WindowDialogs& operator=(const WindowDialogs&) = delete;

    // A question with two buttons; `answer` gets true for `yes`.
    void confirm(const std::string& title, const std::string& message, const std::string& yes,
                 const std::string& no, Answer answer);
    // A text with an OK button.
    void message(const std::string& message, const std::string& title);

    bool isShowing() const { return shown_.has_value(); }
    // Messages not yet dismissed, the one showing first, as "title: text" (for the terminal
    // when the window goes before the player read them).
    std::vector<std::string> unreadMessages() const;
    // Dialogs waiting behind the one that shows.
    std::size_t waiting() const { return queue_.size(); }
    // The open dialog's parts (null when none shows, or it has no second button).
    engine::Node* root() const { return root_.get(); }
    engine::Node* yesButton() const { return yes_; }
    engine::Node* noButton() const { return no_; }

  private:
    struct Request {
        std::string title, message, yes, no;
        bool twoButtons = false;
        Answer answer;
    };

    void showNext();
    void build(const Request& request);
    void finish(bool confirmed);
    engine::Node* buttonAt(engine::Vec2 point) const;
    void press(engine::Node* button);

    std::deque<Request> queue_;
    std::optional<Request> shown_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* yes_ = nullptr;
    engine::Node* no_ = nullptr;
    // The finger that began while the dialog showed, and the button it went down on.
    engine::Touch* finger_ = nullptr;
    engine::Node* pressed_ = nullptr;
    // Keys pressed while the dialog showed: only their releases answer.
    bool enterDown_ = false, backDown_ = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touches_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
};
