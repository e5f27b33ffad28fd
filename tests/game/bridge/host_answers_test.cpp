/*
 * Calls the bridge's entry points and handlers as the host would and checks the events they
 * dispatch on the director's dispatcher. The fixture listens to the four event names and records
 * name and user data in posted, which tests empty with take(). Dialog and image events carry a
 * small integer inside the pointer itself, while download events point to a DownloadProgress that
 * downloadProgressOf() reads. The login handler also writes to the settings store, which is how a
 * later launch knows about it.
 */
#include "game/bridge/HostAnswers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "engine/platform/HeadlessRuntime.h"
#include "game/app/MivoGame.h"
#include "game/bridge/NativeEntryPoints.h"
#include "tests/support/GameTestEnvironment.h"

namespace {

struct Posted {
    std::string name;
    // Compared as a bare pointer value and not followed, since for most of these events it is an
    // integer in disguise.
    void* userData;
    bool operator==(const Posted&) const = default;
};

// Builds the pointer an event is expected to carry: payload(-7) is the number -7 in pointer form.
// The result must not be dereferenced.
void* payload(std::intptr_t value) {
    return reinterpret_cast<void*>(value);
}

// Listens to the bridge's four events and keeps what each dispatch carried.
class BridgeEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {DOWNLOAD_PROGRESS_NOTIFICATION, CONFIRM_DIALOG_NOTIFICATION,
                                 CYO_IMAGE_CREATED_NOTIFICATION, FB_LOGINED_NOTIFICATION})
            runtime.director().getEventDispatcher().addCustomEventListener(
                name, [this](engine::EventCustom* e) {
                    // Name and pointer are copied out, so the record does not depend on the event
                    // after its dispatch.
                    posted.push_back({e->getEventName(), e->getUserData()});
                });
    }
    // Hands over the list and leaves an empty one, so each call returns only what was posted since
    // the last.
    std::vector<Posted> take() { return std::exchange(posted, {}); }

    GameTestEnvironment env;
    engine::HeadlessRuntime runtime;
    std::vector<Posted> posted;
};

