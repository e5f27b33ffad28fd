/*
 * Checks where a message box goes: to the installed presenter, or to a record that can be read
 * back when there is none or it cannot show the box. Presenter and record are shared by the whole
 * process, so the fixture resets both before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/MessageBox.h"

using namespace engine;

namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setMessageBoxPresenter(nullptr);
        clearRecordedMessageBoxes();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(MessageBoxTest, RecordsMessageAndTitleWhenNoPresenterIsInstalled) {
    showMessageBox("Check your connection", "No Internet!");
    showMessageBox("second", "");
    // A reference to the live record, so it must be read before the record is cleared below.
    const auto& r = recordedMessageBoxes();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].message, "Check your connection");
    EXPECT_EQ(r[0].title, "No Internet!");
    EXPECT_EQ(r[1].message, "second");
    clearRecordedMessageBoxes();
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, AnInstalledPresenterReceivesTheBoxInsteadOfTheRecord) {
    std::vector<std::string> shown;
    setMessageBoxPresenter(
        [&](const std::string& m, const std::string& t) { shown.push_back(t + ": " + m); });
    showMessageBox("message", "title");
    EXPECT_EQ(shown, std::vector<std::string>{"title: message"});
    EXPECT_TRUE(recordedMessageBoxes().empty());
    // The presenter refers to the local vector, so it is removed while that still exists; TearDown
    // runs only after the test's locals are gone.
    setMessageBoxPresenter(nullptr);
    showMessageBox("message", "title");
    EXPECT_EQ(recordedMessageBoxes().size(), 1u);
}

TEST_F(MessageBoxTest, LongTextsAreCutAtACharacterBoundary) {
    // "é" is two bytes; with an odd cut point a naive cut would split one.
    std::string text = "x";
    // The leading one-byte x puts the start of each two-byte character at an odd offset, so a cut
    // at an even size falls inside a character.
    while (text.size() < kMaxMessageBoxText + 10)
        text += "\xC3\xA9";
    showMessageBox(text, "t");
    const std::string& kept = recordedMessageBoxes().back().message;
    EXPECT_LE(kept.size(), kMaxMessageBoxText);
    // Backing off to a character boundary costs at most one byte here, as no character is longer
    // than two.
    EXPECT_GE(kept.size(), kMaxMessageBoxText - 1);
    EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
    // 0xC3 is the first byte of the two-byte character; a text that ends with it was cut in the
    // middle.
    EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3);
}

TEST_F(MessageBoxTest, TheSdlPresenterFallsBackToTheRecordWithoutADisplay) {
    // Run headless (no DISPLAY in the test environment), SDL cannot show the box.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display";
    setMessageBoxPresenter(sdlMessageBoxPresenter());
    showMessageBox("message", "title");
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "title");
}

}  // namespace
