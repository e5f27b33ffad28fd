#include "game/scenes/GameCategoryOffer.h"

#include "engine/scene/Director.h"
#include "game/play/GameScene.h"
#include "game/play/GameSceneOrder.h"
#include "game/ui/CategoryPreviewDialog.h"

namespace {

// Over the completion card, whose continue button must not be reached through the offer.
constexpr int kOfferZ = kCompletionZ + 1;
constexpr char kOfferName[] = "categoryOffer";

// The node in the game layer that owns the dialog, so both go with the scene.
class OfferHolder final : public engine::Node {
  public:
    static engine::RefPtr<OfferHolder> create(WeeklyCategoryOffer& offer) {
        engine::RefPtr<OfferHolder> holder(new OfferHolder(offer));
        return holder->init() ? holder : nullptr;
    }

    void open(const std::string& categoryId) {
        if (!built_) {
            const engine::Size visible = engine::Director::getInstance().getVisibleSize();
            built_ =
                dialog_.populate(this, visible, gameOfferLayout(), {{}, [this] { offer_.hide(); }});
        }
        if (built_) dialog_.show(categoryId);
    }
    void close() { dialog_.hide(); }
    CategoryPreviewDialog* dialog() { return built_ ? &dialog_ : nullptr; }

  private:
    explicit OfferHolder(WeeklyCategoryOffer& offer) : offer_(offer) {}

    WeeklyCategoryOffer& offer_;
    CategoryPreviewDialog dialog_;
    bool built_ = false;
};

GameScene* gameLayerOf(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<GameScene*>(scene->getChildren().front().get());
}

}  // namespace

bool attachCategoryOffer(engine::Scene* scene) {
    GameScene* game = gameLayerOf(scene);
    if (!game) return false;
    WeeklyCategoryOffer& offer = game->getCategoryOffer();
    engine::RefPtr<OfferHolder> holder = OfferHolder::create(offer);
    if (!holder) return false;
    holder->setName(kOfferName);
    game->addChild(holder, kOfferZ);
    // The holder is the game layer's child and the offer its member: each lives as long as the
    // other.
    OfferHolder* h = holder.get();
    offer.setDialog({[h](const std::string& id) { h->open(id); }, [h] { h->close(); }});
    return true;
}

CategoryPreviewDialog* categoryOfferDialog(engine::Scene* scene) {
    GameScene* game = gameLayerOf(scene);
    if (!game) return nullptr;
    auto* holder = dynamic_cast<OfferHolder*>(game->getChildByName(kOfferName));
    return holder ? holder->dialog() : nullptr;
}
