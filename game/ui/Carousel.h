#pragma once
// Five visible items around a centre slot, sliding one place per step. The featured carousel
// (category icons on a strip) and the dialog carousels (pictures inside a dialog box) share this;
// each brings its own slot table. Items are made once, become children of the carousel's parent
// and are only moved and scaled afterwards: the ones out of the five slots stay at scale 0.
//
// Carousels move only in answer to touches. The slide operations do not look at the moving flag;
// the touch handlers (swipe(), release(), tapAt()) do.
#include <array>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

struct CarouselSlot {
    float x;
    float scale;
    int zOrder;
};

struct CarouselLayout {
    // Far left, left, centre, right, far right.
    std::array<CarouselSlot, 5> slots;
    // One y for every slot, in the parent's coordinates.
    float y = 0;
    float slideSeconds = 0.35f;
};

// The lobby's and the store's strip; y is half the strip's height.
CarouselLayout featuredCarouselLayout(float stripHeight);
// Pictures inside a dialog box at the y the dialog chooses (the category preview uses 450).
CarouselLayout dialogCarouselLayout(float y);

// The empty sprite of a dialog carousel that receives its touches: (box width, 240) centred at
// (box width / 2, y), a child of the box. Null with a null box.
engine::Node* addDialogSwipeArea(engine::Node* box, float y);

class Carousel {
  public:
    static constexpr std::size_t kMinimumItems = 5;
    static constexpr char kSlideSound[] = "Jigsaw_CarouselSlide";

    Carousel();
    ~Carousel();
    Carousel(const Carousel&) = delete;
    Carousel& operator=(const Carousel&) = delete;

    // Adds the items to `parent` at scale 0 and puts them in their slots around item 0. False
    // (and nothing added) with a null parent, a null item or fewer than five items.
    bool build(engine::Node* parent, std::vector<engine::RefPtr<engine::Node>> items,
               const CarouselLayout& layout);
    // Removes the items from their parent and forgets them.
    void clear();

    bool isBuilt() const { return !items_.empty(); }
    bool isMoving() const { return moving_; }
    // The loader of a dialog carousel keeps it "moving" while its pictures are not there yet.
    void setMoving(bool moving) { moving_ = moving; }
    int getCentre() const { return centre_; }
    engine::Node* getCentreItem() const;
    const std::vector<engine::RefPtr<engine::Node>>& getItems() const { return items_; }
    const CarouselLayout& getLayout() const { return layout_; }

    // Items centre, centre +- 1, centre +- 2 in their slots; every other item at scale 0.
    void positionCarousel();
    // The items travel right: the one left of the centre becomes the centre.
    void moveCarouselToRight();
    // The mirror: the one right of the centre becomes the centre.
    void moveCarouselToLeft();

    enum class Tap { Nothing, Centre, SlidRight, SlidLeft };
    // A tap at a point in the parent's coordinates, not looking at the moving flag: Centre inside
    // the centre item's bounding box; otherwise a slide towards the point's side (nothing exactly
    // at the centre item's x).
    Tap tapAt(engine::Vec2 pointInParent);
    // The swipe rule while the finger moves: measured from where the touch began, one slide when
    // it is more than 10 units away, only while built and not moving. True when it slid.
    bool swipe(const engine::Touch& touch);
    // A dialog carousel's release: nothing while moving or not built; otherwise dx = release x
    // - start x (both in the parent's coordinates) above 10 slides right, below -10 slides
    // left, anything else is tapAt(release).
    Tap release(float startX, engine::Vec2 releaseInParent);

  private:
    int wrap(int index) const;
    engine::Node* item(int offsetFromCentre) const;
    void slide(int direction);
    void stopClock();

    std::vector<engine::RefPtr<engine::Node>> items_;
    engine::Node* parent_ = nullptr;
    CarouselLayout layout_{};
    int centre_ = 0;
    bool moving_ = false;
    // The carousel's own node, an empty child of the parent, on which the delayed end of a slide
    // runs: what the parent's owner does to the parent's actions (a dialog box stops them all to
    // scale in or out) must not leave the carousel moving for good. Stopped with the carousel.
    engine::RefPtr<engine::Node> clock_;
};
