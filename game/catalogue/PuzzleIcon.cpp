// PuzzleIcon: thumbnail, shadow, the star plate of a completed puzzle and the badge of a saved
// one.

#include "game/catalogue/PuzzleIcon.h"

#include <algorithm>

#include "game/app/Render.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"

namespace {

constexpr char kShadowFrame[] = "icon_drop_shadow.png";
constexpr char kStarPlateFrame[] = "icon_star_frame.png";
constexpr char kYellowStar[] = "icon_star_yellow.png";
constexpr char kWhiteStar[] = "icon_star_white.png";
constexpr engine::Vec2 kStarPlatePosition{100, 160};
constexpr std::uint8_t kStarPlateOpacity = 204;
// Star i sits at (half the plate's width + kFirstStarOffset + kStarSpacing x i, half its height).
constexpr float kFirstStarOffset = -56;
// The first offset is minus two spacings, so the five stars centre on the plate: -56, -28, 0, 28
// and 56 from its middle. Changing the spacing or the number of stars means changing
// kFirstStarOffset with it.
constexpr float kStarSpacing = 28;

}  // namespace

engine::RefPtr<PuzzleIcon> PuzzleIcon::create(const std::string& categoryId, int index) {
    engine::RefPtr<PuzzleIcon> icon(new PuzzleIcon());
    // A failed init drops the half-built icon here, as the RefPtr holds the reference to it.
    if (!icon->init(categoryId, index)) return nullptr;
    return icon;
}

bool PuzzleIcon::init(const std::string& categoryId, int index) {
    if (!engine::Sprite::init()) return false;
    // Both keys are stored before anything is drawn, because getStar() and the two saved-game
    // queries below look the puzzle up through these members.
    categoryId_ = categoryId;
    index_ = index;
    const Render::Layout& layout = Render::kIconLayout;

    engine::RefPtr<engine::Sprite> shadow =
        Render::createLayerSprite(kShadowFrame, {layout.centre, layout.centre});
    engine::RefPtr<engine::Sprite> stars;
    // With no stars the pointer stays null, and the layer list below carries that null in the
    // plate's place. The badge is handled the same way when no game is saved.
    if (const int count = getStar(); count > 0) stars = createStarPlate(count);
    engine::RefPtr<engine::Sprite> badge;
    if (isPuzzleStateSaved()) {
        // A damaged store must not show "-3%" or "250%".
        const int percent = std::clamp(getSavedPercenatgePlaced(), 0, 100);
        badge = Render::createBadge(std::to_string(percent) + "%", kBadgeFontSize);
    }

    // The layers go in as raw pointers, so the RefPtrs above must live until composeRounded
    // returns. The list runs shadow, stars, badge.
    return Render::showComposed(
        *this,
        Render::composeRounded(Lobby::sharedLobby()->getThumbnailUrl(categoryId, index), layout,
                               {shadow.get(), stars.get(), badge.get()}),
        layout);
}

int PuzzleIcon::getStar() const {
    return GameHelper::sharedHelper()->getStar(categoryId_, index_);
}

bool PuzzleIcon::isPuzzleStateSaved() const {
    return GameHelper::sharedHelper()->isPuzzleStateSaved(categoryId_, index_);
}

int PuzzleIcon::getSavedPercenatgePlaced() const {
    return GameHelper::sharedHelper()->getSavedPercenatgePlaced(categoryId_, index_);
}

engine::RefPtr<engine::Sprite> PuzzleIcon::createStarPlate(int stars) const {
    engine::RefPtr<engine::Sprite> plate =
        Render::createLayerSprite(kStarPlateFrame, kStarPlatePosition);
    // Without the plate's frame there is nothing to hang the stars on, so the icon is composed
    // without them.
    if (!plate) return nullptr;
    plate->setOpacity(kStarPlateOpacity);
    const engine::Size size = plate->getContentSize();
    // The loop runs over all five places, not just the earned ones: 3 stars give yellow at i = 0
    // to 2 and white at 3 and 4. A count above five simply gives five yellow stars.
    for (int i = 0; i < kMaxStars; ++i) {
        const engine::Vec2 at(size.width / 2 + kFirstStarOffset + kStarSpacing * float(i),
                              size.height / 2);
        if (engine::RefPtr<engine::Sprite> star =
                Render::createLayerSprite(i < stars ? kYellowStar : kWhiteStar, at))
            plate->addChild(star);
    }
    return plate;
}
