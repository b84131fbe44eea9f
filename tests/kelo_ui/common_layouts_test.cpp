// The screen stack: the hooks each transition runs and when, the change flag, key routing to the
// innermost layout, the loading-screen path and the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelo/core/base/logger.h"
#include "kelo/ui/common_layouts.h"
#include "node_fixture.h"

using kelo::Common_base_layout;
using kelo::Common_layouts;
using T = kelo::Common_base_layout::Transition;

namespace {

// One line of the log. Tests compare either the order of the names alone or the names together
// with the times.
struct Entry {
    std::string what;  // "<layout> <hook>"
    double time;
};

// A layout that logs its hooks with the director's clock.
class Probe : public Common_base_layout {
public:
    // Does not call init(): showLayout() does that, and the tests count it. The probe is
    // autoreleased, so one that gets no parent needs a RefPtr to stay alive.
    static Probe* make(const std::string& name, std::vector<Entry>* log, Common_layouts* registry) {
        auto* p = new Probe();
        p->_name = name;
        p->_log = log;
        p->_reg = registry;
        p->autorelease();
        return p;
    }
    // The count shows whether a request was carried out (1), dropped (0), or wrongly set up an
    // existing layout again (2).
    bool init() override {
        ++inits;
        return Common_base_layout::init();
    }
    const std::string& get_layout_name() const override { return _name; }
    // Probes use the registry of their test, so names registered in one test cannot show up in
    // another.
    Common_layouts* get_layouts() const override { return _reg; }
    // Logged after the base call, whereas exitLayout() and term() log before theirs. Anything the
    // base logs while entering would therefore stand ahead of "enter", and anything it logs while
    // leaving would follow "exit".
    void enterLayout() override {
        Common_base_layout::enterLayout();
        note("enter");
    }
    void exitLayout() override {
        note("exit");
        Common_base_layout::exitLayout();
    }
    void term() override {
        note("term");
        Common_base_layout::term();
    }
    // These hooks only write to the log and do not call the base versions.
    void onEnterComplete() override { note("entered"); }
    void onExitComplete() override { note("exited"); }
    void onPause() override { note("pause"); }
    void onResume() override { note("resume"); }
    void onBackKeyDown() override { note("back"); }
    void onMenuKeyDown() override { note("menu"); }
    // Codes without a hook of their own arrive here and are logged by number, so the volume-up key
    // appears as "key2". Back and menu are logged by name above.
    void onKeyDown(kelo::OnKeyDownHandler::KeyCode code) override {
        note("key" + std::to_string(static_cast<int>(code)));
    }

    int inits = 0;

protected:
    void note(const std::string& hook) {
        // The time is the director's total time, so hooks that run within the same frame get the
        // same stamp.
        _log->push_back({_name + " " + hook, engine::Director::getInstance()->getTotalTime()});
    }
    std::string _name;
    // The log and the registry are not owned. Both must outlive the probe, because term() still
    // writes an entry.
    std::vector<Entry>* _log = nullptr;
    Common_layouts* _reg = nullptr;
};

// A loading screen that shows itself simultaneously; the test runs its function by hand.
class Loading : public Probe, public kelo::Common_loading_layout {
public:
    static Loading* make(std::vector<Entry>* log, Common_layouts* registry) {
        auto* p = new Loading();
        p->_name = "loading";
        p->_log = log;
        p->_reg = registry;
        p->autorelease();
        return p;
    }
    // Common_base_layout asks for the loading screen through this interface. Using the
    // simultaneous transition makes it fade in while the old screen fades out.
    void show_on_simultaneous(Common_base_layout* parent) override {
        showOn(parent, T::SIMULTANEOUS);
    }
};

// A root that makes loading screens.
class Root : public Probe {
public:
    static Root* make(std::vector<Entry>* log, Common_layouts* registry) {
        auto* p = new Root();
        p->_name = "main";
        p->_log = log;
        p->_reg = registry;
        p->autorelease();
        return p;
    }
    // Runs inside showLayout() for a transition through loading, and remembers the screen so that
    // the test can get at it.
    kelo::Common_loading_layout* make_loading_layout() const override {
        last_loading = Loading::make(_log, _reg);
        return last_loading;
    }
    // Mutable because make_loading_layout() is const. It is a plain pointer, so a test that uses
    // the loading screen after its removal must hold a reference.
    mutable Loading* last_loading = nullptr;
};

// Tests show layouts on `root`, move the clock on with run(), and then read the hooks from `log`.
// Taking log.size() beforehand marks where the interesting part begins.
class ScreenStack : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The flag is static. If a test stopped half-way through a change and left it set, the
        // requests of the next test would be dropped, so it is cleared at both ends.
        Common_base_layout::layoutChanging = false;
        logger::reset();
        root = Root::make(&log, &registry);
        // No showLayout() brings the root in, so its setup, visibility and size are done by hand.
        root->init();
        root->setVisible(true);
        root->setContentSize(engine::Size(480, 320));
        scene->addChild(root);
    }
    void TearDown() override {
        Common_base_layout::layoutChanging = false;
        SceneTest::TearDown();
    }
    Probe* probe(const std::string& name) { return Probe::make(name, &log, &registry); }
    // Frames of 10 ms for `seconds`.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / 0.01))); }
    // The entries after `from`, as "<what>@<time since from, in 10 ms steps>", rounded.
    std::vector<std::string> since(size_t from, double t0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < log.size(); ++i) {
            // Example: a hook logged 0.22 s after t0 becomes "a exited@22". Rounding absorbs the
            // small errors of the summed frame times.
            out.push_back(log[i].what + "@" +
                          std::to_string(std::lround((log[i].time - t0) * 100)));
        }
        return out;
    }
    void key(int code) {
        // Sends the key the way a real one travels, as an event with a "code" entry, so the
        // routing between layouts is tested too.
        t_singleton<kelo::EventManager>::i()->dispatch_event(kelo::OnKeyDownHandler::KEY_DOWN_ID,
                                                             kelo::value{{"code", code}});
        frames(1);
    }

    // The registry and the log are members and so still exist while TearDown() runs, when probes
    // may be released.
    Common_layouts registry;
    std::vector<Entry> log;
    Root* root = nullptr;
};

