#pragma once

// One GET request for the HttpClient: where, a tag that comes back in the response, limits and
// the callback. A plain value; build it on the main thread and hand it to HttpClient::send.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class HttpClient;
struct HttpResponse;

// Runs on the main thread, exactly once per request unless the request was cancelled.
using HttpCallback = std::function<void(HttpClient& client, const HttpResponse& response)>;

struct HttpRequest {
    // Bodies above this are refused unless the request sets its own cap.
    static constexpr std::size_t kDefaultMaxBodyBytes = 64u * 1024u * 1024u;

    // http://, https:// or file://; anything else is answered with a failed response.
    std::string url;
    std::string tag;

    // How long establishing the connection may take. Unset: the client's default when sent.
    std::optional<std::chrono::milliseconds> connectTimeout;
    // How long the transfer may go without receiving any data (headers or body) once connected.
    // Unset: the client's default when sent.
    std::optional<std::chrono::milliseconds> readTimeout;
    // How long the whole transfer may take from the moment it starts, however steadily data
    // arrives. Unset: the client's default when sent.
    std::optional<std::chrono::milliseconds> totalTimeout;

    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;

    HttpCallback callback;
};

}  // namespace engine
