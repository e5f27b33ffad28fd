/*
 * Asks the desktop portal over D-Bus to show its file dialog and turns the answer into a local
 * path. The call that opens the dialog returns only a request; the choice comes later as a
 * Response signal, which onResponse stores in an Answer while choosePictureWithPortal pumps the
 * bus on the calling thread. The URI then has to pass fileFromPortalUri. A failure up to the
 * OpenFile call gives a default PortalChoice, and after it the outcome is Chosen or Cancelled.
 * Built without sd-bus, the function gives the default result at once.
 */
#include "host/desktop/PortalFileChooser.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#ifdef MIVO_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace {

constexpr std::size_t kMaxUriBytes = 8192;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Null for a broken escape or an encoded zero byte. "%20" gives 2 * 16 + 0 = 32, a space, while
// "a%2" fails because the second digit is absent.
std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char c = static_cast<char>(high * 16 + low);
        // A zero byte would end the path early for C calls such as access, while std::string
        // carried on past it.
        if (c == '\0') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> fileFromPortalUri(const std::string& uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.size() > kMaxUriBytes || uri.compare(0, kScheme.size(), kScheme) != 0)
        return std::nullopt;
    std::string rest = uri.substr(kScheme.size());
    // file:///path or file://localhost/path; another host is not this machine's file.
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    // Looked for before decoding, so a file name that really contains one of these must carry it
    // as %3F or %23.
    if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    const std::optional<std::string> path = percentDecoded(rest.substr(slash));
    if (!path) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code forms report a file that is absent or out of reach as a failure here and do
    // not throw.
    if (!fs::is_regular_file(*path, ec) || ec) return std::nullopt;
    const auto size = fs::file_size(*path, ec);
    if (ec || size > kMaxPortalPictureBytes) return std::nullopt;
    if (::access(path->c_str(), R_OK) != 0) return std::nullopt;
    return path;
}

#ifndef MIVO_HAVE_SDBUS

PortalChoice choosePictureWithPortal(const std::string&, double) {
    return {};
}

#else

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
// The portal's answers: 0 chosen, 1 cancelled by the player, 2 ended otherwise.
constexpr std::uint32_t kResponseChosen = 0;

// These small owners release their sd-bus objects on each early return. Locals are destroyed in
// reverse order, so a Bus declared first outlives the slots and messages that belong to it.
struct Bus {
    sd_bus* bus = nullptr;
    ~Bus() {
        if (bus) sd_bus_flush_close_unref(bus);
    }
};

struct Slot {
    sd_bus_slot* slot = nullptr;
    ~Slot() {
        if (slot) sd_bus_slot_unref(slot);
    }
};

struct Message {
    sd_bus_message* m = nullptr;
    ~Message() {
        if (m) sd_bus_message_unref(m);
    }
};

struct Error {
    sd_bus_error e{};  // the empty error (SD_BUS_ERROR_NULL is a C compound literal)
    ~Error() { sd_bus_error_free(&e); }
};

// Whether the portal runs on the bus or the bus can start it.
bool portalOnBus(sd_bus* bus) {
    Error error;
    Message reply;
    // sd-bus reads a D-Bus boolean into an int, so a bool would be too small here.
    int owned = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error.e, &reply.m, "s",
                           kPortal) >= 0 &&
        sd_bus_message_read(reply.m, "b", &owned) >= 0 && owned)
        return true;
    // A portal that is not running yet still counts when the bus can start it on the first call.
    Message names;
    Error listError;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListActivatableNames", &listError.e, &names.m,
                           "") < 0)
        return false;
    char** list = nullptr;
    if (sd_bus_message_read_strv(names.m, &list) < 0 || !list) return false;
    bool found = false;
    // The loop does not stop at a match, because the caller owns each string as well as the array
    // and has to free them all.
    for (char** n = list; *n; ++n) {
        found = found || std::string(*n) == kPortal;
        free(*n);
    }
    free(list);
    return found;
}

// The request object's path the portal will use: the caller's unique name without its colon,
// dots as underscores, then the token.
std::string requestPath(const char* uniqueName, const std::string& token) {
    // For the unique name ":1.42" and the token "mivo7" the result ends in "/request/1_42/mivo7".
    std::string sender = uniqueName && *uniqueName == ':' ? uniqueName + 1 : "";
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// Filled by onResponse and read by the waiting loop, both on the same thread.
struct Answer {
    std::string path;  // of the request whose answer counts
    // The path from the portal's reply, accepted as well in case it differs from the predicted
    // one.
    std::string returnedPath;
    bool received = false;
    std::uint32_t response = 2;
    std::vector<std::string> uris;
};

// Called by sd_bus_process for each Response signal that matched. Returning 0 passes over a signal
// for another request or one that cannot be read; 1 marks it as handled.
int onResponse(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* answer = static_cast<Answer*>(data);
    const char* path = sd_bus_message_get_path(m);
    if (!path || (answer->path != path && answer->returnedPath != path)) return 0;
    std::uint32_t response = 2;
    if (sd_bus_message_read(m, "u", &response) < 0) return 0;
    std::vector<std::string> uris;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") > 0) {
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(m, "s", &key) < 0) break;
            // If "uris" holds anything but a string array, entering it fails and the entry is
            // skipped like any other key.
            if (key && std::string(key) == "uris" &&
                sd_bus_message_enter_container(m, 'v', "as") > 0) {
                char** list = nullptr;
                if (sd_bus_message_read_strv(m, &list) >= 0 && list) {
                    for (char** u = list; *u; ++u) {
                        // At most 16 are kept, but every string is freed.
                        if (uris.size() < 16) uris.emplace_back(*u);
                        free(*u);
                    }
                    free(list);
                }
                sd_bus_message_exit_container(m);
            } else if (sd_bus_message_skip(m, "v") < 0) {
                break;
            }
            // An entry can only be left once its value has been read or skipped, which both
            // branches above see to.
            sd_bus_message_exit_container(m);
        }
    }
    answer->response = response;
    answer->uris = std::move(uris);
    // Ends the caller's loop, so it is set after the other fields.
    answer->received = true;
    return 1;
}

