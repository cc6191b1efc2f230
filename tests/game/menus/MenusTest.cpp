// The pack and level menus, the start popup and the paid-pack popup on the game's scene with recording hand-overs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/FontLibrary.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/SoundLink.h"
#include "game/mainmenu/MainMenu.h"
#include "game/menus/LevelView.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PackStyler.h"
#include "game/menus/PackView.h"
#include "game/menus/PacksMenuView.h"
#include "game/menus/PaidPackPopup.h"
#include "game/menus/StartLevelPopup.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

// Notes each level handed over for starting. StartGame records even when playable is false, so a
// test can see that the hand-over is still made for a level that cannot start.
struct RecordingStart : ILevelStart {
    std::vector<std::string> started;
    bool playable = true;
    void StartGame(LevelListItemInfo& level) override { started.push_back(level.title); }
    bool CanStartGame(LevelListItemInfo&) override { return playable; }
};

// A purse of energy that a test fills by setting count and unlimited. It keeps every charge and
// every visit to the shop, and the count really goes down. There is no floor at zero, so an
// overcharge would show as a negative count.
struct FakeEnergy : IMenuEnergy {
    int count = 7;
    bool unlimited = false;
    std::vector<int> charged;
    std::vector<std::string> shopFrom;
    int EnergyCount() override { return count; }
    bool IsEnergyUnlimited() override { return unlimited; }
    void DecreaseEnergy(int amount) override {
        charged.push_back(amount);
        count -= amount;
    }
    void OpenEnergyStore(LevelListItemInfo* fromLevel) override {
        // A shop opened without a level is recorded as an empty title, so it still counts as a
        // visit.
        shopFrom.push_back(fromLevel ? fromLevel->title : "");
    }
};

// Gives the same number of crowns for whichever pack is asked about, and counts the resets of the
// daily goal.
struct FakeGoal : IMenuDailyGoal {
    int crowns = 0;
    int resets = 0;
    int GetCrownsForPack(const std::string&) override { return crowns; }
    void ResetDailyGoal() override { ++resets; }
};

// Counts the requests to hold back the next full update, which the rating test expects exactly
// once.
struct FakeSync : IMenuSync {
    int blocks = 0;
    void BlockNextFullUpdate() override { ++blocks; }
};

// Joins item and price into one string, such as PaidPack_pack10:500 for a price of 500, so one
// comparison checks the item, the amount and the number of reports.
struct RecordingReport : IProgressReport {
    std::vector<std::string> spent;
    void RegisterCoinsSpent(int coins, const std::string& item) override {
        spent.push_back(item + ":" + std::to_string(coins));
    }
    void RefreshUserId() override {}
};

// Builds the whole scene once per test, with fakes for everything the menus hand over to. The
// fakes are members, so a test can change them after the scene stands, for example energy.count,
// and the menus see the new value the next time they ask.
class Menus : public gametest::GameSceneTest {
protected:
    // The options let a derived fixture choose another screen. All the fakes are lent before
    // BuildScene, so no view can ask for a service that is not there yet, and the consent is given
    // so that its popup does not cover the menus.
    explicit Menus(engine::testing::HeadlessApp::Options options = {}) : GameSceneTest(options) {
        Borrow<ILevelStart>(start);
        Borrow<IMenuEnergy>(energy);
        Borrow<IMenuDailyGoal>(goal);
        Borrow<IMenuSync>(sync);
        Borrow<IProgressReport>(report);
        Borrow<ISoundLink>(sound);
        ConsentGiven();
        BuildScene();
        app.Frame();
    }

