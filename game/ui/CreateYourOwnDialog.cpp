/*
 * Takes an own puzzle from a photo to a running game by way of two requests to the host, with
 * pending_ saying which one is open. takePhoto fixes photoIndex_ and asks for a file,
 * onImageCreated loads that file as photo_, play asks for the puzzle picture, and the next answer
 * counts the index and starts the game. An answer brings nothing but a code, so photoIndex_
 * carries the puzzle's number across the wait. populate has to return true before show is called,
 * because show uses the elements without testing them.
 */
#include "game/ui/CreateYourOwnDialog.h"

#include <cstdio>

#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameText.h"
#include "game/app/MivoGame.h"
#include "game/app/Render.h"
#include "game/app/Routes.h"
#include "game/app/SceneNavigation.h"
#include "game/bridge/HostCalls.h"
#include "game/catalogue/Lobby.h"
#include "game/play/GameHelper.h"
#include "game/ui/Dialog.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

// Serves both as the node tag of the elements added here and as the dialog number given to the
// overlay, which compares the two to decide what is visible.
constexpr int kTag = DIALOG_CREATE_YOUR_OWN;
constexpr int kPhotoStored = 1, kPictureMade = 2;
constexpr char kPlaySound[] = "Guess_ButtonClick";
constexpr char kFailureFile[] = "puzzles/not_exist.webp";
constexpr char kFrameFile[] = "mask/icon_mask2.png";

// Positions in box coordinates; w is the width of the box picture.
struct CreateLayout {
    Vec2 camera{130, 585}, cameraLabel{130, 555};
    Vec2 browse{130, 460}, browseLabel{130, 430};
    float buttonLabelSize = 15;
    Vec2 photo{340, 525};
    // The photo place is 254 units wide whatever the size of its pictures.
    float photoUnits = 254;
    engine::Color3B frameTint{96, 161, 27};
    float captionSize = 39;
    float playY = 90, playLabelSize = 30;
};
constexpr CreateLayout kLayout{};
// The point 65% up the text is put on the given position, so the text's middle lies 15% of its
// height below it.
constexpr Vec2 kTextAnchor{0.5f, 0.65f};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};

// Pads the index to three digits: 7 gives /007.jpg, while 1234 is written in full as /1234.jpg.
// Sixteen bytes hold any index from 0 up, since ten digits, the slash, the extension and the
// terminator make exactly 16.
std::string indexedPath(const std::string& directory, int index) {
    char name[16];
    std::snprintf(name, sizeof name, "/%03d.jpg", index);
    return directory + name;
}

// Nothing is put between the two parts, so writablePath has to end with a slash.
std::string ownDirectory() {
    return engine::FileUtils::shared().writablePath() + Lobby::sharedLobby()->getCreateYourOwnId();
}

// The host writes into the directory of the path it is given; it must exist first.
void makeParentDirectory(const std::string& path) {
    // Cuts at the last slash, so own/puzzles/007.jpg gives own/puzzles. This relies on the slash
    // that indexedPath puts into each path; without one the whole name would become a directory.
    engine::FileUtils::shared().createDirectory(path.substr(0, path.rfind('/')));
}

}  // namespace

std::string CreateYourOwnDialog::photoPath(int index) {
    return indexedPath(ownDirectory(), index);
}

// The picture has the same file name as its photo; the separate directory keeps one from
// overwriting the other.
std::string CreateYourOwnDialog::puzzlePicturePath(int index) {
    return indexedPath(ownDirectory() + "/puzzles", index);
}

// ---- build

engine::Sprite* CreateYourOwnDialog::addSprite(RefPtr<engine::Sprite> sprite, Vec2 position,
                                               int zOrder) {
    // A missing picture passes through as null, which lets populate create its sprites first and
    // test them together.
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    overlay_->addToBox(sprite, kTag, zOrder);
    return sprite.get();
}

