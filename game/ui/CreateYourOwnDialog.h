#pragma once

// The create-your-own dialog: a photo from the camera or the gallery, the pieces chooser, and
// play, which asks the host to make the puzzle picture from the photo and starts the new puzzle.
// Built into a scene's dialog box (the selection scene of the player's own puzzles, the lobby);
// the scene forwards the host's "image created" answers to onImageCreated while it is visible.
//
// One request to the host at a time: the photo of puzzle n is asked with n fixed at that moment,
// play sends one picture request, and a new photo is refused while a picture is being made, so
// no answer can count an index twice or write over another puzzle's photo.

#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/ui/DialogOverlay.h"
#include "game/ui/PiecesSlider.h"

struct CreateYourOwnHost {
    std::function<bool()> isReady;
    // GameScene's origin code of the hosting scene.
    int originCode = 0;
    // The box's shared picture, hidden while this dialog shows. May be null.
    engine::Node* boxPicture = nullptr;
};

class CreateYourOwnDialog {
  public:
    enum class Request { None, Photo, Picture };
    enum class Source { Camera, Gallery };

    // Where the host writes the photo and the puzzle picture of own puzzle `index`.
    static std::string photoPath(int index);
    static std::string puzzlePicturePath(int index);

    CreateYourOwnDialog() = default;
    CreateYourOwnDialog(const CreateYourOwnDialog&) = delete;
    CreateYourOwnDialog& operator=(const CreateYourOwnDialog&) = delete;

    // Adds the hidden dialog to the box of `overlay`. False when the art is missing.
    bool populate(DialogOverlay& overlay, CreateYourOwnHost host);

    // Opens the box on this dialog with no photo, sixty-four pieces and no rotation.
    void show();
    bool isShown() const;

    // Asks the host for a photo of the next own puzzle; refused while a request is pending.
    void takePhoto(Source source);
    // Asks the host for the puzzle picture of the photo shown; once per photo.
    void play();
    // The host's answer: 1 photo stored, 2 puzzle picture made, else cancelled or failed.
    // Answers to no request of this dialog are ignored.
    void onImageCreated(int code);

    Request getPendingRequest() const { return pending_; }
    bool isPhotoReady() const { return photo_ != nullptr; }
    bool isPlayStarted() const { return playStarted_; }
    // The index the pending or shown photo belongs to, 0 when none.
    int getPhotoIndex() const { return photoIndex_; }
    PiecesSlider& slider() { return slider_; }
    engine::Sprite* getTakePictureButton() const { return cameraButton_; }
    engine::Sprite* getBrowseButton() const { return browseButton_; }
    engine::Sprite* getPhotoFrame() const { return frame_; }
    engine::Sprite* getFailurePicture() const { return failure_; }
    engine::Sprite* getPhoto() const { return photo_; }
    engine::Sprite* getPlayButton() const { return playButton_; }
    engine::Label* getPlayLabel() const { return playLabel_; }

  private:
    bool isReady() const { return !host_.isReady || host_.isReady(); }
    void showPhoto();
    void removePhoto();
    void startGame();
    engine::Sprite* addSprite(engine::RefPtr<engine::Sprite> sprite, engine::Vec2 position,
                              int zOrder = 0);

    DialogOverlay* overlay_ = nullptr;
    CreateYourOwnHost host_;
    PiecesSlider slider_;
    Request pending_ = Request::None;
    int photoIndex_ = 0;
    // Set by play, dropped when the dialog closes or opens again: a picture made after that is
    // counted but starts nothing.
    bool startWhenMade_ = false;
    bool playStarted_ = false;

    engine::Sprite* cameraButton_ = nullptr;
    engine::Sprite* browseButton_ = nullptr;
    engine::Sprite* failure_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Sprite* photo_ = nullptr;
    engine::Sprite* playButton_ = nullptr;
    engine::Label* playLabel_ = nullptr;
};
