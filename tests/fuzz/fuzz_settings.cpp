// The settings file reader and the decoder on arbitrary bytes: the input is
// "Config.cfg" of a scratch folder; the counts and indexes read must stay
// inside the tables, and a filled text must come back unchanged.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Settings.h"
#include "SettingsCode.h"
#include "Unit1.h"

namespace {

char g_dir[] = "/tmp/fuzz-settings-XXXXXX";
std::string g_config;

void cleanUp() {
    unlink(g_config.c_str());
    rmdir(g_dir);
}

// The scratch folder, and the current directory kept for the fuzzer's own relative paths.
struct InScratch {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratch() {
        if (home < 0 || chdir(g_dir) != 0) std::abort();
    }
    ~InScratch() {
        if (fchdir(home) != 0) std::abort();
        close(home);
    }
};

void startUp() {
    if (Form1) return;
    if (!mkdtemp(g_dir)) std::abort();
    g_config = std::string(g_dir) + "/Config.cfg";
    std::atexit(cleanUp);
    // Kept to the end of the process: the form outlives the window registry's teardown.
    static TForm1* form = new TForm1();
    Form1 = form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    startUp();
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    {
        std::ofstream f(g_config, std::ios::binary | std::ios::trunc);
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
