// The settings file reader and the decoder on arbitrary bytes: the input is
// "Config.cfg" of a scratch folder; the counts and indexes read must stay
// inside the tables, and a filled text must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Scratch.h"
#include "Settings.h"
#include "SettingsCode.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzForm();
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    {
        std::ofstream f(ScratchDir() + "/Config.cfg", std::ios::binary | std::ios::trunc);
        f << input;
    }
    InScratch scratch;
    PlayerCount = CurrentPlayer = 0;
    KeyCount = 4;
    ResetHighScores();
    LoadConfig();
    if (PlayerCount < 0 || PlayerCount > 10 || KeyCount < 0 || KeyCount > 6) std::abort();
    if (CurrentPlayer != 0 && (CurrentPlayer < 0 || CurrentPlayer >= PlayerCount)) std::abort();
    for (int n = 1; n <= 10; ++n)
        for (int d = 1; d <= 3; ++d) {
            int32_t v;
            if (!ParseDecimal(Form1->HighScores[n].Score[d], v)) std::abort();
        }

    const std::string decoded = DecodeText(input);
    const std::string filled = FillTo(input, 5, '%');
    if (DecodeText(EncodeText(filled)) != filled) std::abort();
    (void)decoded;
    return 0;
}