    PlayerProgressManager& Progress() { return *PlayerProgressManager::inst(); }
    LevelSerialization& Catalogue() { return *LevelSerialization::inst(); }
    // The id must be one of the catalogue's, because the result is dereferenced without a check.
    PackInfo& Pack(const std::string& id) { return *Catalogue().FindPackById(id); }
    // Saves every level of the pack first and refreshes once at the end; the refresh is what makes
    // the progress show as newly opened levels and packs.
    void CompletePack(const std::string& id) {
        for (LevelListItemInfo& level : Pack(id).levels) Progress().SaveLevelCompleted(level.title);
        Progress().RefreshAvailableLevels();
    }
    PacksMenuView& Packs() { return *PacksMenuView::inst(); }
    LevelsMenuView& Levels() { return *LevelsMenuView::inst(); }
    StartLevelPopup& StartPopup() { return *StartLevelPopup::inst(); }
    // The half second lets the view slide in. The opening test counts its own times from the end
    // of this wait, so a longer one would shift them.
    void ShowPacks() {
        ViewManager::inst()->ShowView(&Packs(), true);
        app.Advance(0.5);
    }
    // Three visits of pack1 from the packs menu: each shows the levels row by row from the
    // top left, and the grid stands in the same place every time.
    void VisitPackThreeTimes() {
        ShowPacks();
        const std::vector<LevelListItemInfo>& levels = Pack("pack1").levels;
        // Holds where the top left button stood on the first visit; the later visits are compared
        // with it.
        engine::Vec2 firstPlace;
        for (int visit = 1; visit <= 3; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            pointer.Tap(Packs().FindPackView("pack1")->GetNode());
            app.Advance(1.0);
            ASSERT_TRUE(Levels().isActive());
            // The list must hold this visit's buttons only. Views left over from an earlier visit
            // would make it longer than the pack.
            ASSERT_EQ(Levels().levelViews.size(), levels.size());
            // Read row by row from the top, left to right in a row, the buttons name the levels in order.
            std::vector<const engine::Node*> buttons;
            for (const LevelView* view : Levels().levelViews) buttons.push_back(&view->GetNode());
            // World y grows upwards, so the larger y comes first. Heights within half a unit count
            // as one row, and there x decides; without that allowance a rounding difference could
            // put two buttons of the same row in the wrong order.
            std::sort(buttons.begin(), buttons.end(), [](const engine::Node* a, const engine::Node* b) {
                const engine::Vec2 p = a->WorldPosition(), q = b->WorldPosition();
                return std::abs(p.y - q.y) > 0.5f ? p.y > q.y : p.x < q.x;
            });
            std::vector<std::string> read, expected;
            for (const engine::Node* button : buttons) read.push_back(button->Name());
            for (const LevelListItemInfo& level : levels) expected.push_back(level.title);
            EXPECT_EQ(read, expected);
            const engine::Vec2 place = buttons.front()->WorldPosition();
            // The first visit is compared with itself and passes, so this check starts to count
            // from the second visit on.
            if (visit == 1) firstPlace = place;
            EXPECT_NEAR(place.x, firstPlace.x, 0.01f);
            EXPECT_NEAR(place.y, firstPlace.y, 0.01f);
            // Goes back with the back key as a player would, so the next round taps the pack in a
            // list that has really been returned to.
            ViewManager::inst()->PerformBack();
            app.Advance(1.0);
            ASSERT_TRUE(Packs().isActive());
        }
    }

    RecordingStart start;
    FakeEnergy energy;
    FakeGoal goal;
    FakeSync sync;
    RecordingReport report;
    gametest::RecordingSound sound;
};

// Works out the list's layout again from the height of one pack and compares it with what the view
// has set. The content holds the room at both ends, n packs and n - 1 margins between them.
TEST_F(Menus, PackItemsAreLaidOutDownTheListWithAGapBetweenTheirCards) {
    ShowPacks();
    PacksMenuView& packs = Packs();
    const size_t count = Catalogue().Packs().size();
    const float n = static_cast<float>(count);
    ASSERT_EQ(packs.packViews.size(), count);
    const float height = packs.packHeight;
    // A phone: the first and last pack keep half a pack's height of room.
    EXPECT_FLOAT_EQ(packs.startOffset, height * 0.5f);
    EXPECT_FLOAT_EQ(packs.packMargin, height * 0.04f);
    const float content = 2 * packs.startOffset + n * height + (n - 1) * packs.packMargin;
    EXPECT_FLOAT_EQ(packs.contentHolder->Rect().sizeDelta.y, content);
    for (size_t i = 0; i < count; ++i) {
        // Measured from the bottom of the content. With three packs 100 high the margin is 4, the
        // room 50 and the content 2 * 50 + 300 + 2 * 4 = 408. The centres are then 308, 204 and
        // 100, which leaves the last pack's lower edge at 50, the room at the end.
        const float centre = content - packs.startOffset - height / 2 -
                             static_cast<float>(i) * (height + packs.packMargin);
        EXPECT_FLOAT_EQ(packs.packViews[i]->GetNode().Rect().anchoredPosition.y, centre) << i;
        EXPECT_EQ(packs.packViews[i]->GetNode().Name(), Catalogue().Packs()[i].packId);
    }
    // A later item lies under the ones above it.
    EXPECT_LT(packs.packViews.back()->GetNode().SiblingIndex(), packs.packViews.front()->GetNode().SiblingIndex());
    // Two cards, each a button, never share a touch: a gap lies between neighbours.
    for (size_t i = 1; i < count; ++i) {
        // The card is the node inside the view that bears the pack's id, and it is the card's
        // edges that count here, not those of the whole item. World y grows upwards, so the gap is
        // the upper card's bottom minus the lower card's top.
        const engine::Node& above = *Find(packs.packViews[i - 1]->GetNode(), Catalogue().Packs()[i - 1].packId);
        const engine::Node& below = *Find(packs.packViews[i]->GetNode(), Catalogue().Packs()[i].packId);
        const float aboveBottom = above.LocalToWorld().Apply(above.LocalMin()).y;
        const float belowTop = below.LocalToWorld().Apply(below.LocalMax()).y;
        EXPECT_GT(aboveBottom - belowTop, 0) << i;
    }
}

