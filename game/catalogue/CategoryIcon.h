#pragma once

// The icon of a category of the collection in category browsing: the category's rounded
// picture with its drop shadow, a title plate, and a "new" badge until the category has been
// opened. Composed once into a texture at creation; a scene rebuilds the icon when the data
// behind it changes.

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

class CategoryIcon : public engine::Sprite {
  public:
    static constexpr float kTitleFontSize = 16;
    static constexpr float kBadgeFontSize = 12;

    // Null when the icon cannot be composed.
    static engine::RefPtr<CategoryIcon> create(const std::string& id);

    virtual bool init(const std::string& id);
    const std::string& getId() const { return id_; }

    // The plate's text: the localized name of a built-in, own-pictures or premium category,
    // otherwise the catalogue's title in the current language.
    static std::string getTitle(const std::string& id);

  protected:
    CategoryIcon() = default;
    using engine::Sprite::init;

  private:
    std::string id_;
};
