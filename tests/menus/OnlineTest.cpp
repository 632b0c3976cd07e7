/*
 * Runs the online score code against a small HTTP server on the same machine and checks what goes
 * out over the wire. The fixture swaps message boxes and link opening for hooks that collect their
 * texts, and fixes the player, country, score and key so that records are predictable. A typical
 * test queues the server's answers, points ScoreServer at it, calls SubmitScoreOnline and then
 * compares the recorded requests and messages. The link tests need no server and read the
 * collected addresses instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Harness.h"
#include "Http.h"
#include "LocalHttpServer.h"
#include "MenuStates.h"
#include "Online.h"
#include "ScoreStore.h"
#include "SettingsCode.h"
#include "Shell.h"
#include "Unit1.h"

namespace {

// Lives at namespace scope because the hook that fills it captures nothing; SetUp empties it
// before each test.
std::vector<std::string> g_opened;

struct Online : ::testing::Test {
    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;
    // The settings are one shared object that tests change in place, so this copy lets TearDown
    // put them back.
    TOnlineSettings saved;

    void SetUp() override {
        saved = OnlineSettings();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        // Short limits bound the wait when a server does not answer; tests with a stalling server
        // lower the total further.
        form->IdHTTP1->ConnectTimeoutMs = 2000;
        form->IdHTTP1->TotalTimeoutMs = 3000;
        // The hook holds a pointer to this fixture, so TearDown must remove it before the fixture
        // is destroyed.
        SetMessageBoxHook([this](const std::string& Text, const std::string&) { messages.push_back(Text); });
        g_opened.clear();
        SetShellOpenHook([](const std::string& Url) { g_opened.push_back(Url); });
        OnlineSettings().ScoreKey = 'K';
        PlayerName = "Ann";
        PlayerCountry = "Ruritania";
        SetScore(1250);
    }
    void TearDown() override {
        OnlineSettings() = saved;
        SetShellOpenHook(nullptr);
        SetMessageBoxHook(nullptr);
        // Cleared before the form is destroyed, so the global does not point to a dead object.
        Form1 = nullptr;
        form.reset();
        PlayerName = PlayerCountry = "";
        SetScore(0);
        HighScoreView = 0;
    }
    // The query of a request line "GET /path?query HTTP/1.1".
    static std::string target(const std::string& Request) {
        // For "GET /a?b HTTP/1.1" the first space is at 3, so a is 4; the next space is at 8, and
        // four characters, "/a?b", are returned.
        const std::size_t a = Request.find(' ') + 1;
        return Request.substr(a, Request.find(' ', a) - a);
    }
};

const char* const kFailure = "Can't connect to server!";

}  // namespace

TEST_F(Online, VersionCheckThenRecordWithTheCookie) {
    // One answer for each expected request, in order. The first carries P5 as its fifth field and
    // sets a cookie, and both must turn up in the second request.
    LocalHttpServer server({{200, "OK|1.0|x|y|P5|tail", "Set-Cookie: sid=abc123; Path=/\r\n"}, {200, "thanks"}});
    OnlineSettings().ScoreServer = server.Base();
    SubmitScoreOnline();
    const std::vector<std::string>& r = server.Requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(target(r[0]), "/cgi/version.pl?version&prg=Tallowick");
    EXPECT_NE(r[0].find("Accept: text/html, */*"), std::string::npos);
    const std::string prefix = "/cgi/version.pl?hs&prg=Tallowick&inf=";
    const std::string submitted = target(r[1]);
    ASSERT_EQ(submitted.compare(0, prefix.size(), prefix), 0) << submitted;
    EXPECT_EQ(DecodeText(submitted.substr(prefix.size())), "type=0|name=Ann|score=1250|key=K|p=P5|add=Ruritania|z=0");
    EXPECT_NE(r[1].find("Cookie: sid=abc123"), std::string::npos) << r[1];
}

