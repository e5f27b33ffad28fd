/*
 * Assembles a horizontal loading bar, doing everything that can fail before the parent is touched.
 */
#include "game/ui/ProgressBar.h"

engine::RefPtr<engine::ProgressTimer> addProgressBar(engine::Node& parent,
                                                     engine::RefPtr<engine::Sprite> background,
                                                     engine::RefPtr<engine::Sprite> fill,
                                                     engine::Vec2 position) {
    if (!background || !fill) return nullptr;
    engine::RefPtr<engine::ProgressTimer> bar = engine::ProgressTimer::create(fill);
    if (!bar) return nullptr;
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Fill grows rightwards from the left edge at full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(position);
    background->setPosition(position);
    // Added first, so that the bar is drawn over it.
    parent.addChild(background);
    parent.addChild(bar);
    return bar;
}
