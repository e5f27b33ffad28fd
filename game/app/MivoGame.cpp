/*
 * Mirrors the stored volumes and flags in memory and serves strings, font and audio from that
 * state. The constructor reads the settings; init() then settles the language, loads its strings
 * and only after that listens for the store's reports. Setters of stored preferences write to the
 * store and flush at once. The chosen language has no mirror: it is read back from the store at
 * each query, while strings and font are reloaded when it changes. Music is one handle, -1 when
 * there is none, shared by the play, pause, resume and stop calls.
 */
#include "game/app/MivoGame.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/MessageBox.h"
#include "game/app/RunningScene.h"
#include "game/bridge/HostCalls.h"

namespace {

constexpr char kSoundVolumeKey[] = "sound_volume";
constexpr char kMusicVolumeKey[] = "music_volume";
constexpr char kPushNotificationsKey[] = "push-notifications";
constexpr char kFacebookLoginKey[] = "fb-logged-in";
constexpr char kLocalLanguageKey[] = "local_language";

constexpr float kDefaultVolume = 0.5f;
constexpr char kRussianFont[] = "fonts/Days-webfont.ttf";
constexpr char kDefaultFont[] = "fonts/Gotham-Rounded-Bold.ttf";

// The two tables run in parallel: an index checked against the codes is also used on the names, so
// they must keep the same length and order.
const char* const kLanguageCodes[] = {"en", "fr", "de", "it", "pt", "ru", "es", "sv"};
const char* const kLanguageNames[] = {"English",    "French",  "German",  "Italian",
                                      "Portuguese", "Russian", "Spanish", "Swedish"};

std::string soundFile(const std::string& name) {
    return "sounds/" + name + ".mp3";
}

// The function-local static is built on first use and gives sharedGame() and resetForTesting() the
// same slot.
std::unique_ptr<MivoGame>& instanceSlot() {
    static std::unique_ptr<MivoGame> instance;
    return instance;
}

}  // namespace

MivoGame* MivoGame::sharedGame() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before init() runs, so a call to sharedGame() made during init()
        // finds this instance instead of building a second one.
        slot.reset(new MivoGame());
        slot->init();
    }
    return slot.get();
}

void MivoGame::resetForTesting() {
    instanceSlot().reset();
}

MivoGame::~MivoGame() {
    // The handler captures this, while the settings store is shared and not owned here, so the
    // handler has to go before the instance does.
    settings_->setReportHandler({});
}

MivoGame::MivoGame()
    : settings_(&engine::SettingsStore::shared()),
      languageCodes_(std::begin(kLanguageCodes), std::end(kLanguageCodes)),
      languageNames_(std::begin(kLanguageNames), std::end(kLanguageNames)) {
    musicVolume_ = settings_->getFloatForKey(kMusicVolumeKey, kDefaultVolume);
    soundVolume_ = settings_->getFloatForKey(kSoundVolumeKey, kDefaultVolume);
    pushNotificationsEnabled_ = settings_->getBoolForKey(kPushNotificationsKey, true);
    fbLoginDone_ = settings_->getBoolForKey(kFacebookLoginKey, false);
    settings_->flush();
}

void MivoGame::init() {
    os_ = PCGetOS();
    detectedLanguage_ = PCGetLocalLanguage();
    bool known = false;
    for (const auto& code : languageCodes_)
        known = known || code == detectedLanguage_;
    // A host language outside the table, such as "ja", becomes the first code, "en". This must
    // precede loading the strings, because getLocalLanguageCode() falls back to this value and
    // expects a code that has a table.
    if (!known) detectedLanguage_ = languageCodes_.front();
    loadLocalizeStrings();
    // Reports from opening the store wait for this, so they can be told in the player's language.
    settings_->setReportHandler(
        [this](const engine::SettingsStore::Report& report) { showSettingsReport(report); });
}

void MivoGame::showSettingsReport(const engine::SettingsStore::Report& report) const {
    using Kind = engine::SettingsStore::Report::Kind;
    // This key also serves Kind::Failed, whose case leaves it unchanged.
    const char* key = "settings_save_failed";
    switch (report.kind) {
        case Kind::Damaged:
            key = "settings_damaged";
            break;
        case Kind::ReadOnly:
            key = "settings_read_only";
            break;
        case Kind::Full:
            key = "settings_disk_full";
            break;
        case Kind::Failed:
            break;
    }
    // The reason stays in the store's words: it names the file and the system's error.
    engine::showMessageBox(getLocalizedString(key) + "\n\n" + report.text,
                           getLocalizedString("warning"));
}

// ---- languages and strings

int MivoGame::getTotalLanguages() const {
    return static_cast<int>(languageCodes_.size());
}

std::string MivoGame::getLanguage(int index) const {
    return index >= 0 && index < getTotalLanguages() ? languageNames_[index] : std::string();
}

