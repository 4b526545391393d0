// The back key and the menu's panels (exit question, settings, privacy), and
// the policy notice and consent panel that let the ads start.
#include "FrameTest.h"
#include "Shared.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/NotYetKnock.h"
#include "frame/PrivacyNotice.h"
#include "frame/RateUsPanel.h"
#include "ui/UiLayout.h"

namespace pizza::test {
namespace {

enum class Before { Nothing, SettingsOpen, PolicyOpen, NoticeRead, ExitAsked, PlayPressed, NoticeShown, ConsentShown, PrivacyShown };

class Panels : public FrameTest {
protected:
    // The menu, open with what the player did first (the notice and the
    // consent question come only in a first run).
    void openMenuWith(Before before) {
        bool firstRun = before == Before::NoticeShown || before == Before::ConsentShown || before == Before::PrivacyShown;
        if (!firstRun) {
            startAsReturningPlayer();
            openMenu();
        } else {
            firstRunMenu();
        }
        switch (before) {
            case Before::SettingsOpen: tapUi("SettingsButton"); break;
            case Before::PolicyOpen: tapUi("PrivacyButton"); break;
            case Before::NoticeRead: tapUi("PrivacyButton"); tapUi("PolicyPopup/Panel/LinkButton"); break;
            case Before::ExitAsked: back(); break;
            case Before::PlayPressed: tapUi("PlayButton"); break;
            case Before::ConsentShown: tapUi("PolicyButton"); break;
            case Before::PrivacyShown: tapUi("PolicyButton"); tapUi("PrivacyInfoButton"); break;
            default: break;
        }
    }
    bool exitShown() const { return find("ExitPopup") != nullptr; }
    // A first run again: no notice seen, no choice stored; the program started
    // anew and its menu open.
    void firstRunMenu() {
        settings().deleteKey("PolicyOff");
        settings().deleteKey("ConsentSet");
        restartProgram();
        openMenu();
    }
};

struct BackCase {
    const char* name;
    Before before;
    std::vector<const char*> closes;  // what each back key closes, top first
    bool thenAsks;                    // the next back key asks whether to leave
    const char* stays = nullptr;      // a panel the back key never closes
};

class BackKey : public Panels, public testing::WithParamInterface<BackCase> {};

// The back key closes the dialog on top first, then asks whether to leave; it
// leaves the notice and the consent question to their own buttons (the privacy
// text opened from the question closes with it, back to the question).
TEST_P(BackKey, ClosesTheTopDialogFirstThenAsks) {
    const BackCase& c = GetParam();
    openMenuWith(c.before);
    for (const char* top : c.closes) {
        SCOPED_TRACE(top);
        ASSERT_NE(find(top), nullptr);
        back();
        EXPECT_EQ(find(top), nullptr);
        if (std::string(top) != "ExitPopup") {
            EXPECT_FALSE(exitShown());
        }
    }
    back();
    EXPECT_EQ(exitShown(), c.thenAsks);
    if (c.stays) {
        EXPECT_NE(find(c.stays), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, BackKey,
                         testing::Values(BackCase{"NothingOpen", Before::Nothing, {}, true},
                                         BackCase{"SettingsOpen", Before::SettingsOpen, {"SettingPanel"}, true},
                                         BackCase{"PolicyOpen", Before::PolicyOpen, {"PolicyPopup"}, true},
                                         BackCase{"NoticeRead", Before::NoticeRead, {"NoticePanel", "PolicyPopup"}, true},
                                         BackCase{"ExitAsked", Before::ExitAsked, {"ExitPopup"}, true},
                                         BackCase{"AfterPlay", Before::PlayPressed, {}, false},
                                         BackCase{"NoticeShown", Before::NoticeShown, {}, false, "PolicyNotice"},
                                         BackCase{"ConsentShown", Before::ConsentShown, {}, false, "ConsentPanel"},
                                         BackCase{"PrivacyShown", Before::PrivacyShown, {"PrivacyPanel"}, false, "ConsentPanel"}),
                         [](const testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

// While a panel is up the screen around it is dimmed and cannot act: a press
// there (on a button in view beside the panel) shakes the panel with the soft
// "not yet", and nothing under the dim is pressed.
TEST_F(Panels, APressOnTheDimmedScreenAroundAPanelKnocksAndPressesNothing) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* panel;  // the panel on top
        const char* under;  // a button under the dim, beside the panel
    };
    const Case cases[] = {
        {"settings", [&] { openMenuWith(Before::SettingsOpen); }, "SettingPanel", "SettingsButton"},
        {"privacy", [&] { openMenuWith(Before::PolicyOpen); }, "PolicyPopup", "SettingsButton"},
        {"privacy notice", [&] { openMenuWith(Before::NoticeRead); }, "NoticePanel", "SettingsButton"},
        {"exit question", [&] { openMenuWith(Before::ExitAsked); }, "ExitPopup", "SettingsButton"},
        {"ads notice", [&] { openMenuWith(Before::NoticeShown); }, "PolicyNotice", "SettingsButton"},
        {"consent question", [&] { openMenuWith(Before::ConsentShown); }, "ConsentPanel", "SettingsButton"},
        {"consent's privacy text", [&] { openMenuWith(Before::PrivacyShown); }, "PrivacyPanel", "SettingsButton"},
        {"rate popup over the toppings",
         [&] {
             startAsReturningPlayer();
             load("5.Topping");
             run(1);
             engine().scenes().loader().copyInPlace(*engine().assets().objectTemplate(RateUsPanel::kTemplate));
             step();
         },
         "RatePopup", "SelectionButton7"},
    };
    auto shownPanels = [&] {
        std::string s;
        for (const char* p : {"SettingPanel", "PolicyPopup", "NoticePanel", "ExitPopup", "PolicyNotice", "ConsentPanel", "PrivacyPanel",
                              "RatePopup"})
            if (find(p)) s += std::string(p) + " ";
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_NE(find(c.panel), nullptr);
        auto* knock = get<PanelKnock>(std::string(c.panel) + "/Dim");
        ASSERT_NE(knock, nullptr);
        eng::UiRect under;
        ASSERT_TRUE(engine().uiLayout().rectOf(*find(c.under), platform().width(), platform().height(), under));
        std::string before = shownPanels(), scene = currentScene();
        size_t knocks = timesPlayed("not_yet"), clicks = timesPlayed("buttonClick");

        tap({under.box.x + under.box.w / 2, under.box.y + under.box.h / 2});
        EXPECT_EQ(timesPlayed("not_yet"), knocks + 1);
        EXPECT_EQ(timesPlayed("buttonClick"), clicks) << "nothing under the dim was pressed";
        EXPECT_TRUE(knock->shaking());
        run(0.1f);
        EXPECT_NE(find(std::string(c.panel) + "/Panel")->transform.localEulerAngles.z, 0.f) << "the panel shakes";
        run(PanelKnock::kShakeTime);
        EXPECT_FLOAT_EQ(find(std::string(c.panel) + "/Panel")->transform.localEulerAngles.z, 0.f) << "and settles upright";
        EXPECT_EQ(shownPanels(), before);
        EXPECT_EQ(currentScene(), scene);
    }
}

TEST_F(Panels, ExitQuestionNoHidesItYesQuits) {
    startAsReturningPlayer();
    openMenu();
    back();
    ASSERT_TRUE(exitShown());
    EXPECT_TRUE(runState().menu.isAllowedToTap) << "showing the question does not take the back key";
    tapUi("NoButton");
    EXPECT_FALSE(exitShown());
    EXPECT_FALSE(engine().quitRequested());
    back();
    tapUi("YesButton");
    EXPECT_TRUE(engine().quitRequested());
}

// "Read more" shows the shipped notice's own words in the game, a page at a
// time; the link is the extra.
TEST_F(Panels, ReadMoreShowsTheShippedNoticeInTheGame) {
    startAsReturningPlayer();
    openMenu();
    tapUi("PrivacyButton");
    ASSERT_NE(find("PolicyPopup"), nullptr);
    tapUi("PolicyPopup/Panel/LinkButton");
    ASSERT_NE(find("NoticePanel"), nullptr);
    EXPECT_TRUE(platform().openedUrls().empty()) << "no browser is needed to read it";
    auto* reader = get<PrivacyNotice>("NoticePanel");
    std::string read = get<eng::Text>("NoticePanel/Panel/Body")->text;
    for (size_t page = 1; page < reader->pages().size(); ++page) {
        ASSERT_NE(find("NoticePanel/Panel/NoticeMore"), nullptr) << page;
        tapUi("NoticePanel/Panel/NoticeMore");
        read += "\n" + get<eng::Text>("NoticePanel/Panel/Body")->text;
    }
    EXPECT_EQ(find("NoticePanel/Panel/NoticeMore"), nullptr) << "no more after the last page";
    for (const char* words : {"single-player game", "advertising ID", "Children", "store page"})
        EXPECT_NE(read.find(words), std::string::npos) << words;
    EXPECT_EQ(read.find('<'), std::string::npos) << "no markup";
    EXPECT_EQ(read.find("font-family"), std::string::npos) << "no style sheet";

    tapUi("NoticePanel/Panel/NoticeLink");
    ASSERT_EQ(platform().openedUrls().size(), 1u);
    const std::string& url = platform().openedUrls()[0];
    ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_TRUE(std::filesystem::exists(url.substr(7))) << url;
    EXPECT_NE(url.find("privacy-policy.html"), std::string::npos);
    tapUi("NoticePanel/Panel/NoticeOk");
    EXPECT_EQ(find("NoticePanel"), nullptr);
    EXPECT_NE(find("PolicyPopup"), nullptr);
}

TEST(NoticeWords, ParagraphsOfAPage) {
    auto p = PrivacyNotice::paragraphs(
        "<html><head><title>T</title><style>p{x:1}</style></head><body><h1>Notice &amp; more</h1>"
        "<p>One\n   line.</p><ul><li>A</li><li>B &mdash; c</li></ul><p>Cut <b>short</b><p>end <i");
    EXPECT_EQ(p, (std::vector<std::string>{"Notice & more", "One line.", "A", "B \u2014 c", "Cut short", "end"}));
}

// What the menu shows and does at its start for each stored state.
struct Stored {
    const char* name;
    int policyOff, consentSet;  // -1: absent
    bool noticeShown, consentShown, adsStart;
};

class StoredChoices : public Panels, public testing::WithParamInterface<Stored> {};

TEST_P(StoredChoices, DecideThePanelsAndTheAdsAtStart) {
    const Stored& c = GetParam();
    if (c.policyOff >= 0) settings().setInt("PolicyOff", c.policyOff);
    if (c.consentSet >= 0) settings().setInt("ConsentSet", c.consentSet);
    restartProgram();
    load("1.MainMenu");
    EXPECT_EQ(find("PolicyNotice") != nullptr, c.noticeShown);
    EXPECT_EQ(find("ConsentPanel") != nullptr, c.consentShown);
    EXPECT_EQ(sdk().initializeCalls() > 0, c.adsStart);
    EXPECT_EQ(stored("ConsentSet"), c.consentSet) << "the notice never writes the consent";
    run(0.5f);
    EXPECT_EQ(ads()->initialized, c.adsStart);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, StoredChoices,
    testing::Values(Stored{"FirstRun", -1, -1, true, false, false},  // the question waits for the notice
                    Stored{"NoticeSeen", 100, -1, false, true, true},
                    Stored{"ChoiceOnly", -1, 0, true, false, true},
                    Stored{"Declined", 100, 0, false, false, true},
                    Stored{"Accepted", 100, 1, false, false, true}),
    [](const testing::TestParamInfo<Stored>& i) { return std::string(i.param.name); });

TEST_F(Panels, FirstRunNoticeThenConsent) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        firstRunMenu();
        EXPECT_FALSE(runState().menu.isAllowedToTap);
        EXPECT_EQ(find("ConsentPanel"), nullptr) << "one panel at a time: the notice first";
        tapUi("PolicyButton");
        EXPECT_EQ(stored("PolicyOff"), 100);
        EXPECT_EQ(find("PolicyNotice"), nullptr);
        EXPECT_TRUE(runState().menu.isAllowedToTap);
        EXPECT_EQ(sdk().initializeCalls(), 1);
        // A second tap in the same scene does nothing.
        findAny("PolicyNotice")->setActive(true);
        tapUi("PolicyButton");
        EXPECT_NE(find("PolicyNotice"), nullptr);
        EXPECT_EQ(sdk().initializeCalls(), 1);
        findAny("PolicyNotice")->setActive(false);

        ASSERT_NE(find("ConsentPanel"), nullptr);
        tapUi("PrivacyInfoButton");
        EXPECT_NE(find("PrivacyPanel"), nullptr);
        tapUi("PrivacyOkButton");
        EXPECT_EQ(find("PrivacyPanel"), nullptr);
        tapUi(accept ? "AcceptButton" : "DeclineButton");
        EXPECT_EQ(stored("ConsentSet"), accept ? 1 : 0);
        EXPECT_EQ(find("ConsentPanel"), nullptr);
        run(0.5f);
        EXPECT_TRUE(ads()->initialized) << "a decline still starts the ads";
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(accept));

        // The next run keeps the choice: nothing asks again, the ads start at once.
        restartProgram();
        openMenu();
        EXPECT_EQ(find("PolicyNotice"), nullptr);
        EXPECT_EQ(find("ConsentPanel"), nullptr);
        EXPECT_GE(sdk().initializeCalls(), 1);
        run(0.5f);
        EXPECT_EQ(stored("ConsentSet"), accept ? 1 : 0) << "a player who declined stays declined";
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(accept));
    }
}

