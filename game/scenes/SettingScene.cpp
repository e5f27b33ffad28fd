/*
 * Shows the player's settings and applies each change directly: push notifications, music and
 * sound volume, and the language. The labels, buttons, sliders and language dialog are built
 * first, and touch listeners are attached to them afterwards. Both sliders go through
 * changeSliderProgress, which turns a position along the track into a stored volume and moves
 * thumb and fill to match. A language choice is stored, refreshes the texts here and then restarts
 * the menus at the lobby. While the dialog is open, dialogShown_ keeps the controls beneath it
 * from reacting.
 */
#include "game/scenes/SettingScene.h"

#include <algorithm>
#include <cmath>

#include "engine/action/TimingActions.h"
#include "engine/action/TransformActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Platform.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/TouchRules.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Layout on the 640-wide design; y is measured down from the top edge (H - y).
constexpr float kTitleDown = 180, kTitleSize = 51;
constexpr float kLabelX = 42, kLabelSize = 27;
constexpr float kNotificationsDown = 270, kLanguageDown = 410;
constexpr float kMusicDown = 530, kSoundDown = 600;
constexpr float kButtonX = 510, kButtonTextSize = 25;
constexpr float kSliderX = 410;
const Vec2 kTextAnchor{0.5f, 0.65f};
const Vec2 kLeftTextAnchor{0, 0.65f};

constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kOnTint{96, 161, 27};
constexpr engine::Color3B kOffTint{207, 32, 32};
constexpr engine::Color3B kLanguageTint{255, 174, 0};

constexpr char kButtonFrame[] = "button5.png";
constexpr char kTrackFrame[] = "settings_slider_track.png";
constexpr char kFillFrame[] = "settings_slider_progress.png";
constexpr char kThumbFrame[] = "slider_thumb.png";
constexpr char kClickSound[] = "Jigsaw_Click";

// The language dialog, in the box's own coordinates.
constexpr int kLanguageDialog = 1;
constexpr float kDialogTitleY = 640, kDialogTitleSize = 46;
const engine::Size kRowSize{200, 70};
constexpr float kEvenRowX = 180, kOddRowX = 410, kFirstRowY = 520, kRowPitch = 100;
const Vec2 kRadioPosition{20, 35};
const Vec2 kRowNamePosition{60, 35};
constexpr float kRowNameSize = 26;
constexpr int kRadioTag = 111;
constexpr char kRadioSelected[] = "radio_select.png";
constexpr char kRadioDeselected[] = "radio_deselect.png";

// Animated slider moves take one second per 25 percent travelled, in whole seconds.
constexpr int kPercentPerSecond = 25;

// With breakAtMark the text is a format whose argument is a line break, so each language decides
// where its own text wraps.
std::string shownText(const std::string& key, bool breakAtMark) {
    return breakAtMark ? localizedFormat(key, {"\n"})
                       : MivoGame::sharedGame()->getLocalizedString(key);
}

void setRadio(engine::Node* row, bool selected) {
    // The radio is found by its tag among the row's children. A null row, a missing child or a
    // missing frame leaves everything as it is.
    auto* radio = row ? dynamic_cast<engine::Sprite*>(row->getChildByTag(kRadioTag)) : nullptr;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(
        selected ? kRadioSelected : kRadioDeselected);
    if (radio && frame) radio->setSpriteFrame(RefPtr<engine::SpriteFrame>(frame));
}

}  // namespace

// ---- building

RefPtr<engine::Scene> SettingScene::createScene() {
    return wrapInScene(create(), SCENE_TAG_SETTINGS);
}

RefPtr<SettingScene> SettingScene::create() {
    RefPtr<SettingScene> scene(new SettingScene());
    return scene->build() ? scene : nullptr;
}

bool SettingScene::build() {
    if (!initFrame({/*menuButton=*/false, /*backButton=*/true})) return false;
    if (!buildLabels() || !buildButtons()) return false;
    const float h = getVisibleSize().height;
    if (!buildSlider(music_, h - kMusicDown) || !buildSlider(sound_, h - kSoundDown)) return false;
    // The stored volume is turned back into a track position: on a track 200 wide, a volume of 0.4
    // gives x = 80. Going through the normal change also clamps a stored value that is out of
    // range and writes it back.
    changeMusicSliderProgress(music_.track->getContentSize().width * game_->getMusicVolume(), false,
                              false);
    changeSoundSliderProgress(sound_.track->getContentSize().width * game_->getSoundVolume(), false,
                              false);
    if (!buildLanguageDialog()) return false;
    // Has to come after all the building, because it attaches listeners to the buttons, tracks,
    // thumbs and language rows made above.
    attachTouches();
    setReady(true);
    return true;
}

