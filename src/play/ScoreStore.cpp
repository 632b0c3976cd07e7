/*
 * Keeps the committed score as encoded text and draws stage, score and lives centred on the panel,
 * where each drawing during play also moves the stored score one step toward Points.
 */
#include "ScoreStore.h"

#include <string>

#include "SettingsCode.h"
#include "Unit1.h"

namespace {

constexpr uint32_t kPanelColor = 0xFF30C3FF;
constexpr double kPanelCentreX = 80;

void drawCentred(const char* FontName, const std::string& Text, double Y) {
    TGfxFont* font = Form1->Fonts ? Form1->Fonts->Font(FontName) : nullptr;
    if (!font || !font->Owner || !font->Owner->Canvas) return;
    font->TextOut(Text, kPanelCentreX - font->TextWidth(Text) / 2, Y, kPanelColor);
}

}  // namespace

// Pads the digits to ten characters, so 250 is followed by seven percent signs, which GetScore
// strips before parsing. The longest positive int32_t has ten digits and just fits.
void SetScore(int32_t Score) { ScoreCode = EncodeText(FillTo(std::to_string(Score), 10, '%')); }

int32_t GetScore() {
    int32_t value = 0;
    // Only SetScore writes the code; anything else reads as 0.
    if (!ParseDecimal(StripTrailing(DecodeText(ScoreCode), '%'), value)) return 0;
    return value;
}

void DrawPanelNumbers() {
    if (!Form1) return;
    TForm1& f = *Form1;
    if (GameState == gsPlay) {
        const int32_t score = GetScore();
        if (score < f.Points) {
            const int64_t gap = int64_t(f.Points) - score;
            SetScore(score + (gap > 1000 ? 100 : gap > 100 ? 10 : 1));
        }
    }
    drawCentred("ParamFont", std::to_string(f.Level), 197);
    drawCentred("ParamFont2", std::to_string(GetScore()), 278);
    drawCentred("ParamFont", std::to_string(f.Lives), 358);
}