// Names and order must match exactly, while times may be off by up to two steps: 24 passes for an
// expected 22, 25 does not.
bool near(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // Times may differ by one frame from the ideal (an action's first step waits for the next
    // frame).
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i) {
        // Searches from the end, because the time follows the last '@' that since() has added.
        auto at_g = got[i].rfind('@'), at_w = want[i].rfind('@');
        if (got[i].substr(0, at_g) != want[i].substr(0, at_w)) return false;
        long tg = std::stol(got[i].substr(at_g + 1)), tw = std::stol(want[i].substr(at_w + 1));
        if (std::labs(tg - tw) > 2) return false;
    }
    return true;
}

// Used for the failure message, where it shows the hooks that actually ran.
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += e + ", ";
    return s;
}

}  // namespace

TEST_F(ScreenStack, EachTransitionRunsItsHooksInOrderAndOnTime) {
    struct Case {
        const char* name;
        T transition;
        std::vector<std::string> hooks;  // times in 10 ms
        // Whether the old layout remains a child of the root, hidden, so that it can be shown
        // again.
        bool old_kept;
    };
    // Leaving takes 0.22 s and arriving 0.26 s. One after the other they end at 0.48 s, side by
    // side at 0.26 s. In the side-by-side case the old layout also stays until 0.26 s. Keeping the
    // old layout hidden has the same timing as the sequential change but leaves out "term".
    const Case cases[] = {
        {"sequential",
         T::SEQUENTIAL,
         {"a exit@0", "a exited@22", "a term@22", "b enter@22", "b entered@48"},
         false},
        {"immediate",
         T::IMMEDIATE,
         {"a exit@0", "a exited@0", "a term@0", "b enter@0", "b entered@0"},
         false},
        {"simultaneous",
         T::SIMULTANEOUS,
         {"a exit@0", "b enter@0", "a exited@26", "a term@26", "b entered@26"},
         false},
        {"keep hidden",
         T::KEEP_HIDDEN,
         {"a exit@0", "a exited@22", "b enter@22", "b entered@48"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->removeAllChildren();
        Probe* a = probe("a");
        // In three of the four cases the root lets go of `a`, which is still inspected afterwards.
        engine::RefPtr<Probe> keep_a(a);
        root->showLayout(a, T::IMMEDIATE);
        ASSERT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), a);
        // Taken once `a` is in place, so its own arrival is not counted and the times start with
        // the transition.
        size_t from = log.size();
        double t0 = director->getTotalTime();
        Probe* b = probe("b");
        root->showLayout(b, c.transition);
        // Longer than the slowest transition, which needs 0.48 s.
        run(0.6);
        auto got = since(from, t0);
        EXPECT_TRUE(near(got, c.hooks)) << join(got);
        EXPECT_FALSE(Common_base_layout::layoutChanging);
        EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), b);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->getDisplayedOpacity(), 255);
        bool a_is_child = a->getParent() == root;
        EXPECT_EQ(a_is_child, c.old_kept);
        if (c.old_kept) {
            // Both layouts are children of the root now, and only `b` answers to LAYOUT_CURRENT.
            // The empty string is the node name; the registry goes by the layout name and still
            // finds "a".
            EXPECT_EQ(a->getName(), "");
            EXPECT_FALSE(a->isVisible());
            EXPECT_EQ(registry.get("a"), a);
        } else {
            // A layout that was ended leaves the registry, even though keep_a still holds the
            // object.
            EXPECT_EQ(registry.get("a"), nullptr);
        }
    }
}