// The fifth field counts only when another "|" closes it: "OK|1|2|3|4" gives nothing, while
// "OK|1|2|3|4|5" gives "4".
TEST(OnlineRecord, FifthFieldOfTheAnswer) {
    const struct {
        const char *answer, *p;
    } cases[] = {
        {"OK|1|2|3|4|5", "4"}, {"OK|1|2|3|4", ""}, {"OK|1|2|3", ""},   {"OK", ""},
        {"OK||||", ""},        {"OK|a|b|c||e", ""},  {"OKAY|a|b|c|d|", "d"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnswerField(c.answer), c.p) << c.answer;
}

// EncodeText returns a text unchanged only when its length is a multiple of 5, so the record ends
// in as many zeros as it takes to get there: here 47 + 3 = 50.
TEST_F(Online, RecordIsFilledWithZeros) {
    PlayerName = "TenLetters";
    PlayerCountry = "";
    SetScore(0);
    const std::string r = ScoreRecord("");
    EXPECT_EQ(r, "type=0|name=TenLetters|score=0|key=K|p=|add=|z=000");  // 47 characters and three "0"
    EXPECT_EQ(DecodeText(EncodeText(r)), r);
}

// Typed names and countries cannot add fields: the record loses their
// separators, everything else of them stays.
TEST_F(Online, TypedValuesCannotAddFields) {
    const struct {
        const char *name, *country, *record;
    } cases[] = {
        {"x|score=99999999", "C|name=Mallory", "type=0|name=xscore99999999|score=1250|key=K|p=|add=CnameMallory|z=0000"},
        {"|=|", "=", "type=0|name=|score=1250|key=K|p=|add=|z="},
        {"Ann B. <%&?>", "Terra 2", "type=0|name=Ann B. <%&?>|score=1250|key=K|p=|add=Terra 2|z=0"},
    };
    for (const auto& c : cases) {
        PlayerName = c.name;
        PlayerCountry = c.country;
        const std::string r = ScoreRecord("");
        EXPECT_EQ(r, c.record) << c.name;
        // One separator follows each of type, name, score, key, p and add; a seventh would mean
        // that a typed value had opened a field of its own.
        EXPECT_EQ(std::count(r.begin(), r.end(), '|'), 6) << c.name;
        EXPECT_EQ(PlayerName, c.name);  // the player's own name stays as typed
    }
}

// Whatever goes wrong with the version check: the message, and nothing is sent.
TEST_F(Online, FailedVersionCheck) {
    const struct {
        const char* what;
        LocalHttpServer::Answer answer;
        std::size_t maxBody;
    } cases[] = {
        {"wrong answer", {200, "NO|1|2|3|4|5"}, 65536},
        {"empty answer", {200, ""}, 65536},
        {"lower-case ok", {200, "ok"}, 65536},
        {"error status", {500, "OK|1|2|3|4|5"}, 65536},
        {"wrong answer over the cap", {200, "NO" + std::string(100, '|')}, 64},
        {"stalled server", {200, "", "", true}, 65536},
    };
    for (const auto& c : cases) {
        messages.clear();
        form->IdHTTP1->MaxBody = c.maxBody;
        // The stalled case can end only by timeout, so it gets 300 ms instead of holding up the
        // run for three seconds.
        form->IdHTTP1->TotalTimeoutMs = c.answer.Stall ? 300 : 3000;
        LocalHttpServer server({c.answer});
        OnlineSettings().ScoreServer = server.Base();
        SubmitScoreOnline();
        // Exactly one request means the check was made and no record followed it.
        EXPECT_EQ(server.Requests().size(), 1u) << c.what;
        EXPECT_EQ(messages, std::vector<std::string>{kFailure}) << c.what;
    }
}

// Only the first characters of the answer matter: one over the cap is judged on what was read.
TEST_F(Online, AnAnswerOverTheCapIsJudgedOnItsStart) {
    ASSERT_EQ(form->IdHTTP1->MaxBody, 64u * 1024u);
    // P5 sits within the first few characters, far ahead of the cut at 64 KB, so it must still
    // reach the record.
    LocalHttpServer server({{200, "OK|1|2|3|P5|" + std::string(100 * 1024, 'x')}, {200, "thanks"}});
    OnlineSettings().ScoreServer = server.Base();
    SubmitScoreOnline();
    const std::vector<std::string>& r = server.Requests();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(r.size(), 2u);
    const std::string inf = target(r[1]).substr(target(r[1]).find("inf=") + 4);
    EXPECT_NE(DecodeText(inf).find("|p=P5|add="), std::string::npos);
    std::string body;
    LocalHttpServer big({{200, std::string(70000, 'y')}});
    // Get reports success for a body over the cap and hands back its first 65536 of 70000
    // characters.
    EXPECT_TRUE(form->IdHTTP1->Get(big.Base() + "/", body));
    EXPECT_EQ(body, std::string(64 * 1024, 'y'));
}

TEST_F(Online, RefusedConnection) {
    OnlineSettings().ScoreServer = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort());
    SubmitScoreOnline();
    EXPECT_EQ(messages, std::vector<std::string>{kFailure});
}