bool CreateYourOwnDialog::populate(DialogOverlay& overlay, CreateYourOwnHost host) {
    // The overlay must be built already, as its box supplies the width and takes the elements. A
    // second call is refused, so no element is added twice.
    if (!overlay.getBox() || overlay_) return false;
    overlay_ = &overlay;
    host_ = std::move(host);
    const CreateLayout& l = kLayout;
    const float w = overlay.getBox()->getContentSize().width;

    const auto label = [&](const std::string& text, float size, engine::Color3B colour,
                           Vec2 position) -> engine::Label* {
        RefPtr<engine::Label> made = gameLabel(text, size, colour, kTextAnchor);
        if (!made) return nullptr;
        made->setPosition(position);
        overlay.addToBox(made, kTag);
        return made.get();
    };
    // One handler serves the four buttons and tells them apart by address when the release comes.
    // The photo frame doubles as a second gallery button.
    const auto onRelease = [this](engine::Node& node) {
        if (&node == cameraButton_)
            takePhoto(Source::Camera);
        else if (&node == browseButton_ || &node == frame_)
            takePhoto(Source::Gallery);
        else if (&node == playButton_)
            play();
    };

    cameraButton_ =
        addSprite(engine::Sprite::createWithSpriteFrameName("take_picture.png"), l.camera);
    browseButton_ =
        addSprite(engine::Sprite::createWithSpriteFrameName("browse_photos.png"), l.browse);
    // Order 1 puts the failure picture above the frame and the caption, which are both added at
    // order 0.
    failure_ = addSprite(engine::Sprite::create(kFailureFile), l.photo, 1);
    frame_ = addSprite(engine::Sprite::create(kFrameFile), l.photo);
    playButton_ =
        addSprite(engine::Sprite::createWithSpriteFrameName("button1.png"), {w / 2, l.playY});
    if (!cameraButton_ || !browseButton_ || !failure_ || !frame_ || !playButton_) return false;
    // A picture 508 units wide is scaled by 254 / 508 = 0.5. One without a width keeps its scale,
    // which avoids a division by zero.
    for (engine::Sprite* place : {failure_, frame_})
        if (const float width = place->getContentSize().width; width > 0)
            place->setScale(l.photoUnits / width);
    frame_->setColor(l.frameTint);
    label(localizedFormat("take_picture", {"\n"}), l.buttonLabelSize, kBlack, l.cameraLabel);
    label(localizedFormat("browse_photos", {"\n"}), l.buttonLabelSize, kBlack, l.browseLabel);
    label(localizedFormat("choose_photo", {"\n"}), l.captionSize, kWhite, l.photo);
    // Created empty because show sets the text at each opening; that later use is why this label
    // alone is checked for null.
    playLabel_ = label("", l.playLabelSize, kWhite, {w / 2, l.playY});
    if (!playLabel_) return false;
    for (engine::Node* button :
         {static_cast<engine::Node*>(cameraButton_), static_cast<engine::Node*>(browseButton_),
          static_cast<engine::Node*>(frame_), static_cast<engine::Node*>(playButton_)})
        overlay.addButton(button, onRelease);
    return slider_.build(overlay, kTag, [this] { return isShown() && isReady(); });
}

// ---- show

void CreateYourOwnDialog::show() {
    if (!overlay_) return;
    // Must come first: the overlay makes every element of this dialog and every shared one
    // visible, so hiding the box picture or the failure picture before this call would be undone
    // by it.
    overlay_->show(kTag);
    if (host_.boxPicture) host_.boxPicture->setVisible(false);
    failure_->setVisible(false);
    removePhoto();
    playLabel_->setString(MivoGame::sharedGame()->getLocalizedString("new_game"));
    slider_.reset();
    startWhenMade_ = false;
    // A photo asked for before may never be answered; asking again writes the same index. A
    // picture still being made keeps its index until it is counted.
    if (pending_ == Request::Photo) pending_ = Request::None;
}

// Also false while the same box is open on another dialog, which keeps late answers from acting on
// that one.
bool CreateYourOwnDialog::isShown() const {
    return overlay_ && overlay_->getShownDialog() == kTag;
}

// ---- requests

