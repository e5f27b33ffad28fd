#include "game/scenes/StoreScene.h"

#include <utility>

#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/SceneNavigation.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/StoreIcon.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/ContentTouch.h"
#include "game/ui/NoInternetMessage.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr engine::Color4B kPanelColour{27, 34, 43, 255};
constexpr engine::Color4B kTabColour{39, 48, 61, 255};
constexpr engine::Color3B kUnderlineColour{46, 56, 71};
constexpr engine::Color3B kSelectedColour{255, 174, 0};
constexpr engine::Color3B kTitleColour{88, 107, 135};
constexpr engine::Color4B kTrackColour{39, 48, 61, 255};
constexpr engine::Color4B kThumbColour{88, 107, 135, 255};

constexpr float kAllTabX = 428;
constexpr float kUnderlineHeight = 9;
constexpr float kTitleSize = 24;
constexpr Vec2 kTitlePosition{106, 48.5f};
constexpr int kTabZOrder = 1;

}  // namespace

// ---- building

RefPtr<engine::Scene> StoreScene::createScene() {
    return wrapInScene(create(), SCENE_TAG_STORE);
}

RefPtr<StoreScene> StoreScene::create() {
    RefPtr<StoreScene> scene(new StoreScene());
    return scene->build() ? scene : nullptr;
}

bool StoreScene::build() {
    if (!initFrame({/*menuButton=*/false, /*backButton=*/true})) return false;
    stripBottom_ = getVisibleSize().height - kStripDrop;
    contentHeight_ = stripBottom_ - kTabHeight;
    if (!carousel_.createStrip(this, {0, stripBottom_}, kStripZOrder)) return false;
    createCarouselAsync();
    if (!createTabbedPanel() || !attachContentTouch()) return false;
    if (!preview_.populate(this, getVisibleSize(), menuPreviewLayout(),
                           {[this] { return isReady(); }, nullptr}))
        return false;
    addBackKeyOverlay(&preview_.overlay());
    populateTabbedCategoriesAsync(Tab::New);
    populateTabbedCategoriesAsync(Tab::All);
    if (!isReady()) waitBoundedForReady();
    return true;
}

void StoreScene::createCarouselAsync() {
    // Nothing to wait for with fewer than five carousel categories: the strip stays bare.
    carousel_.createCarouselAsync(
        *lobby_,
        [this](const std::string& file, std::function<void(engine::Texture2D*)> done) {
            loadTextureAsync(file, std::move(done));
        },
        nullptr);
}

bool StoreScene::createTabbedPanel() {
    page(Tab::New).list = lobby_->getNewCategories();
    page(Tab::All).list = lobby_->getAllCategories();
    // NEW first when the catalogue has anything new: that is what a returning player comes
    // for; an empty first tab would look like a broken store.
    selected_ = page(Tab::New).list.empty() ? Tab::All : Tab::New;

    const float width = getVisibleSize().width;
    RefPtr<engine::LayerColor> panel =
        engine::LayerColor::create(kPanelColour, width, stripBottom_);
    RefPtr<engine::LayerColor> bar = engine::LayerColor::create(kPanelColour, width, kTabBarHeight);
    if (!panel || !bar) return false;
    addChild(panel);
    panel_ = panel.get();
    bar->setPosition(0, contentHeight_);
    panel_->addChild(bar, kTabZOrder);
    return createTab(Tab::New, "new_capital", 0) && createTab(Tab::All, "all_capital", kAllTabX);
}

bool StoreScene::createTab(Tab tab, const char* titleKey, float x) {
    TabPage& p = page(tab);
    RefPtr<engine::LayerColor> button =
        engine::LayerColor::create(kTabColour, kTabWidth, kTabHeight);
    RefPtr<engine::LayerColor> underline = engine::LayerColor::create(
        engine::Color4B(kUnderlineColour, 255), kTabWidth, kUnderlineHeight);
    RefPtr<engine::Label> title =
        gameLabel(game_->getLocalizedString(titleKey), kTitleSize, kTitleColour);
    RefPtr<engine::Layer> content = engine::Layer::create();
    if (!button || !underline || !title || !content) return false;
    button->setPosition(x, contentHeight_);
    button->addChild(underline);
    title->setPosition(kTitlePosition);
    button->addChild(title);
    panel_->addChild(button, kTabZOrder);
    // The grid scrolls inside its own node, under the tab bar and the strip.
    content->setContentSize({getVisibleSize().width, contentHeight_});
    panel_->addChild(content);
    p.button = button.get();
    p.underline = underline.get();
    p.title = title.get();
    p.content = content.get();
    paintTab(tab, tab == selected_);

    // Tabs switch while the store is still loading, and swallow their touches.
    const ButtonTouch touch(nullptr, [this, tab](engine::Node&) { onTouchTab(tab); });
    if (!touch.attach(p.button)) return false;

    IconGridLayout layout;
    layout.gridTop = contentHeight_;
    layout.gridBottom = 0;
    layout.trackColour = kTrackColour;
    layout.thumbColour = kThumbColour;
    return p.grid.build(p.content, layout, p.list.size());
}

