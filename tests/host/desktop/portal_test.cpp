// "Browse photos" through the desktop portal's file chooser, against a stand-in portal on a
// private session bus (a dbus-daemon of the test's own): the chosen picture becomes the photo,
// a cancel answers cancelled and asks no other chooser, and answers that name no usable local
// file are refused.

#include <gtest/gtest.h>

#ifdef MIVO_HAVE_SDBUS

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/platform/MessageBox.h"
#include "engine/render/Image.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/PhotoPicker.h"
#include "host/desktop/PortalFileChooser.h"
#include "tests/host/desktop/DesktopTestSupport.h"
#include "tests/support/GameTestEnvironment.h"

// Runs the host's gallery request against a private dbus-daemon and a fake file chooser that
// answers from its own thread. The fixture starts the bus first and then points
// DBUS_SESSION_BUS_ADDRESS at it, so the host made in browse() talks to the fake. A test sets the
// reply with answer(), calls browse() and checks the code the host logged and the stored file.
// PATH holds only a script that leaves a mark when run, and TearDown fails the test if the mark is
// there. Without the bus library a single skipped test takes the place of all this.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// @SOCKET@ is replaced by a path in the test's directory. The policy lets any client own any name,
// which the fake needs to claim the portal's name.
constexpr char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A session bus of the test's own, and a portal on it whose file chooser answers at once with
// what the test set: a response code and the URIs.
class FakePortal {
  public:
    // Each failure returns early and leaves ready_ false, which SetUp checks. The destructor looks
    // at each member before undoing it, so a half-built portal is cleaned up too.
    explicit FakePortal(const std::string& dir) {
        const std::string socket = dir + "bus";
        std::string config = kBusConfig;
        // 8 is the length of "@SOCKET@".
        config.replace(config.find("@SOCKET@"), 8, socket);
        writeFile(dir + "bus.conf", config);
        const std::string configArg = "--config-file=" + dir + "bus.conf";
        // --nofork keeps the daemon as the direct child, so daemon_ is the process to stop and
        // wait for later.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArg.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
        // The program is looked up in PATH, so this has to run before SetUp narrows PATH to the
        // test's directory.
        if (::posix_spawnp(&daemon_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            daemon_ = -1;
            return;
        }
        address_ = "unix:path=" + socket;
        // Waits at most 100 * 20 ms, two seconds, for the socket. If it never appears, the
        // connection below fails and ready_ stays false.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Being a bus client has to be set before the start: it makes the connection register with
        // the daemon and get a unique name, without which it could not own one.
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address_.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0)
            return;
        if (sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0) < 0) return;
        // Static because sd-bus keeps the pointer and does not copy the table. OpenFile takes two
        // strings and a dictionary of options and returns an object path.
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", &FakePortal::openFile,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.FileChooser", vtable, this) < 0)
            return;
        ready_ = true;
        thread_ = std::thread([this] {
            while (!stop_) {
                {
                    // openFile runs inside sd_bus_process, so it reads response_ and uris_ with
                    // this lock already held and must not take it again. A positive result means
                    // there may be more to handle, so the loop goes round without waiting.
                    std::lock_guard lock(mutex_);
                    if (sd_bus_process(bus_, nullptr) > 0) continue;
                }
                // Waiting without the lock: a test setting the next answer must not starve.
                sd_bus_wait(bus_, 20'000);
            }
        });
    }
    // The thread is joined before the bus is closed, because it uses the bus until it sees stop_,
    // at most about one 20 ms wait later. The daemon goes last and is waited for, so no zombie is
    // left.
    ~FakePortal() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (bus_) sd_bus_flush_close_unref(bus_);
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
    }

    bool ready() const { return ready_; }
    const std::string& address() const { return address_; }
    // The answer stays in force for later calls until it is replaced.
    void answer(std::uint32_t response, std::vector<std::string> uris) {
        std::lock_guard lock(mutex_);
        response_ = response;
        uris_ = std::move(uris);
    }
    int calls() const { return calls_; }

  private:
    // A plain C callback: `data` is the `this` given when the table was added. The returned 1
    // tells sd-bus that the call was handled.
    static int openFile(sd_bus_message* m, void* data, sd_bus_error*) {
        auto* self = static_cast<FakePortal*>(data);
        ++self->calls_;
        const char* parent = nullptr;
        const char* title = nullptr;
        sd_bus_message_read(m, "ss", &parent, &title);
        std::string token = "t";
        // Arguments can only be read in the order of the signature, and each container entered has
        // to be left again. The loop ends when no dictionary entry remains.
        if (sd_bus_message_enter_container(m, 'a', "{sv}") > 0) {
            while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
                const char* key = nullptr;
                sd_bus_message_read(m, "s", &key);
                if (key && std::string(key) == "handle_token") {
                    const char* value = nullptr;
                    sd_bus_message_read(m, "v", "s", &value);
                    if (value) token = value;
                } else {
                    // An unread value would keep the entry from being left, so values of other
                    // keys are skipped explicitly.
                    sd_bus_message_skip(m, "v");
                }
                sd_bus_message_exit_container(m);
            }
            sd_bus_message_exit_container(m);
        }
        // The + 1 drops the colon of the unique name and the dots become underscores: ":1.5" gives
        // "1_5". With its own token the caller can work out the request path in advance and listen
        // there before it calls.
        std::string sender = sd_bus_message_get_sender(m) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        // The reply is sent before the signal on the same connection, so the caller learns the
        // path first.
        sd_bus_reply_method_return(m, "o", path.c_str());

        sd_bus_message* signal = nullptr;
        sd_bus_message_new_signal(self->bus_, &signal, path.c_str(),
                                  "org.freedesktop.portal.Request", "Response");
        sd_bus_message_append(signal, "u", self->response_);
        // The dictionary is always written, even when empty, since the signal's signature is a
        // number followed by a dictionary.
        sd_bus_message_open_container(signal, 'a', "{sv}");
        if (!self->uris_.empty()) {
            // Nested as entry, variant, array: the key "uris" holds a variant with a list of
            // strings. The three closes below undo them from the inside out.
            sd_bus_message_open_container(signal, 'e', "sv");
            sd_bus_message_append(signal, "s", "uris");
            sd_bus_message_open_container(signal, 'v', "as");
            sd_bus_message_open_container(signal, 'a', "s");
            for (const std::string& uri : self->uris_)
                sd_bus_message_append(signal, "s", uri.c_str());
            sd_bus_message_close_container(signal);
            sd_bus_message_close_container(signal);
            sd_bus_message_close_container(signal);
        }
        sd_bus_message_close_container(signal);
        sd_bus_send(self->bus_, signal, nullptr);
        // Sending takes its own reference, so this one has to be given back.
        sd_bus_message_unref(signal);
        return 1;
    }

    pid_t daemon_ = -1;
    std::string address_;
    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> calls_{0};
    std::mutex mutex_;
    std::thread thread_;
    // Until a test calls answer(), the fake replies as if the user had cancelled.
    std::uint32_t response_ = 1;
    std::vector<std::string> uris_;
};

class PortalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = env_.writablePath() + "portal/";
        fs::create_directories(dir_);
        // Must come before the environment changes below, which supply the address from this
        // object and hide dbus-daemon from PATH.
        portal_ = std::make_unique<FakePortal>(dir_);
        ASSERT_TRUE(portal_->ready()) << "no private bus (is dbus-daemon installed?)";
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldBus_ = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", portal_->address().c_str(), 1);
        // A chooser program that leaves a mark if it is asked: it must not be.
        writeFile(dir_ + "zenity",
                  "#!/bin/sh\n/usr/bin/touch '" + dir_ + "zenity-ran'\necho /nowhere.png\n");
        fs::permissions(dir_ + "zenity", fs::perms::owner_all);
        if (const char* old = std::getenv("PATH")) oldPath_ = old;
        // With only this directory in PATH, the script above is the only zenity to be found. That
        // is also why it calls touch by its full path.
        setenv("PATH", dir_.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        std::vector<std::uint32_t> pixels(64 * 48, 0xFF2080C0);
        engine::Image::fromPixels(64, 48, std::move(pixels), false)->savePng(picture());
    }
    void TearDown() override {
        // Checked here so that it holds for each test of the fixture, whatever answer the portal
        // gave.
        EXPECT_FALSE(fs::exists(dir_ + "zenity-ran")) << "another chooser was asked";
        portal_.reset();
        if (oldBus_)
            setenv("DBUS_SESSION_BUS_ADDRESS", oldBus_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
        unsetenv("DISPLAY");
    }
    // The space and the ü make sure the path only comes out right if the URI is decoded.
    std::string picture() const { return dir_ + "my photo ü.png"; }
    std::string cyoPath(const std::string& name) const {
        return env_.writablePath() + "create_your_own/" + name;
    }
    // Asks the host for a gallery photo; the code it answers.
    int browse() {
        DesktopHostConfig config;
        config.nativeDialogs = true;
        DesktopHost host(config);
        // Cleared so that front() is the answer to this request. -1 means that no answer came
        // before drainUntil gave up.
        log_.photos.clear();
        host.takePhotoFromGallery(cyoPath("001.jpg"));
        if (!drainUntil([&] { return !log_.photos.empty(); })) return -1;
        return log_.photos.front();
    }

    GameTestEnvironment env_;
    AnswerLog log_;
    std::string dir_;
    std::unique_ptr<FakePortal> portal_;
    std::optional<std::string> oldBus_, oldPath_;
};

