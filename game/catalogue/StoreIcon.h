#pragma once

// The icon of a catalogue category in the store: its rounded picture with the drop shadow, a
// title plate and a "new" badge while the catalogue lists it as new. The big form (the store's
// and the lobby's carousels) is larger, with a bigger plate and no badge. Composed once into a
// texture at creation.

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

class Lobby;

class StoreIcon : public engine::Sprite {
  public:
    static constexpr float kTitleFontSize = 17;
    static constexpr float kBigTitleFontSize = 22;
    static constexpr float kBadgeFontSize = 12;

    // Null when the icon cannot be composed.
    static engine::RefPtr<StoreIcon> create(const std::string& id);
    static engine::RefPtr<StoreIcon> createBig(const std::string& id);

    virtual bool initBig(const std::string& id);
    virtual bool init(const std::string& id);
    const std::string& getId() const { return id_; }

    // Compose a new picture of the small or the big icon (init and initBig show one of them).
    // They hide Sprite::getTexture, which for an icon is empty anyway: the icon shows its
    // picture through its only child.
    engine::RefPtr<engine::Texture2D> getTexture();
    engine::RefPtr<engine::Texture2D> getTextureBig();

    // The plate's text: the localized "premium" for the premium pack on a small icon, otherwise
    // the catalogue's title in the current language.
    static std::string getTitle(const std::string& id, bool big);

  protected:
    StoreIcon() = default;
    using engine::Sprite::init;

  private:
    bool initCommon(const std::string& id);

    std::string id_;
    Lobby* lobby_ = nullptr;
};