engine::Label* SettingScene::addLabel(engine::Node* parent, const LocalizedLabel& text,
                                      const Vec2& position, const engine::Color3B& color) {
    RefPtr<engine::Label> label =
        gameLabel(shownText(text.key, text.breakAtMark), text.fontSize, color, {0.5f, 0.5f},
                  text.breakAtMark ? engine::TextHAlignment::Center : engine::TextHAlignment::Left);
    if (!label) return nullptr;
    label->setPosition(position);
    parent->addChild(label);
    // The key is kept beside the label so that refreshTexts can look the text up again. The
    // pointer does not own the label; the parent added above keeps it alive.
    localized_.push_back({label.get(), text.key, text.fontSize, text.breakAtMark});
    return label.get();
}

bool SettingScene::buildLabels() {
    const float w = getVisibleSize().width, h = getVisibleSize().height;
    title_ = addLabel(this, {nullptr, "settings", kTitleSize}, {w / 2, h - kTitleDown}, kWhite);
    if (!title_) return false;
    title_->setAnchorPoint(kTextAnchor);
    const std::pair<const char*, float> rows[] = {{"push_notifications", kNotificationsDown},
                                                  {"language", kLanguageDown},
                                                  {"music", kMusicDown},
                                                  {"sound", kSoundDown}};
    for (const auto& [key, down] : rows) {
        engine::Label* label =
            addLabel(this, {nullptr, key, kLabelSize}, {kLabelX, h - down}, kWhite);
        if (!label) return false;
        // Anchoring at the left edge makes the rows start at the same x however long their
        // translated texts are.
        label->setAnchorPoint(kLeftTextAnchor);
    }
    return true;
}

bool SettingScene::buildButtons() {
    const float h = getVisibleSize().height;
    const auto makeButton = [this](float y, engine::Sprite*& button, engine::Label*& text) {
        RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
        RefPtr<engine::Label> label =
            gameLabel("", kButtonTextSize, kBlack, kTextAnchor, engine::TextHAlignment::Left);
        // Both parts are checked before either is added, so a failure leaves no half-built button
        // in the scene.
        if (!sprite || !label) return false;
        sprite->setPosition({kButtonX, y});
        addChild(sprite);
        label->setPosition({kButtonX, y});
        addChild(label);
        button = sprite.get();
        text = label.get();
        return true;
    };
    if (!makeButton(h - kNotificationsDown, notificationsButton_, notificationsText_) ||
        !makeButton(h - kLanguageDown, languageButton_, languageText_))
        return false;
    // The button texts were created empty and get their content here. They stay out of localized_
    // because what they show depends on a setting and not on one fixed key.
    showNotificationsState(game_->isPushNotificationsEnabled());
    languageButton_->setColor(kLanguageTint);
    languageText_->setString(game_->getLocalLanguage());
    return true;
}

bool SettingScene::buildSlider(Slider& slider, float y) {
    RefPtr<engine::Sprite> track = engine::Sprite::createWithSpriteFrameName(kTrackFrame);
    RefPtr<engine::Sprite> fillArt = engine::Sprite::createWithSpriteFrameName(kFillFrame);
    RefPtr<engine::Sprite> thumb = engine::Sprite::createWithSpriteFrameName(kThumbFrame);
    if (!track || !fillArt || !thumb) return false;
    RefPtr<engine::ProgressTimer> fill = engine::ProgressTimer::create(fillArt);
    if (!fill) return false;
    const engine::Size& size = track->getContentSize();
    // Later steps divide by the track width to get a percentage, so a track without width is
    // refused here.
    if (size.width <= 0) return false;
    track->setPosition({kSliderX, y});
    fill->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint at the left edge and a change rate in x alone make the bar grow from left to
    // right at full height.
    fill->setMidpoint({0, 0.5f});
    fill->setBarChangeRate({1, 0});
    fill->setPosition({size.width / 2, size.height / 2});
    track->addChild(fill);
    thumb->setPosition({0, size.height / 2});
    // As a child of the track, the thumb has its x in track coordinates, so 0 to the track's width
    // is exactly its range of travel.
    track->addChild(thumb, 1);
    addChild(track);
    slider = {track.get(), thumb.get(), fill.get()};
    return true;
}

