#pragma once

// Choosing a picture through the XDG desktop portal's file chooser, over the session bus: the
// desktop's own dialog (and the only one a sandboxed game may use). Blocks until the player
// answers, as the other choosers do.

#include <cstdint>
#include <optional>
#include <string>

struct PortalChoice {
    enum class Outcome {
        Chosen,       // `path` is a regular readable picture file
        Cancelled,    // the player closed the dialog, or the answer named nothing usable
        Unavailable,  // no bus, no portal on it, or this build has no bus support
    };
    Outcome outcome = Outcome::Unavailable;
    std::string path;
};

// How long the player may keep the dialog open before it counts as cancelled.
inline constexpr double kPortalAnswerSeconds = 15 * 60;
// Pictures larger than this are refused before anything reads them.
inline constexpr std::uintmax_t kMaxPortalPictureBytes = 64ull * 1024 * 1024;

PortalChoice choosePictureWithPortal(const std::string& title,
                                     double answerSeconds = kPortalAnswerSeconds);

// The local file an answer names, when it is usable: a file:// URI (no host, or "localhost"),
// percent-decoded (no NUL, no malformed escape), naming a regular readable file no larger than
// kMaxPortalPictureBytes. Null otherwise.
std::optional<std::string> fileFromPortalUri(const std::string& uri);
