/*
 * Builds the web addresses the game uses and sends a score in two requests. SubmitScoreOnline
 * fetches the version check, takes one field of its answer into the score record, then encodes the
 * record and sends it inside a second address. Hosts and key come from one settings object, filled
 * from the build values on first use; it is handed out by reference, so a change to it shows in
 * the next address built.
 */
#include "Online.h"

#include "Application.h"
#include "Http.h"
#include "ScoreStore.h"
#include "SettingsCode.h"
#include "Shell.h"
#include "Unit1.h"

// TALLOWICK_SCORE_SCHEME, _HOST, TALLOWICK_SITE_SCHEME, _HOST and TALLOWICK_SCORE_KEY
// come from the build (CMake cache variables).
#if !defined(TALLOWICK_SCORE_SCHEME) || !defined(TALLOWICK_SCORE_HOST) || !defined(TALLOWICK_SITE_SCHEME) || \
    !defined(TALLOWICK_SITE_HOST) || !defined(TALLOWICK_SCORE_KEY)
#error "the online settings are passed by the build"
#endif

namespace {

const char* const kScorePath = "/cgi/version.pl";
const char* const kProgram = "Tallowick";

TOnlineSettings buildSettings() {
    TOnlineSettings s;
    s.ScoreServer = std::string(TALLOWICK_SCORE_SCHEME) + "://" + TALLOWICK_SCORE_HOST;
    s.WebSite = std::string(TALLOWICK_SITE_SCHEME) + "://" + TALLOWICK_SITE_HOST;
    s.WebSiteHost = TALLOWICK_SITE_HOST;
    // Takes only the first character, so the build must pass the key as a string, not as a bare
    // character.
    s.ScoreKey = TALLOWICK_SCORE_KEY[0];
    return s;
}

std::string scoreUrl(const std::string& Query) {
    return OnlineSettings().ScoreServer + kScorePath + "?" + Query;
}

}  // namespace

TOnlineSettings& OnlineSettings() {
    static TOnlineSettings s = buildSettings();
    return s;
}

std::string VersionCheckUrl() { return scoreUrl(std::string("version&prg=") + kProgram); }

std::string SubmissionUrl(const std::string& EncodedRecord) {
    return scoreUrl(std::string("hs&prg=") + kProgram + "&inf=" + EncodedRecord);
}

std::string OnlineTableUrl(int View) {
    // The empty result is what makes OpenOnlineTable open nothing for an unknown tab.
    if (View < 0 || View > 2) return "";
    return scoreUrl(std::string("prg=") + kProgram + "&show&type=" + std::to_string(View));
}

std::string SubscribeUrl() { return OnlineSettings().WebSite + "/subscribe/index.html"; }

std::string TellAFriendUrl() {
    return "mailto:<>?subject= The Best Free Games   Try it now!&body=Hello, take a look at the real free games: " +
           OnlineSettings().WebSiteHost;
}

std::string AnswerField(const std::string& Answer) {
    std::string rest = Answer, p;
    // Each pass cuts one field off the front: "OK|a|b|c|d|e" gives OK, a, b, c and then d, the
    // result. Without a bar, rest stays as it is, so all later passes clear p too.
    for (int i = 0; i < 5; ++i) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string::npos) {
            p.clear();
        } else {
            p = rest.substr(0, bar);
            rest = rest.substr(bar + 1);
        }
    }
    return p;
}

std::string RecordValue(std::string Text) {
    std::erase_if(Text, [](char c) { return c == '|' || c == '='; });
    return Text;
}

std::string ScoreRecord(const std::string& P) {
    const std::string record = "type=0|name=" + RecordValue(PlayerName) + "|score=" + std::to_string(GetScore()) +
                               "|key=" + std::string(1, OnlineSettings().ScoreKey) + "|p=" + P +
                               "|add=" + RecordValue(PlayerCountry) + "|z=";
    // The zeros land behind "|z=" and so become the value of that last field: a record of 52
    // characters grows to 55 and ends in "|z=000".
    return FillTo(record, 5, '0');
}

void SubmitScoreOnline() {
    THttpClient* http = Form1 ? Form1->IdHTTP1.get() : nullptr;
    std::string answer;
    // A missing client or a failed request leaves the answer empty, which fails the "OK" test
    // below. That test therefore also ensures http is not null at the second Get.
    if (http && !http->Get(VersionCheckUrl(), answer)) answer.clear();
    if (answer.compare(0, 2, "OK") != 0) {
        ShowMessageBox("Can't connect to server!", Application().Title, miInformation);
        return;
    }
    std::string ignored;
    http->Get(SubmissionUrl(EncodeText(ScoreRecord(AnswerField(answer)))), ignored);
}

void OpenUrl(const std::string& Url) { ShellOpenUrl(Url); }

void OpenOnlineTable(int View) {
    const std::string url = OnlineTableUrl(View);
    if (!url.empty()) OpenUrl(url);
}
