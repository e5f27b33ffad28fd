#pragma once

// The first screen: the maker's logo with the brain and its turning gears over red, and a bar
// that grows while the catalogue starts (Lobby, created when the splash becomes visible) and the
// art every later scene uses is preloaded. The catalogue announces how many category thumbnails
// it is about to download; the bar then moves one equal step per thumbnail done and per texture
// loaded, and when the last step is in, the lobby replaces the splash without a transition.
// Releasing the back key quits the game at once.
//
// Steps that never come must not keep the player here: a texture that fails to load still
// counts as its step, the catalogue's announcement is awaited kCatalogueWaitSeconds at most,
// and from the announcement on the whole loading takes kLoadingSeconds at most, however the
// steps trickle in; what is missing then counts as done. The catalogue keeps downloading and
// the textures keep loading behind the lobby; only the waiting ends.
//
// The lobby comes from the routes table; without a lobby there, or when it yields no scene, the
// splash stays on the screen (its back key still quits).

#include "engine/base/Ref.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"

class SplashScene : public engine::LayerColor {
  public:
    static constexpr int kTotalTextures = 13;
    // Longer than a healthy catalogue fetch takes (the request itself gives up a little
    // earlier); short enough not to strand the player behind a network that went quiet.
    static constexpr float kCatalogueWaitSeconds = 30;
    // The textures and category thumbnails together, from the announcement on.
    static constexpr float kLoadingSeconds = 20;
    // Announcements above this are not believed (the count comes from a downloaded catalogue).
    static constexpr int kMaxAnnouncedThumbnails = 10000;

    // A plain scene holding a new splash; null when the splash art cannot be read.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<SplashScene> create();

    ~SplashScene() override;

    // "SPLASH_PROGRESS_START_NOTIFICATION": the payload is the number of category thumbnails the
    // catalogue is about to download. Only the first announcement counts.
    void startLoadingData(engine::EventCustom* event);
    // "SPLASH_PROGRESS_NOTIFICATION": one category thumbnail done (beyond the announced number,
    // or before the announcement, it is ignored).
    void updateLoadingProgress(engine::EventCustom* event);
    // Completion of one of the preloads; null for a texture that could not be loaded.
    void textureLoadedCallBack(engine::Texture2D* texture);
    void updateSplashProgress();
    void sheduleCallback(float dt);

    float getPercentage() const;
    int getStepsRemaining() const { return stepsRemaining_; }
    float getStepSize() const { return stepSize_; }
    int getTexturesLoaded() const { return texturesLoaded_; }
    bool isLoadingStarted() const { return loadingStarted_; }
    bool isLobbyScheduled() const { return lobbyScheduled_; }

    void onEnterTransitionDidFinish() override;

  private:
    SplashScene() = default;
    bool init() override;
    bool populateArt();
    void listenForCatalogue();
    void listenForBackKey();

    void startLoading(int thumbnails);
    void loadTextures();
    // Sets the one limit of the current phase (waiting for the catalogue, then loading).
    void limitWaiting(float seconds);
    void countMissingStepsAsDone();
    void finishLoading();

    engine::RefPtr<engine::ProgressTimer> progressBar_;
    engine::RefPtr<engine::EventListenerCustom> startListener_;
    engine::RefPtr<engine::EventListenerCustom> progressListener_;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    int stepsRemaining_ = 0;
    float stepSize_ = 0;
    int texturesLoaded_ = 0;
    int thumbnailsAnnounced_ = 0;
    int thumbnailsDone_ = 0;
    bool loadingStarted_ = false;
    bool lobbyScheduled_ = false;
    bool shown_ = false;
};
