// The levels list: one horizontal page per level of the catalogue, with the level's name, number
// and solved count, a grid of page buttons with their own counts or solved badges, and the level
// dots. Counts are worked out on the background worker, the current level first, and fade in as
// they arrive; results that come after the list has ended are dropped. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/logic/level.h"
#include "game/screens/base_layout.h"
#include "kelo/ui/button.h"
#include "kelo/ui/image.h"
#include "kelo/ui/layouts.h"
#include "kelo/ui/scroller.h"
#include "kelo/ui/text.h"

class LevelsLayout : public BaseMenuLayout {
public:
    // A page button's counters.
    struct Page_entry {
        int level_id = 0;
        int page = 0;
        kelo::Text* count = nullptr;   // in the button
        kelo::Image* badge = nullptr;  // in the button
        kelo::Button* button = nullptr;
    };
    // One queued count: the level and the page, or HEADER for the whole level.
    static constexpr int HEADER = -1;
    using Job = std::pair<int, int>;

    ~LevelsLayout() override;

    bool init() override;
    void onNodeChanged() override;
    void enterLayout() override;
    void exitLayout() override;
    void onBackKeyDown() override;
    void setVisible(bool visible) override;
    const std::string& get_layout_name() const override;
    // Later count results are dropped.
    void term() override;

    kelo::Node* createPage(const std::shared_ptr<Level>& level);
    kelo::Image* createPaper();
    kelo::Node* createHeader(const std::shared_ptr<Level>& level);
    kelo::Node* createContent(const std::shared_ptr<Level>& level);
    kelo::Node* createIndicator(const std::shared_ptr<Level>& level);
    kelo::Node* createMoveButton(bool next);
    // Hides every count and queues the jobs: the current level's header, the page buttons
    // nearest the current level first, then the other headers.
    void updateData(int current_level_id);

    kelo::PageScroller* get_scroller() const { return _scroller; }
    const std::vector<std::shared_ptr<Level>>& get_levels() const { return _levels; }
    const std::vector<kelo::Node*>& get_pages() const { return _pages; }
    const std::vector<Page_entry>& get_entries() const { return _entries; }
    // The level's header count, or null (the random level has none).
    kelo::Text* get_header_count(int level_id) const;
    // The jobs of the last updateData, in the order queued.
    const std::vector<Job>& get_queued_jobs() const { return _queued; }

private:
    void queue(int level_id, int page, kelo::Text* text, kelo::Image* badge);

    kelo::PageScroller* _scroller = nullptr;
    std::vector<std::shared_ptr<Level>> _levels;
    std::vector<kelo::Node*> _pages;
    std::vector<kelo::Node*> _contents;  // the page grids
    std::vector<kelo::Image*> _papers;
    std::map<int, kelo::Text*> _header_counts;
    std::vector<Page_entry> _entries;
    std::vector<Job> _queued;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
