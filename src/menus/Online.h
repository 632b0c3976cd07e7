// The online score submission and the web links.
#pragma once

#include <string>

// Where the requests and links go. Starts from the build settings
// (TALLOWICK_SCORE_SCHEME/HOST, TALLOWICK_SITE_SCHEME/HOST, TALLOWICK_SCORE_KEY).
struct TOnlineSettings {
    std::string ScoreServer;  // scheme and host of the score server, e.g. "http://host"
    std::string WebSite;      // scheme and host of the maker's site
    std::string WebSiteHost;  // the site's host name alone, for the mail text
    char ScoreKey = '0';      // the one-character "key" field of the score record
};
TOnlineSettings& OnlineSettings();

std::string VersionCheckUrl();
std::string SubmissionUrl(const std::string& EncodedRecord);
// The online table page of tab View (0 easy, 1 medium, 2 hard); "" for any other value.
std::string OnlineTableUrl(int View);
std::string SubscribeUrl();
std::string TellAFriendUrl();

// The fifth "|"-separated field of the version check's answer; "" when the
// answer has fewer than five "|".
std::string AnswerField(const std::string& Answer);
// A typed value as the score record carries it: without the record's
// separators "|" and "=", so it cannot add or end a field.
std::string RecordValue(std::string Text);
// The score record of the current player and committed score, with P from
// the version check, filled with "0" to a multiple of 5 characters (not yet encoded).
std::string ScoreRecord(const std::string& P);

// The version check, then the submission of the encoded record, on the
// form's IdHTTP1 and on the calling thread. A failed check shows
// "Can't connect to server!" and sends nothing; a failed submission is silent.
void SubmitScoreOnline();

// Hands URL to the desktop's opener; the result is not looked at.
void OpenUrl(const std::string& Url);
// Opens the online table page of tab View; nothing for another value.
void OpenOnlineTable(int View);
