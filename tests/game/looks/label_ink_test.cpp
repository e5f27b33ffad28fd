// Every label of every screen in every language, drawn at 720 x 1280: its letters lie inside its
// box (nothing cut at an edge, descenders and accents included), its lines do not run into each
// other and the box lies on the screen.

#include <string>

#include "game/play/GameScene.h"
#include "game/scenes/PuzzleSelectBase.h"
#include "tests/game/looks/LooksWorld.h"

namespace {

class LabelInkTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LabelInkTest, LettersStayInsideTheirBox) {
    int labelsSeen = 0;
    for (const LooksWorld::Shot& shot : LooksWorld::shots()) {
        SCOPED_TRACE(shot.name);
        LooksWorld world({}, GetParam());
        ASSERT_TRUE(world.sheetsRegistered());
        if (!shot.open(world)) continue;
        labelsSeen += expectLettersInsideTheirBoxes(world.running());
        // Nor does the screen's side cut a label.
        for (const engine::Label* label : visibleLabels(world.running())) {
            const engine::Vec2 a = label->convertToWorldSpace({0, 0});
            const engine::Vec2 b = label->convertToWorldSpace(
                {label->getContentSize().width, label->getContentSize().height});
            const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
            // Parked off the screen (the closed slide menu) is not cut by its edge.
            if (right <= 0 || left >= 640) continue;
            if (left < -0.5f || right > 640.5f)
                ADD_FAILURE() << "off screen: " << label->getString() << " " << a.x << ".." << b.x;
        }
    }
    EXPECT_GT(labelsSeen, 50);
}

// Screen y of the top of a label's letters.
float inkTopOnScreen(const engine::Label& label, const LabelInk& ink) {
    const float local = label.getContentSize().height * (1 - float(ink.top) / float(ink.height));
    return label.convertToWorldSpace({0, local}).y;
}

TEST_P(LabelInkTest, MenuCaptionsClearTheirButtons) {
    LooksWorld world({}, GetParam());
    ASSERT_TRUE(world.showGame());
    MoreOptionsMenu* menu = world.game()->getMenu();
    menu->show();
    world.runtime().advance(0.5);
    int captions = 0;
    for (const char* name : {"change_bg", "help", "sound", "music", "quit", "restart"}) {
        SCOPED_TRACE(name);
        const engine::Node* icon = menu->getItem(name);
        ASSERT_TRUE(icon);
        const float iconBottom = icon->convertToWorldSpace({0, 0}).y;
        for (const engine::Label* label : visibleLabels(menu->getBox())) {
            if (label->getPosition().x != icon->getPosition().x ||
                label->getPosition().y > icon->getPosition().y)
                continue;
            // The caption right below this button (the row below has its own).
            if (label->getPosition().y < icon->getPosition().y - icon->getContentSize().height)
                continue;
            const LabelInk ink = inkOf(*label);
            ASSERT_TRUE(ink.any);
            EXPECT_LT(inkTopOnScreen(*label, ink), iconBottom) << label->getString();
            ++captions;
        }
    }
    EXPECT_EQ(captions, 6);
}

// The difficulty dialog's texts whose length the translation decides: the pieces popup holds its
// text, and every text stays inside the dialog's box.
TEST_P(LabelInkTest, DifficultyDialogTextsStayInTheirFrames) {
    LooksWorld world({}, GetParam());
    const auto* shot = &LooksWorld::shots().front();
    for (const LooksWorld::Shot& s : LooksWorld::shots())
        if (s.name == "difficulty_dialog") shot = &s;
    ASSERT_TRUE(shot->open(world));
    auto* scene = dynamic_cast<PuzzleSelectBase*>(world.running()->getChildren().front().get());
    ASSERT_TRUE(scene);
    DifficultyDialog& dialogs = scene->getDialogs();
    const engine::Node* box = dialogs.overlay().getBox();
    ASSERT_TRUE(box);
    const engine::Rect boxOnScreen{box->convertToWorldSpace({0, 0}), box->getBoundingBox().size};
    for (const engine::Label* label : visibleLabels(const_cast<engine::Node*>(box))) {
        SCOPED_TRACE(label->getString());
        const engine::Vec2 low = label->convertToWorldSpace({0, 0});
        const engine::Vec2 high = label->convertToWorldSpace(
            {label->getContentSize().width, label->getContentSize().height});
        EXPECT_GE(std::min(low.x, high.x), boxOnScreen.minX());
        EXPECT_LE(std::max(low.x, high.x), boxOnScreen.maxX());
    }
    const engine::Label* popupText = dialogs.slider().getPopupLabel();
    const engine::Node* popup = dialogs.slider().getPopup();
    ASSERT_TRUE(popupText && popup);
    // Clear of the bubble's rounded ends.
    EXPECT_LE(popupText->getContentSize().width * popupText->getScaleX(),
              popup->getContentSize().width * 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelInkTest,
                         ::testing::Values("en", "fr", "de", "it", "pt", "ru", "es", "sv"),
                         [](const ::testing::TestParamInfo<std::string>& code) {
                             return code.param;
                         });

}  // namespace
