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
    void* userData;
    bool operator==(const Posted&) const = default;
};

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
                    posted.push_back({e->getEventName(), e->getUserData()});
                });
    }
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
    auto progress = [](jint percent) {
        return [percent] {
            Java_org_gamehost_cpp_JNIHelper_invokeHandleDownloadProgress(nullptr, nullptr, nullptr,
                                                                         percent);
        };
    };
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
    const Case cases[] = {
        {"progress 0", progress(0), {DOWNLOAD_PROGRESS_NOTIFICATION, payload(0)}},
        {"progress 57", progress(57), {DOWNLOAD_PROGRESS_NOTIFICATION, payload(57)}},
        {"progress 100", progress(100), {DOWNLOAD_PROGRESS_NOTIFICATION, payload(100)}},
        {"progress failed", progress(-1), {DOWNLOAD_PROGRESS_NOTIFICATION, payload(-1)}},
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
        EXPECT_EQ(take(), std::vector<Posted>{c.expected});
    }
}

TEST_F(BridgeEvents, ListenersReadTheIntegerBack) {
    std::intptr_t seen = 0;
    runtime.director().getEventDispatcher().addCustomEventListener(
        DOWNLOAD_PROGRESS_NOTIFICATION, [&](engine::EventCustom* e) { seen = e->getUserInt(); });
    handleDownloadProgress("ignored", -1);
    EXPECT_EQ(seen, -1);
}

TEST_F(BridgeEvents, FacebookLoginIsRecordedAndPostedOnlyTheFirstTime) {
    Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(nullptr, nullptr);
    EXPECT_EQ(take(), (std::vector<Posted>{{FB_LOGINED_NOTIFICATION, nullptr}}));
    EXPECT_TRUE(MivoGame::sharedGame()->isFBLogginedUser());
    EXPECT_TRUE(engine::SettingsStore::shared().getBoolForKey("fb-logged-in", false));

    Java_org_gamehost_cpp_JNIHelper_invokeFBLoginSuccess(nullptr, nullptr);
    EXPECT_TRUE(take().empty());

    // A later launch remembers the login: still nothing.
    env.relaunchServices();
    handleFBLoginSuccess();
    EXPECT_TRUE(take().empty());
}

}  // namespace
