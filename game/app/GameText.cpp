/*
 * Fills translated formats in a single left-to-right pass, so a '%' inside an inserted argument is
 * never read as a mark, and makes labels in the font MivoGame currently holds.
 */
#include "game/app/GameText.h"

#include <cmath>

#include "game/app/MivoGame.h"

std::string formatLocalized(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' that ends the format is paired with '\0', so it matches no mark and is copied.
        const char mark = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && mark == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (mark == 'd' || mark == 's')) {
            // Both marks take the next argument as text: "%d of %s" with only {"3"} gives "3 of ",
            // and surplus arguments are dropped.
            if (next != args.end()) out += *next++;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string localizedFormat(const std::string& key, std::initializer_list<std::string> args) {
    return formatLocalized(MivoGame::sharedGame()->getLocalizedString(key), args);
}

engine::RefPtr<engine::Label> gameLabel(const std::string& text, float size, engine::Color3B color,
                                        engine::Vec2 anchor, engine::TextHAlignment alignment) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithTTF(text, MivoGame::sharedGame()->getFont(), size, {}, alignment);
    if (!label) return nullptr;
    label->setColor(color);
    label->setAnchorPoint(anchor);
    return label;
}

void fitLabelWidth(engine::Label& label, float room) {
    const float wide = label.getContentSize().width;
    const float scale = wide > room && room > 0 ? room / wide : 1;
    // The scale replaces the old magnitude instead of multiplying it; only each axis's sign
    // survives.
    label.setScale(std::copysign(scale, label.getScaleX()),
                   std::copysign(scale, label.getScaleY()));
}