bool SettingScene::buildLanguageDialog() {
    // The dialog gets two callbacks: one tells it whether the scene is ready, the other hides it
    // through this scene, so that dialogShown_ is cleared as well.
    if (!dialog_.build(
            this, getVisibleSize(), {}, [this] { return isReady(); },
            [this] { hideLanguageSelectDialog(); }))
        return false;
    addBackKeyOverlay(&dialog_);
    return populateLanguageSelectDialog();
}

bool SettingScene::populateLanguageSelectDialog() {
    engine::Node* box = dialog_.getBox();
    const float boxWidth = box->getContentSize().width;
    RefPtr<engine::Node> titleHolder = engine::Node::create();
    engine::Label* title =
        addLabel(titleHolder.get(),
                 {nullptr, "choose_your_language", kDialogTitleSize, /*breakAtMark=*/true},
                 {boxWidth / 2, kDialogTitleY}, kBlack);
    if (!title) return false;
    title->setAnchorPoint(kTextAnchor);
    // The holder has no size, so the title sits in the box's coordinates.
    dialog_.addToBox(titleHolder, kLanguageDialog);

    languageRows_.clear();
    for (int i = 0; i < game_->getTotalLanguages(); ++i) {
        RefPtr<engine::Node> row = engine::Node::create();
        row->setContentSize(kRowSize);
        row->setAnchorPoint({0.5f, 0.5f});
        // Rows are laid out two to a line: index 2 lands at x 180 and index 3 at x 410, both at y
        // 520 - 100 * 1 = 420.
        row->setPosition({i % 2 == 0 ? kEvenRowX : kOddRowX, kFirstRowY - kRowPitch * (i / 2)});
        const bool chosen = game_->isLocalLanguage(i);
        RefPtr<engine::Sprite> radio =
            engine::Sprite::createWithSpriteFrameName(chosen ? kRadioSelected : kRadioDeselected);
        RefPtr<engine::Label> name = gameLabel(game_->getLanguage(i), kRowNameSize, kBlack,
                                               kLeftTextAnchor, engine::TextHAlignment::Left);
        if (!radio || !name) return false;
        radio->setPosition(kRadioPosition);
        row->addChild(radio, 0, kRadioTag);
        name->setPosition(kRowNamePosition);
        row->addChild(name);
        // Remembers which radio is lit, so that a later choice can switch it off.
        if (chosen) selectedRow_ = i;
        dialog_.addToBox(row, kLanguageDialog);
        languageRows_.push_back(row);
    }
    return true;
}

void SettingScene::attachTouches() {
    const ButtonTouch buttons(nullptr, [this](engine::Node& node) { onTouchEvent(node); });
    buttons.attach(notificationsButton_);
    buttons.attach(languageButton_);

    // The tracks need the touch itself, for where along the track it was released.
    RefPtr<engine::EventListenerTouchOneByOne> tracks =
        engine::EventListenerTouchOneByOne::create();
    tracks->setSwallowTouches(true);
    // Only the start of a touch is checked against the dialog and visibility; a touch refused here
    // gets no later events.
    tracks->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        return touch && node && !dialogShown_ && isShownInTree(*node) &&
               isTouchInside(*touch, *node);
    };
    tracks->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        engine::Node* node = event->getCurrentTarget();
        // A finger that has left the track by the time it lifts changes nothing.
        if (touch && node && isTouchInside(*touch, *node)) onTrackTouchEnded(*node, *touch);
    };
    RefPtr<engine::EventListenerTouchOneByOne> thumbs =
        engine::EventListenerTouchOneByOne::create();
    thumbs->setSwallowTouches(true);
    // Thumbs accept a touch under the same conditions as tracks. A thumb lies over its track and
    // is offered the touch first, and swallowing it keeps the track from also acting on that
    // touch.
    thumbs->onTouchBegan = tracks->onTouchBegan;
    thumbs->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        if (touch && event->getCurrentTarget()) onThumbMoved(*event->getCurrentTarget(), *touch);
    };
    // Unlike a track, a thumb does not ask where the finger lifted, since the finger may well have
    // strayed off it during the drag.
    thumbs->onTouchEnded = [this](engine::Touch*, engine::Event* event) {
        if (engine::Node* node = event->getCurrentTarget()) onSliderTouchEnded(*node, true);
    };
    // A cancelled drag still stores where the thumb was left, so the slider shows what is stored.
    thumbs->onTouchCancelled = [this](engine::Touch*, engine::Event* event) {
        if (engine::Node* node = event->getCurrentTarget()) onSliderTouchEnded(*node, false);
    };
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (const Slider* slider : {&music_, &sound_}) {
        // A listener can be registered for one node only, so the two built above serve as patterns
        // and each slider gets its own clones.
        dispatcher.addEventListenerWithSceneGraphPriority(tracks->clone(), slider->track);
        dispatcher.addEventListenerWithSceneGraphPriority(thumbs->clone(), slider->thumb);
    }

    for (const RefPtr<engine::Node>& row : languageRows_)
        dialog_.addButton(row.get(), [this](engine::Node& node) { onDialogTouchEvent(node); });
}