TEST_F(Menus, ScrollingToTheFirstPackShowsTheTopAndToTheLastTheBottom) {
    ShowPacks();
    PacksMenuView& packs = Packs();
    packs.ScrollToPack(packs.packViews.back());
    // The normalized position is 1 at the top of the content and 0 at the bottom, so the last pack
    // has to reach 0.
    EXPECT_FLOAT_EQ(packs.scrollRect->VerticalNormalizedPosition(), 0);
    packs.ScrollToPack(packs.packViews.front());
    EXPECT_FLOAT_EQ(packs.scrollRect->VerticalNormalizedPosition(), 1);
    // The fourth pack is neither first nor last, so the list must stop strictly between its two
    // ends.
    packs.ScrollToPack(packs.packViews[3]);
    const float middle = packs.scrollRect->VerticalNormalizedPosition();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 1);
}

// Covers the three looks a pack can have with fresh progress: pack1 is free and open, pack2 is
// free and still locked, and pack10 costs coins. Only the coin pack shows a price, and the open
// pack is the one the menu treats as active.
TEST_F(Menus, ALockedPackShowsItsLockAndACoinPackItsPrice) {
    ShowPacks();
    PackView* first = Packs().FindPackView("pack1");
    PackView* second = Packs().FindPackView("pack2");
    PackView* paid = Packs().FindPackView("pack10");
    ASSERT_TRUE(first && second && paid);
    EXPECT_EQ(first->styler->background->sprite, "pack_free_open");
    EXPECT_FALSE(first->styler->lockGO->ActiveSelf());
    EXPECT_EQ(second->styler->background->sprite, "pack_free_locked");
    EXPECT_TRUE(second->styler->lockGO->ActiveSelf());
    EXPECT_FALSE(second->styler->priceGO->ActiveSelf());
    EXPECT_EQ(paid->styler->background->sprite, "pack_premium_locked");
    EXPECT_TRUE(paid->styler->priceGO->ActiveSelf());
    EXPECT_EQ(paid->styler->priceText->text, std::to_string(Pack("pack10").Price()));
    EXPECT_EQ(paid->styler->titleBackground->sprite, "pack_title_premium");
    EXPECT_EQ(Packs().activePackView, first);
}

TEST_F(Menus, CrownsOfThePackAreSwitchedOnAndNeverOff) {
    goal.crowns = 2;
    ShowPacks();
    PackView* first = Packs().FindPackView("pack1");
    EXPECT_TRUE(first->crowns[0]->ActiveSelf());
    EXPECT_TRUE(first->crowns[1]->ActiveSelf());
    EXPECT_FALSE(first->crowns[2]->ActiveSelf());
    // The refresh works on the same view with no crowns left to show, and the second crown must
    // stay lit. RefreshContent only switches crowns on.
    goal.crowns = 0;
    Packs().RefreshContent();
    EXPECT_TRUE(first->crowns[1]->ActiveSelf());
}