TEST_F(PortalTest, TheChosenPictureBecomesThePhoto) {
    // Spaces and letters beyond ASCII come percent-encoded.
    std::string encoded = "file://";
    // Unsigned, because the bytes of ü are above 127: as negative chars they would be invalid for
    // isalnum and print as more than two hex digits. The space becomes %20 and ü becomes %C3%BC.
    for (unsigned char c : picture()) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        encoded += std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_'
                       ? std::string(1, char(c))
                       : std::string(hex);
    }
    portal_->answer(0, {encoded});
    EXPECT_EQ(browse(), DesktopHost::kPhotoStored);
    EXPECT_EQ(portal_->calls(), 1);
    const auto photo = engine::Image::fromFile(cyoPath("001.jpg"));
    ASSERT_TRUE(photo);
    // The photo is stored with a width of kPhotoSide, whatever the 64 x 48 of the picture chosen.
    EXPECT_EQ(photo->width(), kPhotoSide);
}

TEST_F(PortalTest, ACancelAnswersCancelledAndAsksNoOtherChooser) {
    portal_->answer(1, {});
    // Earlier boxes are dropped, so the last check is about this cancel alone: it shows no
    // message.
    engine::clearRecordedMessageBoxes();
    EXPECT_EQ(browse(), DesktopHost::kPhotoCancelled);
    EXPECT_EQ(portal_->calls(), 1);
    EXPECT_FALSE(fs::exists(cyoPath("001.jpg")));
    EXPECT_TRUE(engine::recordedMessageBoxes().empty());
}

TEST_F(PortalTest, AnswersThatNameNoUsableLocalFileAreRefused) {
    const std::string big = dir_ + "big.png";
    {
        std::FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_TRUE(f);
        // Seeking to the limit and writing one byte makes the file one byte too large, without
        // writing all the bytes before it.
        std::fseek(f, long(kMaxPortalPictureBytes), SEEK_SET);
        std::fputc(0, f);
        std::fclose(f);
    }
    const std::string file = "file://" + picture();
    struct Case {
        const char* what;
        std::uint32_t response;
        std::vector<std::string> uris;
    };
    // "two files" and "ended otherwise" use the valid picture, so only the count or the response
    // code can be the reason to refuse.
    const Case cases[] = {
        {"another scheme", 0, {"https://example.com/a.png"}},
        {"another host", 0, {"file://elsewhere" + picture()}},
        {"a directory", 0, {"file://" + dir_}},
        {"no such file", 0, {"file://" + dir_ + "missing.png"}},
        {"an encoded NUL", 0, {"file://" + dir_ + "a%00.png"}},
        {"a broken escape", 0, {"file://" + dir_ + "a%2"}},
        {"too large", 0, {"file://" + big}},
        {"two files", 0, {file, file}},
        {"no file at all", 0, {}},
        {"ended otherwise", 2, {file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        portal_->answer(c.response, c.uris);
        // The host reports a refused answer with the same code as a cancel, and no photo is
        // stored.
        EXPECT_EQ(browse(), DesktopHost::kPhotoCancelled);
        EXPECT_FALSE(fs::exists(cyoPath("001.jpg")));
    }
    // The same checks, straight.
    EXPECT_EQ(fileFromPortalUri("file://localhost" + picture()), picture());
    // localhost counts as this machine, but a query after the path is refused, and so is the
    // scheme in capitals.
    EXPECT_EQ(fileFromPortalUri(file + "?x=1"), std::nullopt);
    EXPECT_EQ(fileFromPortalUri("FILE://" + picture()), std::nullopt);
}

}  // namespace

#else

// Shows up as skipped in the results, so a build without the library does not look as if the
// portal had been tested.
TEST(PortalTest, NeedsTheBusLibrary) {
    GTEST_SKIP() << "built without libsystemd";
}

#endif
