#pragma once

// The help screen: three dark pages, each pointing at one control of the bottom bar, paged
// through by taps. Shown by itself on the first game ever and from the more-options menu. The
// first page's cover has a hole for the tray, cut on every showing for the screen of the moment.

#include <vector>

#include "engine/scene/Node.h"

class HelpPages : public engine::Node {
  public:
    static engine::RefPtr<HelpPages> create(const engine::Size& visible);

    // From the first page.
    void show();
    void hide();
    bool isShown() const { return shown_; }
    // 0 when no page is up, else the page shown (1 to 3).
    int getPage() const;
    engine::Node* getPageLayer(int page) const;

  protected:
    HelpPages() = default;
    bool initPages(const engine::Size& visible);

  private:
    void showPage(int page);
    void onPageTapped(int page);
    void cutFirstPageHole();

    bool shown_ = false;
    engine::Size visible_;
    std::vector<engine::RefPtr<engine::Node>> pages_;
    engine::RefPtr<engine::Node> shade_;
};
