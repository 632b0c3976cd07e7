// A text in a rectangle: one line (left, right, centred, justified) or word
// wrapped, optionally revealed character by character.
#pragma once

#include <string>
#include <vector>

#include "GuiControls.h"

class TGuiLabel : public TGuiControl {
public:
    explicit TGuiLabel(TGuiControl* Owner);

    std::vector<std::string> Words;
    std::string Text;
    bool WordWrap = false;
    uint8_t Alignment = 0;
    int32_t TextAdjust = 0;
    double LineSpacing = 0.0;
    bool Progressive = false;
    int32_t ShowDelay = 2;
    int32_t TypeTicks = 0;
    int32_t ShownChars = 0;

    void SetText(const std::string& Value);
    void SplitWords();
    // The next word from Pos (0-based); blanks, carriage returns and backspaces separate words.
    static bool NextWord(const std::string& Source, std::size_t& Pos, std::string& Word);
    double WordsWidth() const;
    double WordsWidthRange(int First, int N) const;
    bool WordHasLineBreak(int I) const;

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    void Update() override;
    void Draw() override;

protected:
    void DescribeProperties() override;

private:
    struct LineFit {
        int First = 0;
        int Count = 0;
        bool Break = false;
        bool More = false;
    };
    LineFit fitLine(TGfxFont* F, int& Index, double MaxWidth) const;
    void drawSingleLine(TGfxFont* F, const TRect& S, const TGuiFont& G);
    void drawWrapped(TGfxFont* F, const TRect& S, const TGuiFont& G);
    void drawJustified(TGfxFont* F, int First, int Count, double Left, double Y, double Gap, const TGuiFont& G);
    double wordWidth(TGfxFont* F, int I) const;
};
