// StoreIcon: thumbnail, shadow, title plate and, on the small icon, the badge of a new category.

#include "game/catalogue/StoreIcon.h"

#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"

namespace {

constexpr char kShadowFrame[] = "icon_drop_shadow.png";

// What differs between the title plates of the two icon sizes. The last field is handed to
// createTitlePlate as it stands, and only the small plate sets it.
struct PlateLayout {
    const char* frame;
    engine::Vec2 position;
    float fontSize;
    bool lowerTwoLines;
};
// The plate positions belong to the layout each is composed with: this one to kIconLayout, the
// next to kBigIconLayout.
constexpr PlateLayout kPlate{"icon_label_frame.png", {100, 160}, StoreIcon::kTitleFontSize, true};
constexpr PlateLayout kBigPlate{
    "icon_label_frame_big.png", {157, 255}, StoreIcon::kBigTitleFontSize, false};

}  // namespace

engine::RefPtr<StoreIcon> StoreIcon::create(const std::string& id) {
    engine::RefPtr<StoreIcon> icon(new StoreIcon());
    // init runs after construction so that it can report failure; the RefPtr then releases the
    // unfinished icon.
    if (!icon->init(id)) return nullptr;
    return icon;
}

engine::RefPtr<StoreIcon> StoreIcon::createBig(const std::string& id) {
    engine::RefPtr<StoreIcon> icon(new StoreIcon());
    if (!icon->initBig(id)) return nullptr;
    return icon;
}

bool StoreIcon::init(const std::string& id) {
    // The order of the two operands matters: getTexture() reads id_ and lobby_, which initCommon
    // sets, and it is not called at all when initCommon fails.
    return initCommon(id) && Render::showComposed(*this, getTexture(), Render::kIconLayout);
}

bool StoreIcon::initBig(const std::string& id) {
    return initCommon(id) && Render::showComposed(*this, getTextureBig(), Render::kBigIconLayout);
}

// Shared first half of both init forms. It composes nothing, so the caller chooses the size
// afterwards.
bool StoreIcon::initCommon(const std::string& id) {
    if (!engine::Sprite::init()) return false;
    id_ = id;
    lobby_ = Lobby::sharedLobby();
    return true;
}

engine::RefPtr<engine::Texture2D> StoreIcon::getTexture() {
    const Render::Layout& layout = Render::kIconLayout;
    engine::RefPtr<engine::Sprite> shadow =
        Render::createLayerSprite(kShadowFrame, {layout.centre, layout.centre});
    engine::RefPtr<engine::Sprite> plate = Render::createTitlePlate(
        kPlate.frame, kPlate.position, getTitle(id_, false), kPlate.fontSize, kPlate.lowerTwoLines);
    engine::RefPtr<engine::Sprite> badge;
    // Whether the category is new is asked at composition only. An icon already showing keeps its
    // badge, or its lack of one, until a new texture is composed.
    if (lobby_->isNew(id_))
        badge = Render::createBadge(MivoGame::sharedGame()->getLocalizedString("new_capital"),
                                    kBadgeFontSize);
    // A category has no picture of its own here: the thumbnail of its puzzle 0 stands for it. The
    // layers are raw pointers kept alive by the locals above, and the badge may be null.
    return Render::composeRounded(lobby_->getThumbnailUrl(id_, 0), layout,
                                  {shadow.get(), plate.get(), badge.get()});
}

engine::RefPtr<engine::Texture2D> StoreIcon::getTextureBig() {
    const Render::Layout& layout = Render::kBigIconLayout;
    // The 315-unit shadow is an image file of its own, not the 200-unit sheet frame.
    engine::RefPtr<engine::Sprite> shadow =
        Render::createLayerSprite(Render::kBigShadowFile, {layout.centre, layout.centre}, true);
    engine::RefPtr<engine::Sprite> plate =
        Render::createTitlePlate(kBigPlate.frame, kBigPlate.position, getTitle(id_, true),
                                 kBigPlate.fontSize, kBigPlate.lowerTwoLines);
    // Same source picture as the small icon, index 0, but with the big layout and only two layers,
    // since the big form has no badge.
    return Render::composeRounded(lobby_->getThumbnailUrl(id_, 0), layout,
                                  {shadow.get(), plate.get()});
}

std::string StoreIcon::getTitle(const std::string& id, bool big) {
    MivoGame* game = MivoGame::sharedGame();
    const Lobby* lobby = Lobby::sharedLobby();
    // Only the small icon swaps the title; with big set, the premium pack falls through to its
    // catalogue title like any other category.
    if (!big && id == lobby->getPremiumPackId()) return game->getLocalizedString("premium");
    // The catalogue keeps one title per language under a key ending in the language code, so the
    // code "en" reads "short_name_en".
    return lobby->getCategoryInfo(id, "short_name_" + game->getLocalLanguageCode());
}