TEST_F(ScreenStack, FlagDuringAChangeAndRequestsMadeMeanwhile) {
    Probe* a = probe("a");
    root->showLayout(a, T::SEQUENTIAL);
    // No current child: brought in directly, the flag is clear at once while it fades in.
    EXPECT_FALSE(Common_base_layout::layoutChanging);
    EXPECT_EQ(a->inits, 1);
    run(0.3);

    // The request that is turned down is tried with each of these transitions, always against a
    // sequential change that is still running.
    for (T dropped : {T::SEQUENTIAL, T::SIMULTANEOUS, T::THROUGH_LOADING, T::KEEP_HIDDEN}) {
        SCOPED_TRACE(static_cast<int>(dropped));
        ASSERT_NE(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), nullptr);
        Probe* next = probe("next");
        root->showLayout(next, T::SEQUENTIAL);
        EXPECT_TRUE(Common_base_layout::layoutChanging);
        // Nobody takes over a dropped layout, so the test has to hold it to be able to look at it.
        engine::RefPtr<Probe> other(probe("other"));
        root->showLayout(other.get(), dropped);
        // The request is turned down before init(), so a dropped layout has not done any setup
        // work.
        EXPECT_EQ(other->inits, 0);
        EXPECT_EQ(other->getParent(), nullptr);
        EXPECT_EQ(logger::last_event(), "kelo::Common_base_layout showLayout dropped other");
        // The change that was already running finishes as usual and is not disturbed by the
        // dropped request.
        run(0.6);
        EXPECT_FALSE(Common_base_layout::layoutChanging);
        EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), next);
    }

    // An immediate request is carried out during a change, and clears the flag.
    root->showLayout(probe("slow"), T::SEQUENTIAL);
    Probe* now = probe("now");
    // The new layout is set up, visible and current when the call returns, although "slow" was
    // still on its way.
    root->showLayout(now, T::IMMEDIATE);
    EXPECT_EQ(now->inits, 1);
    EXPECT_TRUE(now->isVisible());
    EXPECT_FALSE(Common_base_layout::layoutChanging);
    // Plays out the time the interrupted change would have taken, so anything left over from it
    // would run here.
    run(0.6);
}

TEST_F(ScreenStack, KeptHiddenLayoutComesBackWithItsStateAndKeys) {
    Probe* a = probe("a");
    root->showLayout(a, T::IMMEDIATE);
    // A child of `a`, used to show that its content survives the time spent hidden.
    auto* content = kelo::Node::create();
    a->addChild(content);
    root->showLayout(probe("b"), T::KEEP_HIDDEN);
    run(0.6);
    // Goes to "b", which is current. It is logged before `from` is taken and so is not part of the
    // result.
    key(kelo::OnKeyDownHandler::BACK);
    size_t from = log.size();

    root->showLayout(a, T::SEQUENTIAL);
    run(0.6);
    // Still one: coming back runs the enter hook again but not init().
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(content->getParent(), a);
    EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), a);
    key(kelo::OnKeyDownHandler::BACK);
    // With t0 = 0 the times are absolute. They are of no interest here, as the checks compare just
    // the hook names.
    auto got = since(from, 0);
    ASSERT_GE(got.size(), 2u);
    // The key must be the very last entry, so it reached `a` and nothing was logged after it.
    EXPECT_EQ(got.back().substr(0, 6), "a back");
    EXPECT_NE(std::find_if(got.begin(), got.end(),
                           [](const std::string& s) { return s.rfind("a enter@", 0) == 0; }),
              got.end());
}