// The ads started with the notice; the choice comes later and still reaches
// the running SDK at once, agreeing with the requests that follow.
TEST_F(Panels, ALateChoiceReachesTheRunningAds) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        firstRunMenu();
        tapUi("PolicyButton");
        run(1.5f);
        ASSERT_TRUE(ads()->initialized);
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(false));
        tapUi(accept ? "AcceptButton" : "DeclineButton");
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(accept));
        EXPECT_EQ(ads()->createAdRequest().extras.count("npa") == 0, accept);
    }
}

// A player changes the ads choice from the privacy popup: the question comes
// back alone, the new answer is stored and reaches the SDK at once.
TEST_F(Panels, TheAdsChoiceChangesFromThePrivacyPopup) {
    for (int before : {1, 0}) {
        SCOPED_TRACE(before);
        startAsReturningPlayer(before);
        openMenu();
        run(1);
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(before == 1));
        tapUi("PrivacyButton");
        tapUi("PolicyPopup/Panel/ChangeChoiceButton");
        EXPECT_EQ(find("PolicyPopup"), nullptr) << "one dialog at a time";
        ASSERT_NE(find("ConsentPanel"), nullptr);
        back();
        ASSERT_NE(find("ConsentPanel"), nullptr) << "answered by its buttons only";
        tapUi(before == 1 ? "DeclineButton" : "AcceptButton");
        EXPECT_EQ(find("ConsentPanel"), nullptr);
        EXPECT_EQ(stored("ConsentSet"), before == 1 ? 0 : 1);
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(before == 0));
        EXPECT_EQ(ads()->createAdRequest().extras.count("npa") == 0, before == 0);
        back();
        EXPECT_TRUE(exitShown()) << "the back key is the menu's again";
        restartProgram();
        openMenu();
        EXPECT_EQ(find("ConsentPanel"), nullptr);
        EXPECT_EQ(stored("ConsentSet"), before == 1 ? 0 : 1);
    }
}

