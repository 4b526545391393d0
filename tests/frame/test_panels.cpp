// The back key and the menu's panels (exit question, settings, privacy), and
// the policy notice and consent panel that let the ads start.
#include "FrameTest.h"

#include <filesystem>

namespace pizza::test {
namespace {

class Panels : public FrameTest {
protected:
    bool exitShown() const { return find("ExitPopup") != nullptr; }
};

enum class Before { Nothing, SettingsOpen, PolicyOpen, PlayPressed, NoticeShown, ConsentShown, PrivacyShown };

struct BackCase {
    const char* name;
    Before before;
    bool opensExitQuestion;
};

class BackKey : public Panels, public testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, OpensTheExitQuestionOnlyWhenNothingElseIsUp) {
    const BackCase& c = GetParam();
    bool firstRun = c.before == Before::NoticeShown || c.before == Before::ConsentShown || c.before == Before::PrivacyShown;
    if (!firstRun) startAsReturningPlayer();
    openMenu();
    switch (c.before) {
        case Before::SettingsOpen: tapUi("SettingsButton"); break;
        case Before::PolicyOpen: tapUi("PrivacyButton"); break;
        case Before::PlayPressed: tapUi("PlayButton"); break;
        case Before::ConsentShown: tapUi("PolicyButton"); break;
        case Before::PrivacyShown: tapUi("PolicyButton"); tapUi("PrivacyInfoButton"); break;
        default: break;
    }
    back();
    EXPECT_EQ(exitShown(), c.opensExitQuestion);
    // Closing what was open gives the back key back.
    switch (c.before) {
        case Before::SettingsOpen: tapUi("CloseButton"); break;
        case Before::PolicyOpen: tapUi("OkButton"); break;
        case Before::NoticeShown: tapUi("PolicyButton"); tapUi("AcceptButton"); break;
        case Before::ConsentShown: tapUi("AcceptButton"); break;
        case Before::PrivacyShown: tapUi("PrivacyOkButton"); tapUi("DeclineButton"); break;
        default: return;
    }
    back();
    EXPECT_TRUE(exitShown());
}

INSTANTIATE_TEST_SUITE_P(Menu, BackKey,
                         testing::Values(BackCase{"NothingOpen", Before::Nothing, true},
                                         BackCase{"SettingsOpen", Before::SettingsOpen, false},
                                         BackCase{"PolicyOpen", Before::PolicyOpen, false},
                                         BackCase{"AfterPlay", Before::PlayPressed, false},
                                         BackCase{"NoticeShown", Before::NoticeShown, false},
                                         BackCase{"ConsentShown", Before::ConsentShown, false},
                                         BackCase{"PrivacyShown", Before::PrivacyShown, false}),
                         [](const testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

TEST_F(Panels, ExitQuestionNoHidesItYesQuits) {
    startAsReturningPlayer();
    openMenu();
    back();
    ASSERT_TRUE(exitShown());
    EXPECT_TRUE(_1MainMenu::isAllowedToTap) << "showing the question does not take the back key";
    back();
    EXPECT_TRUE(exitShown());
    tapUi("NoButton");
    EXPECT_FALSE(exitShown());
    EXPECT_FALSE(engine().quitRequested());
    back();
    tapUi("YesButton");
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(Panels, PrivacyPopupLinkOpensTheShippedNotice) {
    startAsReturningPlayer();
    openMenu();
    tapUi("PrivacyButton");
    ASSERT_NE(find("PolicyPopup"), nullptr);
    tapUi("LinkButton");
    ASSERT_EQ(platform().openedUrls().size(), 1u);
    const std::string& url = platform().openedUrls()[0];
    ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_TRUE(std::filesystem::exists(url.substr(7))) << url;
    EXPECT_NE(url.find("privacy-policy.html"), std::string::npos);
    tapUi("OkButton");
    EXPECT_EQ(find("PolicyPopup"), nullptr);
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
    testing::Values(Stored{"FirstRun", -1, -1, true, true, false},
                    Stored{"NoticeSeen", 100, -1, false, true, true},
                    Stored{"ChoiceOnly", -1, 0, true, false, true},
                    Stored{"Declined", 100, 0, false, false, true},
                    Stored{"Accepted", 100, 1, false, false, true}),
    [](const testing::TestParamInfo<Stored>& i) { return std::string(i.param.name); });

TEST_F(Panels, FirstRunNoticeThenConsent) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        settings().deleteKey("PolicyOff");
        settings().deleteKey("ConsentSet");
        restartProgram();
        openMenu();
        EXPECT_FALSE(_1MainMenu::isAllowedToTap);
        tapUi("PolicyButton");
        EXPECT_EQ(stored("PolicyOff"), 100);
        EXPECT_EQ(find("PolicyNotice"), nullptr);
        EXPECT_TRUE(_1MainMenu::isAllowedToTap);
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
        settings().deleteKey("PolicyOff");
        settings().deleteKey("ConsentSet");
        restartProgram();
        openMenu();
        tapUi("PolicyButton");
        run(1.5f);
        ASSERT_TRUE(ads()->initialized);
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(false));
        tapUi(accept ? "AcceptButton" : "DeclineButton");
        EXPECT_EQ(sdk().mediationConsent(), std::optional<bool>(accept));
        EXPECT_EQ(ads()->CreateAdRequest().extras.count("npa") == 0, accept);
    }
}

}  // namespace
}  // namespace pizza::test