TEST_F(ScreenStack, KeysReachOnlyTheInnermostLayout) {
    Probe* screen = probe("screen");
    root->showLayout(screen, T::IMMEDIATE);
    key(kelo::OnKeyDownHandler::BACK);
    key(kelo::OnKeyDownHandler::MENU);
    key(kelo::OnKeyDownHandler::VOLUME_UP);
    size_t from = log.size();

    // From here on the screen has a layout of its own, so it is no longer the innermost one and
    // must not see the keys.
    screen->showLayout(probe("first"), T::IMMEDIATE);
    Probe* dialog = probe("dialog");
    screen->showLayout(dialog, T::SEQUENTIAL);
    key(kelo::OnKeyDownHandler::BACK);  // during the change: nobody
    run(0.6);
    key(kelo::OnKeyDownHandler::BACK);
    dialog->hide();
    key(kelo::OnKeyDownHandler::BACK);  // while the dialog leaves: nobody
    // The dialog needs 0.22 s to leave, after which the screen is the innermost layout again.
    run(0.3);
    key(kelo::OnKeyDownHandler::BACK);  // the screen again

    std::vector<std::string> keys;
    for (auto& e : since(from, 0)) {
        if (e.find("back") != std::string::npos) keys.push_back(e.substr(0, e.find('@')));
    }
    // Four back keys were sent and two arrived: the ones pressed during the change and during
    // hiding are lost, not delivered later.
    EXPECT_EQ(keys, (std::vector<std::string>{"dialog back", "screen back"}));
    std::vector<std::string> first;
    for (size_t i = 0; i < from; ++i) first.push_back(log[i].what);
    // The last three entries before `from` are the keys pressed while the screen had no layout on
    // it.
    EXPECT_EQ(std::vector<std::string>(first.end() - 3, first.end()),
              (std::vector<std::string>{"screen back", "screen menu", "screen key2"}));

    // A payload of another shape is ignored without harm.
    t_singleton<kelo::EventManager>::i()->dispatch_event(kelo::OnKeyDownHandler::KEY_DOWN_ID,
                                                         kelo::value("back"));
    frames(1);
}

// Counted from hide(): the dialog is gone at 0.22 s, the root's change starts at 0.05 s and ends
// at 0.53 s. The checks fall at 0.25 s, between the two ends, and at 0.65 s, after both.
TEST_F(ScreenStack, HidingADialogDoesNotEndAnotherChange) {
    Probe* screen = probe("screen");
    root->showLayout(screen, T::IMMEDIATE);
    Probe* dialog = probe("dialog");
    engine::RefPtr<Probe> keep_dialog(dialog);
    screen->showLayout(dialog, T::IMMEDIATE);

    dialog->hide();  // leaves in 0.22 s
    // Hiding a dialog does not set the flag, which is why the root accepts the next request while
    // the dialog is still leaving.
    EXPECT_FALSE(Common_base_layout::layoutChanging);
    run(0.05);
    root->showLayout(probe("next"), T::SEQUENTIAL);  // ends 0.48 s later
    run(0.2);
    EXPECT_EQ(dialog->getParent(), nullptr);          // the dialog is gone
    EXPECT_TRUE(Common_base_layout::layoutChanging);  // the root's change still runs
    run(0.4);
    EXPECT_FALSE(Common_base_layout::layoutChanging);

    // Not on a layout: nothing.
    Probe* loose = probe("loose");
    // Its parent is the scene, not a layout, so hide() has nothing to take it off.
    scene->addChild(loose);
    loose->hide();
    EXPECT_EQ(loose->getParent(), scene);
}

// A dialog replaced while it is still arriving (a quick answer replacing a loading dialog):
// the new one arrives and stays, the old one is ended once.
TEST_F(ScreenStack, ALayoutReplacedWhileArrivingLeavesTheNextOneInPlace) {
    Probe* screen = probe("screen");
    root->showLayout(screen, T::IMMEDIATE);
    Probe* loading = probe("loading");
    engine::RefPtr<Probe> keep_loading(loading);
    // The screen has no current layout yet, so "loading" comes in without setting the flag. That
    // is why the request for "notice" 0.1 s later is accepted and not dropped.
    screen->showLayout(loading, T::SEQUENTIAL);
    run(0.1);  // half-way in
    Probe* notice = probe("notice");
    engine::RefPtr<Probe> keep_notice(notice);
    screen->showLayout(notice, T::SEQUENTIAL);
    // Ample time for the old dialog to leave and the new one to arrive, with any actions still
    // pending from the first arrival.
    run(1.0);
    EXPECT_EQ(loading->getParent(), nullptr);
    EXPECT_EQ(notice->getParent(), screen);
    EXPECT_EQ(screen->get_child_layout(Common_base_layout::LAYOUT_CURRENT), notice);
    EXPECT_TRUE(notice->isVisible());
    // Full opacity shows that the fade of the new dialog ran to its end.
    EXPECT_EQ(notice->getOpacity(), 255);
    EXPECT_FALSE(Common_base_layout::layoutChanging);
}

