/*
 * Builds the bar from sprite frames and moves it during scene changes. create() sizes the layer
 * and build() places the art; a missing frame makes the whole bar fail. playEntrance() and
 * playExit() read two flags kept in MivoGame, whether a transition is on and whether it goes left,
 * and from them choose to move the bar by one screen width or to hide it for a while.
 */
#include "game/ui/TopBar.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/TransformActions.h"
#include "game/app/MivoGame.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

struct TopBarLayout {
    engine::Color4B barColor{27, 34, 43, 255};
    engine::Color4B lineColor{14, 18, 23, 255};
    float lineWidth = 640;
    float lineHeight = 10;
    float buttonsY = 65;
    float menuButtonX = 590;
    float backButtonX = 50;
};
constexpr TopBarLayout kLayout;

constexpr char kLogoFrame[] = "logo.png";
constexpr char kMenuFrame[] = "menu.png";
constexpr char kBackFrame[] = "back.png";
constexpr char kRevealTimer[] = "top_bar_reveal";

}  // namespace

RefPtr<TopBar> TopBar::create(const engine::Size& visibleSize, const TopBarParts& parts) {
    RefPtr<TopBar> bar(new TopBar());
    if (!bar->init(kLayout.barColor, visibleSize.width, kHeight) || !bar->build(visibleSize, parts))
        return nullptr;
    return bar;
}

bool TopBar::build(const engine::Size& visibleSize, const TopBarParts& parts) {
    visibleSize_ = visibleSize;
    setPosition(0, visibleSize.height - kHeight);

    RefPtr<engine::Sprite> logo = engine::Sprite::createWithSpriteFrameName(kLogoFrame);
    if (!logo) return false;
    logo->setPosition(visibleSize.width / 2, kLayout.buttonsY);
    addChild(logo);

    if (parts.menuButton) {
        RefPtr<engine::Sprite> menu = engine::Sprite::createWithSpriteFrameName(kMenuFrame);
        if (!menu) return false;
        menu->setPosition(kLayout.menuButtonX, kLayout.buttonsY);
        addChild(menu);
        // A plain pointer is enough: the child list keeps the sprite once the local reference is
        // gone.
        menuButton_ = menu.get();
    }
    if (parts.backButton) {
        RefPtr<engine::Sprite> back = engine::Sprite::createWithSpriteFrameName(kBackFrame);
        if (!back) return false;
        back->setPosition(kLayout.backButtonX, kLayout.buttonsY);
        addChild(back);
        backButton_ = back.get();
    }
    addChild(engine::LayerColor::create(kLayout.lineColor, kLayout.lineWidth, kLayout.lineHeight));
    return true;
}

void TopBar::playEntrance() {
    MivoGame* game = MivoGame::sharedGame();
    const float top = visibleSize_.height - kHeight;
    // Clears what an earlier entrance or exit left running, so that an old move cannot add to the
    // new one and an old timer cannot show a bar hidden below.
    stopAllActions();
    unschedule(kRevealTimer);
    if (!game->getSceneTransitionEnabled()) {
        // Back from a scene change that set no flags (a plain pop): the exit move may have left
        // the bar off the screen.
        setPosition(0, top);
        // A reveal timer cancelled above may have left the bar hidden.
        setVisible(true);
        return;
    }
    if (game->getSceneTransitionToLeft()) {
        setPosition(0, top);
        setVisible(false);
        scheduleOnce([this](float) { setVisible(true); }, kMoveSeconds, kRevealTimer);
        return;
    }
    setVisible(true);
    // MoveBy is relative, so the start must lie exactly one width to the left: at width 640 the
    // bar goes from -640 to 0.
    setPosition(-visibleSize_.width, top);
    runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(kMoveSeconds, Vec2(visibleSize_.width, 0)),
                                kEaseRate),
        engine::CallFunc::create(
            [] { MivoGame::sharedGame()->setSceneTransitionEnabled(false); })));
}

void TopBar::playExit() {
    MivoGame* game = MivoGame::sharedGame();
    if (!game->getSceneTransitionEnabled()) return;
    const float dx = game->getSceneTransitionToLeft() ? -visibleSize_.width : visibleSize_.width;
    // Stopping a running entrance also drops its closing callback, so the transition flag stays
    // set.
    stopAllActions();
    runAction(
        engine::EaseOut::create(engine::MoveBy::create(kMoveSeconds, Vec2(dx, 0)), kEaseRate));
}
