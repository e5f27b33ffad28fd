#pragma once

// The outcome of one HTTP (or file://) GET, handed to the request's callback on the main thread.
//
// succeeded is true only for a transfer that completed with a 2xx status (file:// reads report
// 200). Everything else is a failure with a reason in `error`:
//   - 3xx that could not be followed (more than 5 redirects, or a redirect to a scheme other
//     than http/https), 4xx and 5xx: succeeded false, `status` holds the server's status and
//     `body` whatever the server sent with it;
//   - no answer at all (refused scheme, DNS, connect or read time-out, connection lost mid-body,
//     body over the size cap, missing file): succeeded false, `body` empty (never a partial
//     body), `status` 0 unless a status line had already arrived.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    // Copied from the request, so one callback can serve many requests.
    std::string tag;
    // The URL the request asked for (not where redirects led).
    std::string url;

    bool succeeded = false;
    long status = 0;
    std::vector<std::uint8_t> body;
    // Empty on success; a short reason otherwise.
    std::string error;
};

}  // namespace engine