TEST_F(ScreenStack, ThroughLoadingShowsTheLoadingScreenThenTheTarget) {
    Probe* a = probe("a");
    root->showLayout(a, T::IMMEDIATE);
    size_t from = log.size();
    double t0 = director->getTotalTime();

    Probe* target = probe("target");
    root->showLayout(target, T::THROUGH_LOADING);
    Loading* loading = root->last_loading;
    ASSERT_NE(loading, nullptr);
    // The root drops the loading screen when the target comes in, but its parent and its function
    // are still used below.
    engine::RefPtr<Loading> keep_loading(loading);
    run(0.4);
    EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), loading);
    // The target is not set up until the loading function runs, so the loading screen is on
    // display first.
    EXPECT_EQ(target->inits, 0);
    ASSERT_TRUE(loading->get_loading_function());
    loading->get_loading_function()();
    run(0.4);
    EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), target);
    EXPECT_EQ(loading->getParent(), nullptr);
    auto got = since(from, t0);
    std::vector<std::string> names;
    for (auto& e : got) names.push_back(e.substr(0, e.find('@')));
    // Both steps are simultaneous, so the incoming layout enters before the outgoing one has
    // exited. The old screen is ended before the loading screen reports that it has arrived.
    EXPECT_EQ(names,
              (std::vector<std::string>{"a exit", "loading enter", "a exited", "a term",
                                        "loading entered", "loading exit", "target enter",
                                        "loading exited", "loading term", "target entered"}));
    // The function keeps the target no longer.
    loading->get_loading_function()();
    // Calling the function a second time changes nothing: the target stays current.
    EXPECT_EQ(root->get_child_layout(Common_base_layout::LAYOUT_CURRENT), target);
}

TEST_F(ScreenStack, ZOrderAndPauseOrder) {
    Probe* plain = probe("plain");
    Probe* raised = probe("raised");
    raised->setLocalZOrder(7);
    root->showLayout(plain, T::IMMEDIATE);
    // A layout without a z order of its own is given 2, while one that has set its own, like the 7
    // of "raised", keeps it.
    EXPECT_EQ(plain->getLocalZOrder(), 2);
    plain->showLayout(raised, T::IMMEDIATE);
    EXPECT_EQ(raised->getLocalZOrder(), 7);

    size_t from = log.size();
    // Both calls start with the innermost layout and work outwards to the root. Resuming uses the
    // same order, not the reverse.
    root->pauseLayout();
    root->resumeLayout();
    std::vector<std::string> names;
    for (auto& e : since(from, 0)) names.push_back(e.substr(0, e.find('@')));
    EXPECT_EQ(names, (std::vector<std::string>{"raised pause", "plain pause", "main pause",
                                               "raised resume", "plain resume", "main resume"}));
}

TEST(LayoutRegistry, RecentNamesAndEndedEntries) {
    // This test has no fixture, so it clears the director itself. The probes read its clock when
    // they log.
    engine::Director::destroyInstance();
    std::vector<Entry> log;
    Common_layouts registry;
    // Declared after the log and the registry, so the probes are released before the two things
    // they point to.
    std::vector<engine::RefPtr<Probe>> layouts;
    for (int i = 0; i < 11; ++i) {
        layouts.emplace_back(Probe::make("l" + std::to_string(i), &log, &registry));
        registry.registerLayout(layouts.back().get());
    }
    // Eleven names were registered, one more than the list holds. The newest is at the front, and
    // the oldest falls off the back.
    ASSERT_EQ(registry.getLasts().size(), Common_layouts::MAX_LASTS);
    EXPECT_EQ(registry.getLasts().front(), "l10");
    EXPECT_EQ(registry.getLasts().back(), "l1");  // "l0" dropped

    // Ending a layout removes its entry although the object is still held in the vector.
    layouts[3]->term();
    EXPECT_EQ(registry.get("l3"), nullptr);
    EXPECT_EQ(registry.get("never"), nullptr);

    // An older layout of a name ending after a newer one registered leaves the newer entry.
    engine::RefPtr<Probe> newer(Probe::make("l5", &log, &registry));
    registry.registerLayout(newer.get());
    // The entry for "l5" belongs to `newer` by now, so the older layout must not remove it just
    // because the name matches.
    layouts[5]->term();
    EXPECT_EQ(registry.get("l5"), newer.get());

    // A destroyed layout leaves no dangling entry.
    layouts[6].reset();
    // make() autoreleases, so the pool still holds a reference after the reset. Only clearing it
    // destroys the layout, and with it the entry.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(registry.get("l6"), nullptr);
    // The layouts go first, while the event manager and the director still exist.
    layouts.clear();
    newer.reset();
    engine::AutoreleasePool::instance().clear();
    t_singleton<kelo::EventManager>::destroy();
    engine::Director::destroyInstance();
}
