// CategoryIcon: thumbnail, shadow, title plate and the "new" badge of an unopened category.

#include "game/catalogue/CategoryIcon.h"

#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"
#include "game/catalogue/MyCollection.h"

namespace {

constexpr char kShadowFrame[] = "icon_drop_shadow.png";
constexpr char kPlateFrame[] = "icon_label_frame.png";
constexpr engine::Vec2 kPlatePosition{100, 160};

}  // namespace

// The constructor is protected, so outside code gets an icon here. When init fails, the RefPtr
// going out of scope drops the unfinished icon.
engine::RefPtr<CategoryIcon> CategoryIcon::create(const std::string& id) {
    engine::RefPtr<CategoryIcon> icon(new CategoryIcon());
    if (!icon->init(id)) return nullptr;
    return icon;
}

bool CategoryIcon::init(const std::string& id) {
    if (!engine::Sprite::init()) return false;
    id_ = id;
    const Render::Layout& layout = Render::kIconLayout;
    Lobby* lobby = Lobby::sharedLobby();
    const MivoGame* game = MivoGame::sharedGame();

    // These RefPtrs own the layers until init returns; composeRounded() below is given plain
    // pointers to them.
    engine::RefPtr<engine::Sprite> shadow =
        Render::createLayerSprite(kShadowFrame, {layout.centre, layout.centre});
    engine::RefPtr<engine::Sprite> plate =
        Render::createTitlePlate(kPlateFrame, kPlatePosition, getTitle(id), kTitleFontSize, true);
    // Stays null once the category has been seen, and the layer list below then carries a null in
    // its place.
    engine::RefPtr<engine::Sprite> badge;
    if (!lobby->isCategorySeen(id))
        badge = Render::createBadge(game->getLocalizedString("new_capital"), kBadgeFontSize);

    return Render::showComposed(*this,
                                Render::composeRounded(lobby->getThumbnailUrl(id, 0), layout,
                                                       {shadow.get(), plate.get(), badge.get()}),
                                layout);
}

// The order matters: a bundled category is looked up first, with its id itself as the text key, so
// its id must exist among the localized texts. Own pictures and the premium pack have fixed keys.
// The rest read the catalogue member for the current language, "short_name_de" for the code "de".
std::string CategoryIcon::getTitle(const std::string& id) {
    MivoGame* game = MivoGame::sharedGame();
    const Lobby* lobby = Lobby::sharedLobby();
    if (MyCollection::sharedCollection()->isCategoryBundled(id))
        return game->getLocalizedString(id);
    if (id == lobby->getCreateYourOwnId()) return game->getLocalizedString("create_your_own");
    if (id == lobby->getPremiumPackId()) return game->getLocalizedString("premium_pack");
    return lobby->getCategoryInfo(id, "short_name_" + game->getLocalLanguageCode());
}