// Any "OK" start passes; a failed submission says nothing.
TEST_F(Online, SubmissionFailuresAreSilent) {
    form->IdHTTP1->TotalTimeoutMs = 300;
    // The first round refuses the record with a 404, the second lets it run into the 300 ms
    // timeout; neither may show a message.
    for (bool stall : {false, true}) {
        LocalHttpServer server({{200, "OKAY"}, {404, "", "", stall}});
        OnlineSettings().ScoreServer = server.Base();
        SubmitScoreOnline();
        const std::vector<std::string>& r = server.Requests();
        ASSERT_EQ(r.size(), 2u) << stall;
        const std::string inf = target(r[1]).substr(target(r[1]).find("inf=") + 4);
        // "OKAY" has no fifth field, so p goes out empty.
        EXPECT_NE(DecodeText(inf).find("|p=|add="), std::string::npos) << stall;
        EXPECT_TRUE(messages.empty()) << stall;
    }
}

TEST_F(Online, WebLinks) {
    OnlineSettings().ScoreServer = "https://scores.test";
    OnlineSettings().WebSite = "http://site.test";
    OnlineSettings().WebSiteHost = "site.test";
    // Views 0 to 2 each open their own list; view 3 opens nothing, so four clicks leave three
    // addresses.
    for (uint8_t view : {0, 1, 2, 3}) {
        HighScoreView = view;
        HighScoreViewClick(nullptr);
    }
    SubscribeClick(nullptr);
    TellAFriendClick(nullptr);
    EXPECT_EQ(g_opened, (std::vector<std::string>{
                            "https://scores.test/cgi/version.pl?prg=Tallowick&show&type=0",
                            "https://scores.test/cgi/version.pl?prg=Tallowick&show&type=1",
                            "https://scores.test/cgi/version.pl?prg=Tallowick&show&type=2",
                            "http://site.test/subscribe/index.html",
                            "mailto:<>?subject= The Best Free Games   Try it now!&body=Hello, take a look at the "
                            "real free games: site.test",
                        }));
}

// LogoClick finds "website.url" through the current directory, so the test moves into an empty one
// and moves back at the end.
TEST_F(Online, LogoOpensTheLinkFileWhenPresent) {
    TempDir dir;
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    LogoClick(nullptr);
    EXPECT_TRUE(g_opened.empty());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // next click reads it.
    std::ofstream(dir.File("website.url")) << "[InternetShortcut]\r\nURL=http://site.test/\r\n";
    LogoClick(nullptr);
    EXPECT_EQ(g_opened, std::vector<std::string>{"http://site.test/"});
    ASSERT_EQ(chdir(old.c_str()), 0);
}
