// The server's answers on arbitrary bytes: the version check's answer gives
// the field that goes into the score record, which is encoded and sent; the
// submission's answer is read and dropped. The field is a piece of the
// answer, and the record must decode back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Online.h"
#include "ScoreStore.h"
#include "SettingsCode.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string answer(reinterpret_cast<const char*>(Data), Size);
    PlayerName = "Ann";
    PlayerCountry = "DE";
    SetScore(int32_t(Size));
    const std::string p = AnswerField(answer);
    if (p.size() > answer.size() || answer.find(p) == std::string::npos) std::abort();
    const std::string record = ScoreRecord(p);
    if (record.size() % 5 != 0 || record.find(p) == std::string::npos) std::abort();
    if (DecodeText(EncodeText(record)) != record) std::abort();
    (void)SubmissionUrl(EncodeText(record));
    return 0;
}