void StoreScene::paintTab(Tab tab, bool selected) {
    TabPage& p = page(tab);
    p.underline->setColor(selected ? kSelectedColour : kUnderlineColour);
    p.title->setColor(selected ? kSelectedColour : kTitleColour);
    p.content->setVisible(selected);
}

// Without a catalogue the lists are empty and the store is ready at once. With one whose
// category thumbnails are still on their way, the icons show what is on the device (the
// place-holder picture for a missing one) rather than waiting for the network.
void StoreScene::populateTabbedCategoriesAsync(Tab tab) {
    TabPage& p = page(tab);
    fillIconGrid(
        p.grid,
        [this, tab](std::size_t i) { return lobby_->getThumbnailUrl(page(tab).list[i], 0); },
        [this, tab](std::size_t i) -> RefPtr<engine::Node> {
            return StoreIcon::create(page(tab).list[i]);
        },
        [this, tab] {
            if (tab == Tab::All) setReady(true);
        });
}

// The fill goes one icon at a time; with a long catalogue on a slow device the player must not
// be held in the store for it, and the fill goes on once the store is ready. A timer rather
// than an action: a running action has every frame drawn.
void StoreScene::waitBoundedForReady() {
    scheduleOnce([this](float) { setReady(true); }, kReadyWaitSeconds, "ready_wait");
}

void StoreScene::onBecameVisible() {
    showNoInternetMessageIfOffline(kOfflineMessageKey);
}

// ---- tabs

void StoreScene::onTouchTab(Tab tab) {
    if (tab == selected_) return;
    paintTab(selected_, false);
    paintTab(tab, true);
    selected_ = tab;
}

// ---- content touches

bool StoreScene::attachContentTouch() {
    ContentTouchHandlers handlers;
    handlers.began = [this](engine::Touch& touch) { onContentTouchBegan(touch); };
    handlers.moved = [this](engine::Touch& touch) { onContentTouchMoved(touch); };
    handlers.ended = [this](engine::Touch& touch, bool) { onContentTouchEnded(touch); };
    handlers.cancelled = [this] { onContentTouchCancelled(); };
    return ::attachContentTouch(this, std::move(handlers));
}

// One finger at a time works the content (the content touch follows only one); the strip or the
// grid that its start went to keeps it to its end, whatever tab is selected meanwhile.
void StoreScene::onContentTouchBegan(const engine::Touch& touch) {
    if (carousel_.touchBegan(touch)) {
        gesture_ = Gesture{Target::Strip, selected_};
        return;
    }
    gesture_ = Gesture{Target::Grid, selected_};
    page(selected_).grid.touchBegan(touch);
}

void StoreScene::onContentTouchMoved(const engine::Touch& touch) {
    if (!gesture_) return;
    if (gesture_->target == Target::Strip)
        carousel_.touchMoved(touch);
    else
        page(gesture_->tab).grid.touchMoved(touch);
}

void StoreScene::onContentTouchEnded(const engine::Touch& touch) {
    if (!gesture_) return;
    const Gesture gesture = *std::exchange(gesture_, std::nullopt);
    if (gesture.target == Target::Strip) {
        if (!isReady()) return;
        if (std::optional<std::string> id = carousel_.onTouchCarouselCategoryIcon(touch))
            showPreviewDialog(*id);
        return;
    }
    // The grid ends its scroll either way; only a tap on an icon of the tab still shown goes on.
    std::optional<std::size_t> index = page(gesture.tab).grid.touchEnded(touch);
    if (index && gesture.tab == selected_) onTouchTabCategoryIcon(touch, *index);
}

void StoreScene::onContentTouchCancelled() {
    if (!gesture_) return;
    const Gesture gesture = *std::exchange(gesture_, std::nullopt);
    if (gesture.target == Target::Grid) page(gesture.tab).grid.touchCancelled();
}

void StoreScene::onTouchTabCategoryIcon(const engine::Touch& touch, std::size_t index) {
    if (!isReady() || isLeavingScene(*this)) return;
    const TabPage& p = page(selected_);
    if (index >= p.list.size()) return;
    // Only the visible part of the grid: an icon scrolled up under the tab bar, the strip or the
    // top bar is covered, and a touch there is not meant for it.
    const Vec2 at = panel_->convertToNodeSpace(touch.getLocation());
    if (at.y < 0 || at.y > contentHeight_) return;
    showPreviewDialog(p.list[index]);
}

// ---- preview

void StoreScene::showPreviewDialog(const std::string& categoryId) {
    if (!isReady() || isLeavingScene(*this) || preview_.isShown()) return;
    preview_.show(categoryId);
}