engine::Node* SettingScene::getLanguageRow(int index) const {
    // Out-of-range indices, including negative ones, give null, which setRadio accepts.
    if (index < 0 || index >= static_cast<int>(languageRows_.size())) return nullptr;
    return languageRows_[static_cast<std::size_t>(index)].get();
}

// ---- the settings

void SettingScene::changeMusicSliderProgress(float x, bool withSound, bool animated) {
    changeSliderProgress(Volume::Music, x, withSound, animated);
}

void SettingScene::changeSoundSliderProgress(float x, bool withSound, bool animated) {
    changeSliderProgress(Volume::Sound, x, withSound, animated);
}

void SettingScene::changeSliderProgress(Volume which, float x, bool withSound, bool animated) {
    Slider& slider = sliderOf(which);
    const float width = slider.track->getContentSize().width;
    // A stored volume outside 0..1 (or not a number) must not put the thumb off the track.
    if (!std::isfinite(x)) x = 0;
    // Clamping alone would let a NaN through, as every comparison with it is false; that is why
    // the finite check comes first.
    x = std::clamp(x, 0.0f, width);
    // On a track 200 wide, x = 50 gives 25 percent, a stored volume of 0.25 and a thumb position
    // of 50 again.
    const float percent = x * 100 / width;
    const float volume = percent / 100;
    if (which == Volume::Music) {
        game_->setMusicVolume(volume);
        // A track that is held plays on at the new level; the settings never start one.
        if (game_->getMusicHandle() != engine::AudioEngine::kInvalidId)
            engine::AudioEngine::setMusicVolume(game_->getMusicHandle(), volume);
    } else {
        game_->setSoundVolume(volume);
    }

    const Vec2 thumbAt(percent * width / 100, slider.thumb->getPositionY());
    // A slide still running from an earlier change would go on moving the fill and thumb away from
    // the new value.
    slider.fill->stopAllActions();
    slider.thumb->stopAllActions();
    if (animated) {
        const auto shownPercent =
            static_cast<float>(static_cast<int>(slider.fill->getPercentage()));
        // Both the shown percentage and the distance lose their fractions: from 10 to 72 percent
        // is 62, and 62 / 25 gives 2 seconds. Anything under 25 percent takes 0 seconds, which
        // includes the end of a drag, where the fill already follows the thumb.
        const auto travelled = static_cast<int>(std::fabs(shownPercent - percent));
        const auto seconds = static_cast<float>(travelled / kPercentPerSecond);
        slider.fill->runAction(engine::ProgressTo::create(seconds, percent));
        slider.thumb->runAction(engine::MoveTo::create(seconds, thumbAt));
    } else {
        slider.fill->setPercentage(percent);
        slider.thumb->setPosition(thumbAt);
    }
    // For the music slider the click is given the volume just chosen, so the player hears the new
    // level; the sound slider passes -1 instead.
    if (withSound) game_->playSound(kClickSound, which == Volume::Music ? volume : -1);
}

void SettingScene::setPushNotificationsEnabled(bool enabled) {
    game_->setPushNotificationsEnabled(enabled);
    showNotificationsState(enabled);
}

void SettingScene::showNotificationsState(bool enabled) {
    // Colour and text are set together here for building, toggling and language changes alike, so
    // the two cannot disagree.
    notificationsButton_->setColor(enabled ? kOnTint : kOffTint);
    notificationsText_->setString(game_->getLocalizedString(enabled ? "on" : "off"));
}

