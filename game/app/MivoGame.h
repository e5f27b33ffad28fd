#pragma once

// Game-wide services: the player's preferences, languages and localized strings, the label
// font, sounds and music, the screen profile and the scene-entrance flags. One instance for the
// process, created on first use by MivoGame::sharedGame(). Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/io/SettingsStore.h"
#include "game/app/Platform.h"

class MivoGame {
  public:
    static MivoGame* sharedGame();

    // Screen profile and scene transitions.
    PLATFORM getDeviceType() const { return deviceType_; }
    void setDeviceType(PLATFORM type) { deviceType_ = type; }
    bool getSceneTransitionEnabled() const { return sceneTransitionEnabled_; }
    void setSceneTransitionEnabled(bool enabled) { sceneTransitionEnabled_ = enabled; }
    bool getSceneTransitionToLeft() const { return sceneTransitionToLeft_; }
    void setSceneTransitionToLeft(bool toLeft) { sceneTransitionToLeft_ = toLeft; }
    int getOS() const { return os_; }

    // Languages and strings.
    int getTotalLanguages() const;
    std::string getLanguage(int index) const;
    std::string getLanguageCode(int index) const;
    std::string getLocalLanguageCode();
    std::string getLocalLanguage();
    bool isLocalLanguage(int index);
    void setLocalLanguage(int index);
    void loadLocalizeStrings();
    // The text for key; the key itself when the table lacks it, so a missing text is visible.
    std::string getLocalizedString(const std::string& key) const;
    const std::string& getFont() const { return font_; }
    const std::string& getDetectedLanguage() const { return detectedLanguage_; }

    // Preferences.
    bool isPushNotificationsEnabled() const { return pushNotificationsEnabled_; }
    void setPushNotificationsEnabled(bool enabled);
    bool isFBLogginedUser() const { return fbLoginDone_; }
    void setFBLoginSuccess();

    // Audio.
    void playSound(const std::string& name, float volume = -1);
    float getSoundVolume() const { return soundVolume_; }
    void setSoundVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume);
    void playMusic(const std::string& name);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    int getMusicHandle() const { return musicHandle_; }

    engine::SettingsStore& settings() const { return *settings_; }

    // Drops the instance so that the next sharedGame() builds a fresh one (tests only).
    static void resetForTesting();

    ~MivoGame();

  private:
    MivoGame();
    void init();
    // Tells the player, once per report, why progress is not being saved.
    void showSettingsReport(const engine::SettingsStore::Report& report) const;

    PLATFORM deviceType_ = PLATFORM_16_10;
    bool sceneTransitionEnabled_ = false;
    bool sceneTransitionToLeft_ = false;
    int os_ = 2;
    engine::SettingsStore* settings_;
    float musicVolume_;
    float soundVolume_;
    int musicHandle_ = -1;
    bool pushNotificationsEnabled_;
    bool fbLoginDone_;
    std::vector<std::string> languageCodes_;
    std::vector<std::string> languageNames_;
    std::string detectedLanguage_;
    std::map<std::string, std::string> localizedStrings_;
    std::string font_;
};