// The banner is never tappable above a dimmed panel: hidden while any dialog is up.
TEST_F(Panels, TheBannerHidesWhileADialogIsUp) {
    startAsReturningPlayer();
    openMenu();
    ASSERT_TRUE(runUntil([&] { return sdk().bannerShowing(); }, 5));
    struct Dialog {
        const char* open;
        const char* close;
    };
    const Dialog dialogs[] = {{"SettingsButton", "SettingPanel/Panel/CloseButton"},
                              {"PrivacyButton", "PolicyPopup/Panel/OkButton"},
                              {nullptr, "ExitPopup/Panel/NoButton"}};
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.close);
        d.open ? tapUi(d.open) : back();
        step();
        EXPECT_FALSE(sdk().bannerShowing());
        tapUi(d.close);
        step();
        EXPECT_TRUE(sdk().bannerShowing());
    }
}

// In a stage the back key does what the home button does, once.
TEST_F(Panels, TheBackKeyInAStageGoesHome) {
    for (const std::string& name : engine().scenes().buildList()) {
        if (name == "1.MainMenu" || name == "LoadingScene") continue;
        if (!std::filesystem::exists(assetDir() + "/scenes/" + name + ".json")) continue;
        SCOPED_TRACE(name);
        load(name);
        run(1);
        back();
        // It asks first where a pizza would be lost (LeaveQuestionTest); Yes goes on home.
        bool asked = find("LeaveQuestion/Panel") != nullptr;
        if (asked) tapUi("LeaveQuestion/Panel/YesButton");
        back();
        EXPECT_TRUE(runUntil([&] { return lastLoaded() == "1.MainMenu"; }, 1.3f));
        EXPECT_EQ(timesPlayed("buttonClick"), asked ? 2 : 1) << "one way home, whatever the presses";
        engine().audio().clearHistory();  // counted per stage
    }
}

// Over a stage the rate popup is the top dialog: the back key closes it
// ("Later") before it goes home.
TEST_F(Panels, TheBackKeyClosesTheRatePopupBeforeGoingHome) {
    if (!std::filesystem::exists(assetDir() + "/scenes/5.Topping.json")) GTEST_SKIP() << "no topping stage";
    load("5.Topping");
    run(1);
    engine().scenes().loader().copyInPlace(*engine().assets().objectTemplate(RateUsPanel::kTemplate));
    step();
    ASSERT_NE(find("RatePopup"), nullptr);
    back();
    step();
    EXPECT_EQ(find("RatePopup"), nullptr);
    run(1.3f);
    EXPECT_NE(lastLoaded(), "1.MainMenu");
    back();
    ASSERT_NE(find("LeaveQuestion/Panel"), nullptr) << "then the stage asks";
    tapUi("LeaveQuestion/Panel/YesButton");
    EXPECT_TRUE(runUntil([&] { return lastLoaded() == "1.MainMenu"; }, 1.3f));
}

}  // namespace
}  // namespace pizza::test
