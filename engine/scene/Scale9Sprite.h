#pragma once

// A nine-slice sprite: the picture cut by its cap insets into corners, edges and centre, drawn
// at the preferred size with the corners unscaled, the edges stretched along their length and
// the centre both ways. When the preferred size is smaller than two corners, the corners shrink
// to fit.

#include <string>

#include "engine/render/Drawable.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Scale9Sprite : public Node, public Drawable {
  public:
    // `capInsets` is the centre slice in design units from the picture's top-left corner; an
    // empty one takes the middle third each way. Null when the file or frame is missing.
    static RefPtr<Scale9Sprite> create(const std::string& filename, const Rect& capInsets = {});
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name,
                                                          const Rect& capInsets = {});
    static RefPtr<Scale9Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                      const Rect& capInsets = {});

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return insets_; }
    // The picture's own size.
    Size getOriginalSize() const { return frame_->getOriginalSize(); }

    void draw(DrawList& list, const DrawState& state) override;
    void render(RenderContext& context, const DrawState& state) const override;

  protected:
    Scale9Sprite() = default;

  private:
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
};

}  // namespace engine