// Follows one opening through time. Half a second in, the flash is on, the pack already has its
// open look, the request is used up and the opening is stored as shown. Another 3.1 seconds later
// the flash is off and the rating popup is up.
TEST_F(Menus, ANewlyOpenedPackPlaysItsOpeningOnceAndThenAsksForARatingOnce) {
    CompletePack("pack1");
    // The request has to be made before the menu is shown, because the showing is what takes it
    // up.
    Packs().SetPackIdToOpenAnimate("pack2");
    ShowPacks(); // half a second: the opening has just begun
    PackView* second = Packs().FindPackView("pack2");
    EXPECT_EQ(goal.resets, 1);
    EXPECT_TRUE(second->flashGO->ActiveSelf());
    EXPECT_EQ(second->styler->background->sprite, "pack_free_open");
    // The mark is set while the opening still plays, so leaving the menu halfway does not make it
    // play again.
    EXPECT_TRUE(Progress().IsPackUnlockAnimated("pack2"));
    EXPECT_EQ(Packs().PackIdToOpenAnimate(), "");
    EXPECT_FALSE(PopUp::inst()->IsOpen());
    app.Advance(3.1);
    EXPECT_FALSE(second->flashGO->ActiveSelf());
    ASSERT_TRUE(PopUp::inst()->IsOpen());
    // The game counts as rated while the question is still open, before any answer. This is what
    // keeps it from being asked twice.
    EXPECT_TRUE(ApplicationController::inst()->IsGameRated());
    PopUp::inst()->OkPress();
    app.Advance(0.5);
    EXPECT_EQ(sync.blocks, 1);

    // Asked to play it again: the opening was shown, so nothing plays and nothing is asked.
    Packs().SetPackIdToOpenAnimate("pack2");
    // The list is already on screen, so the refresh takes the place of a new showing. The request
    // is cleared even though nothing plays, and so it cannot linger for a later visit.
    Packs().RefreshContent();
    app.Advance(4);
    EXPECT_EQ(Packs().PackIdToOpenAnimate(), "");
    EXPECT_FALSE(second->flashGO->ActiveSelf());
    EXPECT_FALSE(PopUp::inst()->IsOpen());
}

// The request is dropped and the offer takes its place. The pack is not marked as animated, so its
// opening is still to come once it has been bought.
TEST_F(Menus, AnUnboughtCoinPackDueToOpenOffersItselfForCoinsInstead) {
    Packs().SetPackIdToOpenAnimate("pack10");
    ShowPacks();
    EXPECT_TRUE(PaidPackPopup::inst()->isActive());
    EXPECT_EQ(PaidPackPopup::inst()->packInfo, &Pack("pack10"));
    EXPECT_EQ(Packs().PackIdToOpenAnimate(), "");
    EXPECT_FALSE(Progress().IsPackUnlockAnimated("pack10"));
}

TEST_F(Menus, BuyingAPackTakesItsPriceOpensItAndPlaysItsOpening) {
    PackInfo& pack = Pack("pack10");
    const int price = pack.Price();
    ShowPacks();
    PaidPackPopup& popup = *PaidPackPopup::inst();

    // One coin short: the press takes nothing and unlocks nothing, yet the popup closes all the
    // same.
    Progress().SetCoins(price - 1);
    popup.ShowPopup(pack);
    app.Advance(0.5);
    popup.Buy();
    app.Advance(0.5);
    EXPECT_EQ(Progress().Coins(), price - 1);
    EXPECT_FALSE(Progress().IsPaidPackUnlocked("pack10"));
    EXPECT_FALSE(popup.isActive());

    // Exactly the price is enough and leaves the purse at zero.
    Progress().SetCoins(price);
    popup.ShowPopup(pack);
    app.Advance(0.5);
    popup.Buy();
    popup.Buy(); // a second press while it slides away buys nothing more
    EXPECT_EQ(Progress().Coins(), 0);
    EXPECT_TRUE(Progress().IsPaidPackUnlocked("pack10"));
    // Comparing the whole list shows that the second press made no second report; a repeated
    // charge would also have taken the coins below zero.
    EXPECT_EQ(report.spent, std::vector<std::string>{"PaidPack_pack10:" + std::to_string(price)});
    app.Advance(1.0); // the popup is gone and the opening has begun
    EXPECT_TRUE(Progress().IsPackUnlockAnimated("pack10"));
    EXPECT_EQ(Packs().FindPackView("pack10")->styler->background->sprite, "pack_premium_open");
}