// Appends {key: variant} of a string or a boolean to an open a{sv}.
int appendOption(sd_bus_message* m, const char* key, const char* type, const void* value) {
    // After the first failure r stays negative and the remaining steps are skipped, so the caller
    // needs to check only the final value.
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", key);
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', type);
    if (r >= 0) {
        if (type[0] == 's')
            r = sd_bus_message_append(m, "s", static_cast<const char*>(value));
        else
            r = sd_bus_message_append(m, "b", *static_cast<const int*>(value));
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

// The picture filter: one entry, "Pictures", by MIME type.
int appendFilters(sd_bus_message* m) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa(us)");
    if (r >= 0) r = sd_bus_message_append(m, "s", "Pictures");
    // The 3 is the array's length; each pair after it is a kind, 1 for a MIME type, and the type
    // itself.
    if (r >= 0)
        r = sd_bus_message_append(m, "a(us)", 3, 1u, "image/png", 1u, "image/jpeg", 1u,
                                  "image/webp");
    // Closes the struct, the array, the variant and the dictionary entry, innermost first.
    for (int i = 0; i < 4 && r >= 0; ++i)
        r = sd_bus_message_close_container(m);
    return r;
}

}  // namespace

PortalChoice choosePictureWithPortal(const std::string& title, double answerSeconds) {
    using Outcome = PortalChoice::Outcome;
    Bus bus;
    if (sd_bus_open_user(&bus.bus) < 0 || !portalOnBus(bus.bus)) return {};
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus.bus, &unique) < 0) return {};

    std::random_device seed;
    // The token becomes the last part of an object path, where only letters, digits and
    // underscores are allowed.
    const std::string token = "mivo" + std::to_string(seed() % 1000000000u);
    // Declared before the match slot, so the slot is released first and no signal can reach an
    // Answer that is gone.
    Answer answer;
    answer.path = requestPath(unique, token);
    // Listening before asking, so an answer that comes at once is not missed.
    Slot match;
    // The path is left open (null) because the portal may use another one than predicted;
    // onResponse does the sorting.
    if (sd_bus_match_signal(bus.bus, &match.slot, kPortal, nullptr, kRequest, "Response",
                            &onResponse, &answer) < 0)
        return {};

    Message call;
    if (sd_bus_message_new_method_call(bus.bus, &call.m, kPortal, kPortalPath, kChooser,
                                       "OpenFile") < 0)
        return {};
    const int no = 0, yes = 1;
    int r = sd_bus_message_append(call.m, "ss", "", title.c_str());
    if (r >= 0) r = sd_bus_message_open_container(call.m, 'a', "{sv}");
    if (r >= 0) r = appendOption(call.m, "handle_token", "s", token.c_str());
    if (r >= 0) r = appendOption(call.m, "modal", "b", &yes);
    if (r >= 0) r = appendOption(call.m, "multiple", "b", &no);
    if (r >= 0) r = appendFilters(call.m);
    if (r >= 0) r = sd_bus_message_close_container(call.m);
    if (r < 0) return {};
    Error error;
    Message reply;
    // Returns as soon as the portal has accepted the request, not when the player has chosen. A
    // signal that arrives during this call is queued and handled by the loop below, when
    // returnedPath is already filled in.
    if (sd_bus_call(bus.bus, call.m, 0, &error.e, &reply.m) < 0) return {};
    const char* returned = nullptr;
    // The string belongs to the reply message, so it is copied.
    if (sd_bus_message_read(reply.m, "o", &returned) >= 0 && returned)
        answer.returnedPath = returned;

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(answerSeconds));
    while (!answer.received) {
        // A positive result means something was handled and more may be queued, so the loop goes
        // round again without waiting. Zero means the queue is empty.
        const int processed = sd_bus_process(bus.bus, nullptr);
        if (processed < 0) return {Outcome::Cancelled, {}};
        if (processed > 0) continue;
        // Worked out anew on each pass, so other traffic on the bus does not prolong the wait.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            // Nobody answered: the dialog is closed so it does not answer later.
            sd_bus_call_method(bus.bus, kPortal, answer.path.c_str(), kRequest, "Close", nullptr,
                               nullptr, "");
            return {Outcome::Cancelled, {}};
        }
        const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        if (sd_bus_wait(bus.bus, std::uint64_t(usec)) < 0) return {Outcome::Cancelled, {}};
    }
    // The dialog was asked for a single file, so no URI or several are treated like a cancelled
    // dialog.
    if (answer.response != kResponseChosen || answer.uris.size() != 1)
        return {Outcome::Cancelled, {}};
    std::optional<std::string> file = fileFromPortalUri(answer.uris.front());
    if (!file) return {Outcome::Cancelled, {}};
    return {Outcome::Chosen, *file};
}

#endif