std::string MivoGame::getLanguageCode(int index) const {
    return index >= 0 && index < getTotalLanguages() ? languageCodes_[index] : std::string();
}

std::string MivoGame::getLocalLanguageCode() {
    // Only the eight codes are ever stored; anything else (a damaged store) would name a string
    // table that does not exist and leave every label without text, so it counts as no choice.
    std::string code = settings_->getStringForKey(kLocalLanguageKey, detectedLanguage_);
    for (const auto& known : languageCodes_)
        if (known == code) return code;
    return detectedLanguage_;
}

std::string MivoGame::getLocalLanguage() {
    const std::string code = getLocalLanguageCode();
    for (int i = 0; i < getTotalLanguages(); ++i)
        if (languageCodes_[i] == code) return languageNames_[i];
    return {};
}

bool MivoGame::isLocalLanguage(int index) {
    // An index out of range yields an empty code, which equals none of the known codes, so the
    // answer is false.
    return getLanguageCode(index) == getLocalLanguageCode();
}

void MivoGame::setLocalLanguage(int index) {
    if (index < 0 || index >= getTotalLanguages()) return;
    settings_->setStringForKey(kLocalLanguageKey, languageCodes_[index]);
    settings_->flush();
    // Loading uses emplace, which keeps an existing key's value; without this clear, the previous
    // language's texts would stay in place.
    localizedStrings_.clear();
    loadLocalizeStrings();
}

void MivoGame::loadLocalizeStrings() {
    const std::string code = getLocalLanguageCode();
    const std::string path =
        engine::FileUtils::shared().fullPathForFilename("strings-" + code + ".plist");
    // When no table can be read the map gains nothing, so after a language change
    // getLocalizedString() hands back the keys themselves.
    if (!path.empty()) {
        if (auto table = engine::PropertyList::readFile(path); table && table->dict()) {
            for (const auto entry : *table->dict())
                localizedStrings_.emplace(entry.key, entry.value.asString());
        }
    }
    // The font follows the language code alone, so it is set even if the strings could not be
    // loaded.
    font_ = code == "ru" ? kRussianFont : kDefaultFont;
}

std::string MivoGame::getLocalizedString(const std::string& key) const {
    auto it = localizedStrings_.find(key);
    return it != localizedStrings_.end() ? it->second : key;
}

// ---- preferences

void MivoGame::setPushNotificationsEnabled(bool enabled) {
    // The host is told on every call, even when the value is unchanged.
    PCSetPushEnabled(enabled);
    pushNotificationsEnabled_ = enabled;
    settings_->setBoolForKey(kPushNotificationsKey, enabled);
    settings_->flush();
}

void MivoGame::setFBLoginSuccess() {
    fbLoginDone_ = true;
    settings_->setBoolForKey(kFacebookLoginKey, true);
    settings_->flush();
}

// ---- audio

void MivoGame::playSound(const std::string& name, float volume) {
    // A volume of -1 means the player's own setting; any other value, 0 included, is passed on as
    // given.
    engine::AudioEngine::playEffect(soundFile(name), volume == -1 ? soundVolume_ : volume);
}

void MivoGame::setSoundVolume(float volume) {
    if (volume == soundVolume_) return;
    soundVolume_ = volume;
    settings_->setFloatForKey(kSoundVolumeKey, volume);
    settings_->flush();
}

// Stores the volume without touching the current track, which takes it up at the next
// resumeMusic() that gets past its checks.
void MivoGame::setMusicVolume(float volume) {
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    settings_->setFloatForKey(kMusicVolumeKey, volume);
    settings_->flush();
}

void MivoGame::playMusic(const std::string& name) {
    // While a handle is held, no new track starts, whatever the name; the call only tries to
    // resume the old one. Changing track therefore needs stopMusic() first.
    if (musicHandle_ != -1) {
        resumeMusic();
        return;
    }
    musicHandle_ = engine::AudioEngine::playMusic(soundFile(name), musicVolume_, true);
}

void MivoGame::stopMusic() {
    if (musicHandle_ == -1) return;
    engine::AudioEngine::stopMusic(musicHandle_);
    musicHandle_ = -1;
}

void MivoGame::pauseMusic() {
    if (musicVolume_ != 0) engine::AudioEngine::pauseMusic(musicHandle_);
}

void MivoGame::resumeMusic() {
    // Outside the game scene nothing resumes, so returning to the foreground in a menu does not
    // restart the music.
    if (musicVolume_ == 0 || runningSceneTag() != SCENE_TAG_GAME || musicHandle_ == -1) return;
    // The volume is applied before resuming, so a change made during the pause is in force when
    // sound returns.
    engine::AudioEngine::setMusicVolume(musicHandle_, musicVolume_);
    engine::AudioEngine::resumeMusic(musicHandle_);
}