void SettingScene::refreshTexts() {
    for (const LocalizedLabel& text : localized_) {
        // The font is set again along with the text, because getFont is asked anew after the
        // language has changed. The list includes the dialog's title, which was also made by
        // addLabel.
        text.label->setTTF(game_->getFont(), text.fontSize);
        text.label->setString(shownText(text.key, text.breakAtMark));
    }
    notificationsText_->setTTF(game_->getFont(), kButtonTextSize);
    languageText_->setTTF(game_->getFont(), kButtonTextSize);
    showNotificationsState(game_->isPushNotificationsEnabled());
    languageText_->setString(game_->getLocalLanguage());
    // The language names are the same in every language; only their font follows.
    for (const RefPtr<engine::Node>& row : languageRows_)
        for (const RefPtr<engine::Node>& child : row->getChildren())
            if (auto* name = dynamic_cast<engine::Label*>(child.get()))
                name->setTTF(game_->getFont(), kRowNameSize);
}

// ---- show and hide

void SettingScene::showLanguageSelectDialog() {
    dialog_.show(kLanguageDialog);
    // From here on the buttons, tracks and thumbs ignore new touches until
    // hideLanguageSelectDialog clears the flag.
    dialogShown_ = true;
    languageChanged_ = false;
}

void SettingScene::hideLanguageSelectDialog() {
    dialog_.hide(true);
    dialogShown_ = false;
}

// ---- touch handlers

void SettingScene::onTouchEvent(engine::Node& node) {
    if (dialogShown_) return;
    if (&node == notificationsButton_) {
        game_->playSound(kClickSound);
        // The new state is the opposite of the stored one, not of what the button shows, so the
        // stored setting is the single source.
        setPushNotificationsEnabled(!game_->isPushNotificationsEnabled());
    } else if (&node == languageButton_) {
        showLanguageSelectDialog();
    }
}

void SettingScene::onTrackTouchEnded(engine::Node& track, const engine::Touch& touch) {
    // Node space measures x from the track's left edge, which is the scale changeSliderProgress
    // expects. The thumb then jumps there without a slide.
    const float x = track.convertToNodeSpace(touch.getLocation()).x;
    if (&track == music_.track) changeMusicSliderProgress(x, true, false);
    if (&track == sound_.track) changeSoundSliderProgress(x, true, false);
}

void SettingScene::onThumbMoved(engine::Node& thumb, const engine::Touch& touch) {
    Slider& slider = &thumb == music_.thumb ? music_ : sound_;
    const float width = slider.track->getContentSize().width;
    // The thumb follows the finger's movement rather than its position, so it does not jump when
    // gripped off centre. At 190 on a track 200 wide, a move of 25 stops at 200 and fills 100
    // percent.
    const float x = std::clamp(thumb.getPositionX() + touch.getDelta().x, 0.0f, width);
    thumb.setPositionX(x);
    // Only the display follows during the drag; the volume is stored when the touch ends or is
    // cancelled.
    slider.fill->setPercentage(x * 100 / width);
}

void SettingScene::onSliderTouchEnded(engine::Node& thumb, bool withSound) {
    // The thumb's resting x is the value to store, already kept within the track by onThumbMoved.
    if (&thumb == music_.thumb) changeMusicSliderProgress(thumb.getPositionX(), withSound, true);
    if (&thumb == sound_.thumb) changeSoundSliderProgress(thumb.getPositionX(), withSound, true);
}

void SettingScene::onDialogTouchEvent(engine::Node& row) {
    const auto found =
        std::find_if(languageRows_.begin(), languageRows_.end(),
                     [&row](const RefPtr<engine::Node>& r) { return r.get() == &row; });
    if (found == languageRows_.end()) return;
    // The position in languageRows_ equals the game's language index, because the rows were added
    // in that order.
    const int index = static_cast<int>(found - languageRows_.begin());
    if (game_->isLocalLanguage(index)) {
        languageChanged_ = false;
        return;
    }
    languageChanged_ = true;
    // The old radio has to go out before selectedRow_ is overwritten, as that is the only record
    // of which row was lit.
    setRadio(getLanguageRow(selectedRow_), false);
    setRadio(&row, true);
    selectedRow_ = index;
    // The language is stored before the texts are refreshed and before the lobby is made, since
    // both are to come up in the new language.
    game_->setLocalLanguage(index);
    refreshTexts();

    RefPtr<engine::Scene> lobby = makeScene(routes().lobby);
    // Without a lobby the player stays here, with the language already stored and the texts of
    // this scene refreshed.
    if (!lobby) return;
    // The menus restart at the lobby at once, every text built anew in the new language; the
    // scene the settings were pushed over goes too, or each change would leave one behind.
    game_->setSceneTransitionEnabled(false);
    restartAtOnce(lobby);
}
