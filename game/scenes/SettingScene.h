#pragma once

// The settings: music and sound volume sliders, the notifications switch and the language
// dialog. Pushed over the scene that opens it (tag SCENE_TAG_SETTINGS, so the slide menu can
// tell it is already open) and popped back by the back button or the back key.
//
// Choosing another language reloads the strings and the font, rebuilds this scene's texts and
// restarts the menus at the lobby of the routes table. Without a lobby there the settings stay,
// already in the new language.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/MenuScene.h"

namespace engine {
class Touch;
}

class SettingScene : public MenuScene {
  public:
    // A scene tagged SCENE_TAG_SETTINGS holding one settings layer; null when the art is missing.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<SettingScene> create();

    // x is the thumb's position along the track (clamped to the track). Stores the volume,
    // moves the fill and the thumb, and clicks when withSound.
    void changeMusicSliderProgress(float x, bool withSound, bool animated);
    void changeSoundSliderProgress(float x, bool withSound, bool animated);
    // Stores the flag (the host is told) and shows it on the button.
    void setPushNotificationsEnabled(bool enabled);
    void showLanguageSelectDialog();
    void hideLanguageSelectDialog();

    struct Slider {
        engine::Sprite* track = nullptr;
        engine::Sprite* thumb = nullptr;
        engine::ProgressTimer* fill = nullptr;
    };
    const Slider& getMusicSlider() const { return music_; }
    const Slider& getSoundSlider() const { return sound_; }
    engine::Sprite* getNotificationsButton() const { return notificationsButton_; }
    engine::Label* getNotificationsText() const { return notificationsText_; }
    engine::Sprite* getLanguageButton() const { return languageButton_; }
    engine::Label* getLanguageText() const { return languageText_; }
    engine::Label* getTitle() const { return title_; }
    // Row of language `index` in the dialog; null outside the table.
    engine::Node* getLanguageRow(int index) const;
    int getSelectedLanguageRow() const { return selectedRow_; }
    bool isDialogShown() const { return dialogShown_; }
    bool isLanguageChanged() const { return languageChanged_; }
    DialogOverlay& getDialog() { return dialog_; }

  protected:
    SettingScene() = default;

  private:
    enum class Volume { Music, Sound };
    // A label whose text comes from the string table, rebuilt when the language changes.
    struct LocalizedLabel {
        engine::Label* label;
        std::string key;
        float fontSize;
        // "%s" in the text stands for a line break.
        bool breakAtMark = false;
    };

    bool build();
    bool buildLabels();
    bool buildButtons();
    bool buildSlider(Slider& slider, float y);
    bool buildLanguageDialog();
    bool populateLanguageSelectDialog();
    engine::Label* addLabel(engine::Node* parent, const LocalizedLabel& text,
                            const engine::Vec2& position, const engine::Color3B& color);
    void attachTouches();
    void refreshTexts();
    void showNotificationsState(bool enabled);

    void changeSliderProgress(Volume which, float x, bool withSound, bool animated);
    Slider& sliderOf(Volume which) { return which == Volume::Music ? music_ : sound_; }

    // ---- touch handlers
    void onTouchEvent(engine::Node& node);
    void onTrackTouchEnded(engine::Node& track, const engine::Touch& touch);
    void onThumbMoved(engine::Node& thumb, const engine::Touch& touch);
    void onSliderTouchEnded(engine::Node& thumb, bool withSound);
    void onDialogTouchEvent(engine::Node& row);

    Slider music_;
    Slider sound_;
    engine::Sprite* notificationsButton_ = nullptr;
    engine::Label* notificationsText_ = nullptr;
    engine::Sprite* languageButton_ = nullptr;
    engine::Label* languageText_ = nullptr;
    engine::Label* title_ = nullptr;
    std::vector<LocalizedLabel> localized_;
    DialogOverlay dialog_;
    std::vector<engine::RefPtr<engine::Node>> languageRows_;
    int selectedRow_ = -1;
    bool dialogShown_ = false;
    bool languageChanged_ = false;
};