// The rectangle of a node on the canvas.
struct Box {
    // In world units with y growing upwards, so top is the larger of the two heights.
    float left, bottom, right, top;
};
// Sorts the two corners on each axis, so that left <= right and bottom <= top hold even for a node
// mirrored by a negative scale.
Box BoxOf(const engine::Node& node) {
    const auto toWorld = node.LocalToWorld();
    const engine::Vec2 a = toWorld.Apply(node.LocalMin()), b = toWorld.Apply(node.LocalMax());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Goes through six languages and two coin packs with the real fonts, because whether a text fits
// depends on the letters' true widths. For each pair it checks the card's content, then the size
// and place of its three texts, then the title against the close button.
TEST_F(Menus, TheCoinPackOfferShowsItsCardLevelsAndPriceAndItsTitleKeepsClearOfTheCloseButton) {
    engine::FontLibrary fonts(engine::FontLibrary::ManifestFromResources());
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    engine::TextMeasurer::SetCurrent(&fonts);
    PhoneCanvas();
    ShowPacks();
    PaidPackPopup& popup = *PaidPackPopup::inst();
    const std::pair<const char*, const char*> languages[] = {
        {"en", "Fonts/Skranji"}, {"de", "Fonts/Skranji"}, {"es", "Fonts/Skranji"},
        {"fr", "Fonts/Skranji"}, {"ja", "Fonts/jaFont"},  {"ru", "Fonts/ChalkboardSE-Bold"}};
    for (const auto& [code, font] : languages) {
        Localization::inst()->LoadLanguage(code);
        for (const char* id : {"pack10", "pack11"}) {
            PackInfo& pack = Pack(id);
            // The title is stored in the pack as finished text, so it is looked up again by hand
            // after each change of language.
            pack.title = Localization::GetText(std::string("packs_title_") + id);
            SCOPED_TRACE(std::string(code) + " " + pack.title);
            for (engine::Text* text : {popup.headerText, popup.messageText, popup.levelCountText}) text->font = font;
            popup.InitTexts();
            // Set again after InitTexts, so that the popup is fitted and measured with this
            // language's font whichever one that call leaves behind.
            for (engine::Text* text : {popup.headerText, popup.messageText, popup.levelCountText}) text->font = font;
            popup.ShowPopup(pack);
            app.Advance(0.6);
            ASSERT_TRUE(popup.IsOpen());

            // The card: the pack's art, its crystal and its level count; the price on the button.
            EXPECT_EQ(popup.packImage->sprite, std::string("pack_offer_") + (pack.packId == "pack10" ? "10" : "11"));
            EXPECT_TRUE(popup.gemImage->GetNode().ActiveInHierarchy());
            EXPECT_EQ(popup.gemImage->sprite, "gem_" + std::to_string(pack.crystall));
            EXPECT_EQ(popup.levelCountText->text, PaidPackPopup::LevelCountText(pack.levels.size()));
            EXPECT_NE(popup.levelCountText->text.find(std::to_string(pack.levels.size())), std::string::npos);
            EXPECT_EQ(popup.okText->text, std::to_string(pack.Price()));

            const Box close = BoxOf(*popup.headerText->GetNode().Parent()->FindChild("backButton"));
            const Box panel = BoxOf(*popup.headerText->GetNode().Parent());
            for (engine::Text* text : {popup.headerText, popup.messageText, popup.levelCountText}) {
                SCOPED_TRACE(text->GetNode().Name());
                const Box box = BoxOf(text->GetNode());
                const int size = text->ResolvedFontSize();
                // Three quarters without fractions: for a style of 72 the smallest size allowed is
                // 54, as 54 * 4 = 216 = 72 * 3.
                EXPECT_GE(size * 4, text->maxSize * 3) << "no smaller than three quarters of its style";
                // Measures the text again, apart from the popup's own fitting. The box's width is
                // passed only for a text that wraps; 0 stands for no limit, so a single line that
                // is too long shows its full width.
                const engine::Vec2 drawn = fonts.Measure(text->font, size, text->text,
                                                         text->wrap ? text->GetNode().Size().x : 0, text->lineSpacing);
                EXPECT_LE(drawn.x, text->GetNode().Size().x + 0.5f);
                EXPECT_LE(drawn.y, text->GetNode().Size().y + 0.5f) << "two lines at most, inside the box";
                // Despite its name this holds the height of two lines at the resolved size, so a
                // third line would go beyond it.
                const engine::Vec2 oneLine = fonts.Measure(text->font, size, "A\nA", 0, text->lineSpacing);
                EXPECT_LE(drawn.y, oneLine.y + 0.5f) << "no third line";
                EXPECT_GE(box.left, panel.left - 0.5f);
                EXPECT_LE(box.right, panel.right + 0.5f);
            }
            const Box title = BoxOf(popup.headerText->GetNode());
            // Either condition will do: the title ends to the left of the button, or it lies
            // wholly below the button's lower edge.
            EXPECT_TRUE(title.right <= close.left + 0.5f || title.top <= close.bottom + 0.5f)
                << "the title " << title.left << ".." << title.right << " runs under the close button at "
                << close.left;
            popup.Close();
            app.Advance(0.6);
        }
    }
    engine::TextMeasurer::SetCurrent(previous);
}

TEST_F(Menus, TheCoinPackOfferClosesOnATapBesideItsCloseIconAndItsRimIsAFingersSizeOnATablet) {
    PhoneCanvas();
    ShowPacks();
    PaidPackPopup& popup = *PaidPackPopup::inst();
    popup.ShowPopup(Pack("pack10"));
    app.Advance(0.6);
    // The rim is a child of the close icon and larger than it, so its parent gives the icon's own
    // box for comparison.
    const engine::Node* rim = gametest::FindBelow(popup.GetNode(), "closeHitArea");
    ASSERT_NE(rim, nullptr);
    const Box hit = BoxOf(*rim);
    const Box icon = BoxOf(*rim->Parent());
    // At 0.8, the panel's scale on a tablet, the rim is still 48 dp (126 canvas units) across.
    EXPECT_GE((hit.right - hit.left) * 0.8f, 126);
    EXPECT_GE((hit.top - hit.bottom) * 0.8f, 126);
    // Just outside the icon's lower-left corner, inside the rim.
    pointer.Tap(engine::Vec2{icon.left - 8, icon.bottom - 8});
    app.Advance(0.6);
    EXPECT_FALSE(popup.IsOpen());
}

// With 1-1 done and the progress refreshed, the first three buttons show one state each: done,
// current and locked. The refresh must come before OpenPack, which fills the buttons from the
// progress as it then is.
TEST_F(Menus, LevelButtonsShowLockedCurrentAndDoneAndOnlyOpenOnesTakeATap) {
    Progress().SaveLevelCompleted("1-1");
    Progress().RefreshAvailableLevels();
    Levels().OpenPack(Pack("pack1"));
    app.Advance(0.8);
    ASSERT_EQ(Levels().levelViews.size(), Pack("pack1").levels.size());
    LevelView* done = Levels().FindLevelView(Level("1-1"));
    LevelView* current = Levels().FindLevelView(Level("1-2"));
    LevelView* locked = Levels().FindLevelView(Level("1-3"));
    ASSERT_TRUE(done && current && locked);
    EXPECT_EQ(done->background->sprite, "level_done");
    EXPECT_EQ(current->background->sprite, "level_current");
    EXPECT_EQ(locked->background->sprite, "level_locked");
    // The button shows only the number within the pack, while its node keeps the full title, as
    // the check on 1-3 shows.
    EXPECT_EQ(current->levelTitle->text, "2");
    EXPECT_FALSE(locked->levelTitle->GetNode().ActiveSelf());
    EXPECT_EQ(locked->GetNode().Name(), "1-3");

    // Calls the handler directly, so it is the handler itself that must turn a locked level away,
    // not just the look of the button.
    locked->OpenLevel();
    app.Advance(0.5);
    EXPECT_FALSE(StartPopup().isActive());
    current->OpenLevel();
    app.Advance(0.5);
    EXPECT_TRUE(StartPopup().isActive());
    // Compares addresses: the popup points at the catalogue's own entry for the level and does not
    // hold a copy.
    EXPECT_EQ(StartPopup().llii, &Level("1-2"));
}

// A tablet's screen, whose canvas is 1080 wide and as tall as the shape makes it.
class TabletMenus : public Menus {
protected:
    // Static, because it is called to make the argument for the base constructor, before there is
    // an object.
    static engine::testing::HeadlessApp::Options Tablet() {
        engine::testing::HeadlessApp::Options o;
        o.screenWidth = 1536;
        o.screenHeight = 2048;
        return o;
    }
    // The base has already built the scene and run a frame, so the canvas is given its shape
    // afterwards: 1080 * 2048 / 1536 = 1440.
    TabletMenus() : Menus(Tablet()) { app.GetScene().Root().Rect().sizeDelta = {1080, 1440}; }
};

TEST_F(Menus, EveryVisitOfAPackShowsItsLevelsInReadingOrderFromTheTopLeft) {
    PhoneCanvas();
    VisitPackThreeTimes();
}

// Runs the same three visits on the shorter canvas, where the grid has less height to stand in.
TEST_F(TabletMenus, EveryVisitOfAPackShowsItsLevelsInTheSamePlaceOnATablet) { VisitPackThreeTimes(); }

TEST_F(Menus, AnUnfinishedGameStartsFromTheLevelMenuWithoutThePopupOrEnergy) {
    // The save is by id, L1, which belongs to the level titled 1-1. It makes the tap a resumed
    // game, so the level starts at once and no energy is taken.
    Progress().SaveUncompletedGame("L1", "[]");
    Levels().OpenPack(Pack("pack1"));
    app.Advance(0.8);
    Levels().FindLevelView(Level("1-1"))->OpenLevel();
    app.Advance(0.5);
    EXPECT_EQ(start.started, std::vector<std::string>{"1-1"});
    EXPECT_TRUE(energy.charged.empty());
    EXPECT_FALSE(StartPopup().isActive());
}

TEST_F(Menus, AFillingAfterLevelPlayPlaysTheUnlockAndOpensTheRequestedStartPopup) {
    Progress().SaveLevelCompleted("1-1");
    Progress().RefreshAvailableLevels();
    // Both requests are left before the menu opens, as after a won level. The first asks for the
    // unlock to be played on that button and the second for the start popup to follow; the menu
    // clears each one when it has been served.
    Levels().LevelInfoAnimation = &Level("1-2");
    Levels().LevelInfoStartPopup = &Level("1-2");
    Levels().OpenPack(Pack("pack1"));
    // Early enough to catch the button before its unlock. The progress already has 1-2 open, so
    // the locked look comes from the pending request alone.
    app.Advance(0.3);
    LevelView* next = Levels().FindLevelView(Level("1-2"));
    EXPECT_EQ(next->background->sprite, "level_locked"); // held locked for its unlock
    // Waits for the menu to clear the request rather than for a fixed time, and gives up after two
    // seconds.
    ASSERT_TRUE(app.RunUntil([&] { return Levels().LevelInfoAnimation == nullptr; }, 2));
    // Looked up afresh, so the checks do not rest on the view found before the unlock.
    next = Levels().FindLevelView(Level("1-2"));
    EXPECT_EQ(next->background->sprite, "level_current");
    EXPECT_TRUE(next->chainBurst->ActiveSelf());
    // Only the button of 1-2 played the unlock.
    int bursts = 0;
    // A bool adds as 0 or 1, so the sum is the number of buttons whose burst is on.
    for (LevelView* view : Levels().levelViews) bursts += view->chainBurst->ActiveSelf();
    EXPECT_EQ(bursts, 1);
    app.Advance(0.8);
    EXPECT_TRUE(StartPopup().isActive());
    EXPECT_EQ(Levels().LevelInfoStartPopup, nullptr);
}

// One way of opening the start popup and what must come of it: energy, unlimited and shortMode
// describe the opening, and charged, started and toShop the result of the confirming press.
struct StartCase {
    const char* name;
    int energy;
    bool unlimited;
    bool shortMode;           // the popup opens in its energy-short mode
    std::vector<int> charged; // taken at the confirming press
    bool started;
    bool toShop;
};

TEST_F(Menus, TheStartPopupChargesEnergyOrSendsThePlayerToTheShop) {
    const int cost = Level("1-1").ActualEnergy();
    // The count alone decides between starting and the shop, and a count equal to the cost is
    // enough. Unlimited energy only spares the charge: with one unit too few the popup still opens
    // in its short mode and leads to the shop, as the last case shows.
    const StartCase cases[] = {
        {"plenty", cost + 3, false, false, {cost}, true, false},
        {"exactly the cost", cost, false, false, {cost}, true, false},
        {"short", cost - 1, false, true, {}, false, true},
        {"unlimited", cost + 3, true, false, {}, true, false},
        {"unlimited but a low count", cost - 1, true, true, {}, false, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        energy.count = c.energy;
        energy.unlimited = c.unlimited;
        // The fakes live through all the cases, so their records are emptied each time; otherwise
        // the charge from the first case would still be there in the second.
        energy.charged.clear();
        energy.shopFrom.clear();
        start.started.clear();
        StartLevelPopup& popup = StartPopup();
        popup.ShowPopup(Level("1-1"));
        app.Advance(0.5);
        EXPECT_EQ(popup.noEnergyMode, c.shortMode);
        EXPECT_EQ(popup.frogEnergy->ActiveSelf(), c.shortMode);
        popup.StartLevel();
        // The cost is taken at the press, before the panel has gone.
        EXPECT_EQ(energy.charged, c.charged);
        // The start itself is handed over only once the panel has slid away, so nothing has been
        // recorded yet at the press.
        EXPECT_TRUE(start.started.empty());
        app.Advance(0.5);
        EXPECT_EQ(!start.started.empty(), c.started);
        EXPECT_EQ(!energy.shopFrom.empty(), c.toShop);
        // front() on an empty list is undefined, so the title is read only in the cases that lead
        // to the shop.
        if (c.toShop) {
            EXPECT_EQ(energy.shopFrom.front(), "1-1");
        }
    }
}

// The popup asks whether the level can start before it charges. If not, it leaves the energy alone
// but still makes the hand-over, so the player gets an answer to the press.
TEST_F(Menus, ALevelThatCannotStartIsNotChargedAndItsStartTellsThePlayer) {
    energy.count = 7;
    start.playable = false;
    StartLevelPopup& popup = StartPopup();
    popup.ShowPopup(Level("1-1"));
    app.Advance(0.5);
    popup.StartLevel();
    app.Advance(0.5);
    EXPECT_TRUE(energy.charged.empty());
    EXPECT_EQ(energy.count, 7);
    EXPECT_EQ(start.started, std::vector<std::string>{"1-1"}) << "the start says why it cannot";
    EXPECT_TRUE(energy.shopFrom.empty());
}

TEST_F(Menus, TheStartPopupNamesTheLevelAndATimedOneShowsItsNote) {
    StartLevelPopup& popup = StartPopup();
    // The texts are checked with no time passed, so ShowPopup has to fill them before it returns.
    popup.ShowPopup(Level("1-12"));
    EXPECT_NE(popup.levelText->text.find("12"), std::string::npos);
    // The cost is shown as a deduction: a level that costs 5 reads -5.
    std::string cost = "-";
    cost += std::to_string(Level("1-12").ActualEnergy());
    EXPECT_EQ(popup.energyNoTimeText->text, cost);
    // Level 1-12 has no time limit, so the note stays hidden and the frog for untimed levels is
    // on.
    EXPECT_FALSE(popup.limitedTimeText->GetNode().ActiveSelf());
    EXPECT_TRUE(popup.frogNoTime->ActiveSelf());
    popup.Back();
    app.Advance(0.5);
}

// The levels are opened directly, without passing through the packs, and the back key must still
// lead to the packs first and only then to the main menu. Each step is given 0.8 seconds for its
// slide, so that the view left behind is inactive when it is checked.
TEST_F(Menus, BackGoesFromLevelsToPacksToTheMainMenu) {
    Levels().OpenPack(Pack("pack1"));
    app.Advance(0.8);
    EXPECT_TRUE(Levels().isActive());
    ViewManager::inst()->PerformBack();
    app.Advance(0.8);
    EXPECT_TRUE(Packs().isActive());
    EXPECT_FALSE(Levels().isActive());
    ViewManager::inst()->PerformBack();
    app.Advance(0.8);
    EXPECT_TRUE(MainMenu::inst()->isActive());
}

} // namespace
