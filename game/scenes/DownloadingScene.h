#pragma once

// The progress screen shown while a fetched category's picture pack (downloaded and unpacked by
// the host) and its fifteen puzzle thumbnails (downloaded by Lobby) arrive. Each part still
// missing adds 100 to the total; the bar shows the sum of both parts' percentages over the
// total. When the bar reaches 100 the category's puzzle list replaces the scene; a failed pack,
// a pack reported finished whose pictures are not on disk, or a download that goes silent for
// kStallSeconds, goes back to category browsing with the "No Internet!" message (a category the
// known catalogue no longer lists says so instead: no network could help it); giving up on
// a pack still running cancels the host's job. Only reports of this scene's own category count,
// and only a report that brings something new (a higher percentage or more bytes received)
// breaks the silence. The scene takes no touches and ignores the back key.
//
// The puzzle list and category browsing come from the routes table; without an entry (or when
// it yields no scene) the scene pops itself.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/event/EventListenerCustom.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "game/app/Routes.h"
#include "game/ui/TopBar.h"

class Lobby;
class MivoGame;

class DownloadingScene : public engine::LayerColor {
  public:
    static constexpr char kPackFile[] = "puzzles_600.zip";
    // Seconds without any progress after which the download counts as failed (unpacking a
    // large pack may keep the host quiet for a while).
    static constexpr float kStallSeconds = 120;
    static constexpr float kTransitionSeconds = 0.25f;

    // backToCategories (class-wide) chooses how a failed pack leaves: true slides back to the
    // left (category browsing opened this scene), false slides in from the right.
    static engine::RefPtr<engine::Scene> createScene(const std::string& id, bool backToCategories);
    // Null when the scene's art cannot be found.
    static engine::RefPtr<DownloadingScene> create(const std::string& id);

    ~DownloadingScene() override;

    void setPercentage(int percentage);
    void updateDownloadingProgress();
    void startDownloadingTask();
    void imagesDownloadingProgressCallback(engine::EventCustom* event);
    void thumbnailsDownloadingProgressCallback(engine::EventCustom* event);
    void callPuzzleSelectScene();
    void callPuzzleCategoryScene();
    void callBackScene();

    const std::string& getCategoryId() const { return categoryId_; }
    float getPackProgress() const { return packProgress_; }
    float getThumbnailProgress() const { return thumbnailProgress_; }
    float getTotal() const { return total_; }
    // What the bar shows, in percent.
    float getBarPercentage() const;
    bool isLeaving() const { return leaving_; }
    TopBar* getHeaderBar() const { return headerBar_.get(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

  private:
    explicit DownloadingScene(std::string id);
    bool init() override;
    bool populateHeader();
    bool populateProgress();

    engine::RefPtr<engine::EventListenerCustom> listen(
        const char* eventName, void (DownloadingScene::*handler)(engine::EventCustom*));
    void removeListeners();
    // A failed pack or a silent download: back to the category list, with the message.
    void downloadFailed();
    // Restarts the silence timer; called on every announcement.
    void watchForStall();
    // `next` makes the scene to leave for from the routes table; without one the scene pops
    // itself.
    void leaveTo(const Routes::SceneMaker& next, bool toLeft);

    std::string categoryId_;
    MivoGame* game_;
    Lobby* lobby_;
    engine::Size visibleSize_;
    engine::RefPtr<TopBar> headerBar_;
    engine::RefPtr<engine::ProgressTimer> progressBar_;
    engine::RefPtr<engine::EventListenerCustom> imagesListener_;
    engine::RefPtr<engine::EventListenerCustom> thumbnailsListener_;
    float packProgress_ = 0;
    // The most the host has reported so far, to tell news from repeats.
    int packPercentSeen_ = -1;
    std::int64_t packBytesSeen_ = -1;
    // The host's job for the pack has been asked for and has not ended yet.
    bool packRunning_ = false;
    float thumbnailProgress_ = 0;
    float total_ = 0;
    bool started_ = false;
    bool leaving_ = false;
};