void CreateYourOwnDialog::takePhoto(Source source) {
    if (!isShown() || !isReady() || pending_ != Request::None) return;
    photoIndex_ = Lobby::sharedLobby()->getCreateYourOwnNextIdx();
    const std::string path = photoPath(photoIndex_);
    makeParentDirectory(path);
    // The old photo goes before the new one is asked for, so after a cancelled request there is no
    // photo and play is refused.
    removePhoto();
    failure_->setVisible(false);
    // Set before the host is called, so that an answer given inside the call would already find
    // its request open.
    pending_ = Request::Photo;
    if (source == Source::Camera)
        PCTakePhotoFromCamera(path);
    else
        PCTakePhotoFromGallery(path);
}

void CreateYourOwnDialog::play() {
    // photo_ is set only once the stored file has been loaded, so passing this test means
    // photoIndex_ belongs to a photo that is on screen.
    if (!isShown() || !isReady() || !photo_ || pending_ != Request::None || playStarted_) return;
    const std::string path = puzzlePicturePath(photoIndex_);
    makeParentDirectory(path);
    pending_ = Request::Picture;
    startWhenMade_ = true;
    PCCreateYourOwnPuzzleImage(path);
}

void CreateYourOwnDialog::onImageCreated(int code) {
    if (!overlay_ || pending_ == Request::None) return;
    // "Stored" answers only a photo request and "made" only a picture request.
    if ((code == kPhotoStored && pending_ != Request::Photo) ||
        (code == kPictureMade && pending_ != Request::Picture))
        return;
    // The request is closed before the answer is handled, so a repeated answer finds none open and
    // is dropped at the top.
    const Request answered = std::exchange(pending_, Request::None);
    if (answered == Request::Photo) {
        failure_->setVisible(code != kPhotoStored);
        // A photo that arrives while the dialog is closed is not loaded; the next opening starts
        // without one.
        if (code == kPhotoStored && isShown()) showPhoto();
        return;
    }
    if (code != kPictureMade) {
        // The photo stays: play may ask again.
        failure_->setVisible(true);
        startWhenMade_ = false;
        return;
    }
    // If the photo was given index 7 and 7 is still the next one, it is used up here. When the
    // game scene then fails to open and play is pressed again, the next index has moved past 7, so
    // the second picture of the same photo is not counted.
    Lobby* lobby = Lobby::sharedLobby();
    // Counted once, and only for the index this photo was given.
    if (lobby->getCreateYourOwnNextIdx() == photoIndex_) lobby->incrCreateYourIdx();
    // Counting above does not depend on the dialog being open, but starting does. When it is
    // closed the flag is left as it is, and show clears it.
    if (isShown() && std::exchange(startWhenMade_, false)) startGame();
}

// ---- the photo and the game

void CreateYourOwnDialog::showPhoto() {
    removePhoto();
    const std::string path = photoPath(photoIndex_);
    // A new photo at the same path must be read afresh.
    engine::TextureCache::shared().removeTextureForKey(path);
    // A file reported as stored can still fail to load. It is then shown as a failure, and photo_
    // stays null, which blocks play.
    RefPtr<engine::Sprite> photo = Render::createCYOPuzzleSprite(path);
    if (!photo) {
        failure_->setVisible(true);
        return;
    }
    // Above the frame and its caption.
    photo_ = addSprite(photo, kLayout.photo, 1);
}

void CreateYourOwnDialog::removePhoto() {
    // The box owns the sprite and photo_ merely points at it, so the pointer is cleared as soon as
    // the sprite leaves its parent.
    if (photo_) photo_->removeFromParent();
    photo_ = nullptr;
}

void CreateYourOwnDialog::startGame() {
    if (playStarted_) return;
    playStarted_ = true;
    MivoGame::sharedGame()->playSound(kPlaySound);
    // Filled before the scene is made, because makeScene itself is told nothing about the puzzle,
    // the piece mode or the rotation.
    GameHelper::sharedHelper()->init(Lobby::sharedLobby()->getCreateYourOwnId(), photoIndex_,
                                     slider_.getGameMode(), slider_.isRotationEnabled());
    // A game scene that cannot be built leaves the dialog usable for another try.
    if (!replaceSceneAtOnce(makeScene(routes().game, host_.originCode))) playStarted_ = false;
}