// The entry points as the host calls them (no Java strings needed for these), each posting at
// once with its integer stored as the user-data value itself.
TEST_F(BridgeEvents, EntryPointsPostTheirIntegerPayloadsAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> call;
        Posted expected;
    };
    // Returns a call to be made later; the argument is captured by value because the parameter is
    // gone by then. The two null arguments are the JNI environment and class.
    auto dialog = [](jboolean confirmed) {
        return [confirmed] {
            Java_org_gamehost_cpp_JNIHelper_invokeDialogAction(nullptr, nullptr, confirmed);
        };
    };
    auto image = [](jint code) {
        return [code] {
            Java_org_gamehost_cpp_JNIHelper_invokeCYOImageCreated(nullptr, nullptr, code);
        };
    };
    // A jboolean is an unsigned byte, so the host could pass more than 0 and 1: 2 and 255 must
    // both arrive as 1. Image codes are passed on unchanged, including negative ones.
    const Case cases[] = {
        {"declined", dialog(JNI_FALSE), {CONFIRM_DIALOG_NOTIFICATION, payload(0)}},
        {"confirmed", dialog(JNI_TRUE), {CONFIRM_DIALOG_NOTIFICATION, payload(1)}},
        {"confirmed as 2", dialog(2), {CONFIRM_DIALOG_NOTIFICATION, payload(1)}},
        {"confirmed as 255", dialog(255), {CONFIRM_DIALOG_NOTIFICATION, payload(1)}},
        {"photo stored", image(1), {CYO_IMAGE_CREATED_NOTIFICATION, payload(1)}},
        {"picture made", image(2), {CYO_IMAGE_CREATED_NOTIFICATION, payload(2)}},
        {"cancelled", image(0), {CYO_IMAGE_CREATED_NOTIFICATION, payload(0)}},
        {"failed", image(-7), {CYO_IMAGE_CREATED_NOTIFICATION, payload(-7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();  // no frame in between: the dispatch is synchronous
        // Comparing with a list of one also catches an entry point that posts twice.
        EXPECT_EQ(take(), std::vector<Posted>{c.expected});
    }
}

TEST_F(BridgeEvents, ListenersReadTheIntegerBack) {
    std::intptr_t seen = 0;
    runtime.director().getEventDispatcher().addCustomEventListener(
        CYO_IMAGE_CREATED_NOTIFICATION, [&](engine::EventCustom* e) { seen = e->getUserInt(); });
    // Calls the handler without its JNI wrapper. A negative number shows that the sign survives
    // the trip through the pointer.
    handleCYOImageCreated(-1);
    EXPECT_EQ(seen, -1);
}

// A download report names its category; whatever the host sends stays a report that names no
// other category than the one it said.
TEST_F(BridgeEvents, DownloadReportsCarryTheirCategoryPercentAndBytes) {
    struct Case {
        std::string text;
        int percent;
        std::int64_t bytes;
        DownloadProgress expected;
    };
    // Negative byte counts, -1 and -900 alike, become kBytesUnknown, while a percent of -1 is
    // passed on as it is. A name of 65 characters is replaced by the empty one, but its percent
    // and bytes are still reported.
    const Case cases[] = {
        {"mosaics", 57, 1 << 20, {"mosaics", 57, 1 << 20}},
        {"ocean_life", -1, -1, {"ocean_life", -1, DownloadProgress::kBytesUnknown}},
        {"mosaics", 0, -900, {"mosaics", 0, DownloadProgress::kBytesUnknown}},
        {"", 100, 5, {"", 100, 5}},
        {std::string(65, 'a'), 100, 5, {"", 100, 5}},
    };
    std::vector<DownloadProgress> seen;
    runtime.director().getEventDispatcher().addCustomEventListener(
        DOWNLOAD_PROGRESS_NOTIFICATION, [&](engine::EventCustom* e) {
            ASSERT_NE(downloadProgressOf(e), nullptr);
            // Copies the report, so the checks after the call need nothing from the event itself.
            seen.push_back(*downloadProgressOf(e));
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        handleDownloadProgress(c.text, c.percent, c.bytes);
        // Fatal, because the checks below index the first element; it also shows that each report
        // is dispatched once and at once.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].categoryId, c.expected.categoryId);
        EXPECT_EQ(seen[0].percent, c.expected.percent);
        EXPECT_EQ(seen[0].bytesReceived, c.expected.bytesReceived);
        seen.clear();
    }
    // From the entry point: no bytes known, and no category without a text.
    Java_org_gamehost_cpp_JNIHelper_invokeHandleDownloadProgress(nullptr, nullptr, nullptr, 64);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].categoryId, "");
    EXPECT_EQ(seen[0].percent, 64);
    EXPECT_EQ(seen[0].bytesReceived, DownloadProgress::kBytesUnknown);
    EXPECT_EQ(downloadProgressOf(nullptr), nullptr);
}

TEST_F(BridgeEvents, FacebookLoginIsRecordedAndPostedOnlyTheFirstTime) {
    Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(nullptr, nullptr);
    // This event carries no payload; its name is the whole message.
    EXPECT_EQ(take(), (std::vector<Posted>{{FB_LOGINED_NOTIFICATION, nullptr}}));
    EXPECT_TRUE(MivoGame::sharedGame()->isFBLogginedUser());
    // The stored flag is what lets the game recognise the login after a restart.
    EXPECT_TRUE(engine::SettingsStore::shared().getBoolForKey("fb-logged-in", false));

    Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(nullptr, nullptr);
    EXPECT_TRUE(take().empty());

    // A later launch remembers the login: still nothing.
    env.relaunchServices();
    // The services are new at this point, so only the stored flag can keep the event from being
    // posted again.
    handleFBLoginSuccess();
    EXPECT_TRUE(take().empty());
}

}  // namespace
