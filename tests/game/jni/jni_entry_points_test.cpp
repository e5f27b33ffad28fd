// Both host variants: the native methods that Java calls post the bridge's events.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "game/app/MivoGame.h"
#include "game/bridge/HostAnswers.h"
#include "tests/game/jni/BridgeFixture.h"

namespace {

// An event reduced to plain values, copied out while it is being delivered, so that it can be
// compared later. Equality covers all three fields, so an event other than progress must also have
// an empty category.
struct Posted {
    std::string name;
    std::intptr_t payload;      // for download progress, the percent
    std::string category = {};  // download progress only
    bool operator==(const Posted&) const = default;
};

// Lets the test library print readable events when a comparison fails; it finds the operator
// because it is in the same namespace as Posted.
std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << p.name << "=" << p.payload << " " << p.category;
}

// Listens to four of the bridge's events and keeps them in order of arrival, so a test can check
// what was posted and also that nothing else was.
class JniEntryPoints : public JniBridge {
  protected:
    void SetUp() override {
        JniBridge::SetUp();
        for (const char* name : {DOWNLOAD_PROGRESS_NOTIFICATION, CONFIRM_DIALOG_NOTIFICATION,
                                 CYO_IMAGE_CREATED_NOTIFICATION, FB_LOGINED_NOTIFICATION})
            runtime.director().getEventDispatcher().addCustomEventListener(
                name, [this](engine::EventCustom* e) {
                    // Progress events carry a report object and not an integer, so they are tried
                    // first; the other three give null here and are read with getUserInt.
                    if (const DownloadProgress* report = downloadProgressOf(e))
                        posted.push_back({e->getEventName(), report->percent, report->categoryId});
                    else
                        posted.push_back({e->getEventName(), e->getUserInt()});
                });
    }
    // Hands over the events and leaves the list empty, so each case sees only its own.
    std::vector<Posted> take() { return std::exchange(posted, {}); }

    std::vector<Posted> posted;
};

// Values pass through unchanged: -1 is not clamped to the range of percentages, and the image
// result 2 is not reduced to a yes or no as a dialog's answer is.
TEST_F(JniEntryPoints, JavaAnswersArriveAsEventsWithIntegerPayloads) {
    struct Case {
        const char* kind;
        int value;
        Posted expected;
    };
    const Case cases[] = {
        // Progress reports name the category of their pack.
        {"progress", 0, {DOWNLOAD_PROGRESS_NOTIFICATION, 0, "mosaics"}},
        {"progress", 64, {DOWNLOAD_PROGRESS_NOTIFICATION, 64, "mosaics"}},
        {"progress", 100, {DOWNLOAD_PROGRESS_NOTIFICATION, 100, "mosaics"}},
        {"progress", -1, {DOWNLOAD_PROGRESS_NOTIFICATION, -1, "mosaics"}},
        {"dialog", 1, {CONFIRM_DIALOG_NOTIFICATION, 1}},
        {"dialog", 0, {CONFIRM_DIALOG_NOTIFICATION, 0}},
        {"image", 1, {CYO_IMAGE_CREATED_NOTIFICATION, 1}},
        {"image", 2, {CYO_IMAGE_CREATED_NOTIFICATION, 2}},
        {"image", 0, {CYO_IMAGE_CREATED_NOTIFICATION, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.value);
        jvmtest::answerFromJava(c.kind, c.value);
        // The list must hold exactly one event, so one posted twice fails as well.
        EXPECT_EQ(take(), std::vector<Posted>{c.expected});
    }
}

TEST_F(JniEntryPoints, AnyNonZeroConfirmationFromANativeCallerIsOne) {
    // Java's boolean is 0 or 1; a native caller may hand over any byte.
    jclass cls = jvmtest::env()->FindClass(jvmtest::kHostClass);
    ASSERT_NE(cls, nullptr);
    // "(Z)V" is the JNI signature of a method that takes one boolean and returns nothing; the
    // lookup fails if either type differs.
    jmethodID action = jvmtest::env()->GetStaticMethodID(cls, "invokeDialogAction", "(Z)V");
    ASSERT_NE(action, nullptr);
    for (jboolean raw : {jboolean(0), jboolean(1), jboolean(2), jboolean(255)}) {
        SCOPED_TRACE(int(raw));
        // Passes the raw byte through the JNI call itself, since answerFromJava would go through
        // Java code first.
        jvmtest::env()->CallStaticVoidMethod(cls, action, raw);
        ASSERT_FALSE(jvmtest::exceptionPending());
        // 2 and 255 must both arrive as 1, so listeners may compare the payload with 1.
        EXPECT_EQ(take(), (std::vector<Posted>{{CONFIRM_DIALOG_NOTIFICATION, raw ? 1 : 0}}));
    }
    // A native thread has no Java caller whose return would free the local reference, so it is
    // released by hand.
    jvmtest::env()->DeleteLocalRef(cls);
}

TEST_F(JniEntryPoints, ASecondLoginSuccessPostsNothing) {
    jvmtest::answerFromJava("login", 0);
    EXPECT_EQ(take(), (std::vector<Posted>{{FB_LOGINED_NOTIFICATION, 0}}));
    EXPECT_TRUE(MivoGame::sharedGame()->isFBLogginedUser());
    // The login is kept in the settings as well as in the running game. The default passed here is
    // false, so true can only come from the stored value.
    EXPECT_TRUE(engine::SettingsStore::shared().getBoolForKey("fb-logged-in", false));

    // The user already counts as logged in by now, so the same answer from Java ends without an
    // event.
    jvmtest::answerFromJava("login", 0);
    EXPECT_TRUE(take().empty());
}

}  // namespace
