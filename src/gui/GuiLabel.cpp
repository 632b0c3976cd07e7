/*
 * Shows text on one line or wrapped, with an optional typing effect. SetText stores the text and
 * SplitWords cuts it into Words, which wrapping and justified drawing use; the other single-line
 * alignments draw Text itself. In progressive mode Update raises ShownChars and splits again, so
 * Words grows with time. Draw then chooses drawSingleLine or drawWrapped, and the latter asks
 * fitLine for one line after another. Words has to be rebuilt whenever Text changes, so new text
 * should come in through SetText.
 */
#include "GuiLabel.h"

#include <algorithm>

#include "GfxFonts.h"

namespace {
enum : int32_t { pcText = kClassCodes, pcWordWrap, pcTextAdjust, pcAlignment, pcLineSpacing, pcProgressive, pcShowDelay };
// The line feed (10) is not a separator, so it stays inside a word, where WordHasLineBreak can
// find it.
bool isSeparator(char C) { return C == 8 || C == 13 || C == 32; }
}  // namespace

TGuiLabel::TGuiLabel(TGuiControl* Owner) : TGuiControl(Owner) {
    Font.SetColors(0xFFC56A31u);
    DisabledFont.SetColors(0xFF5F6B70u);
    Bkgrnd.SetAllColors(0xFFFFFFFFu);
    Bkgrnd.Visible = false;
    Border.SetAllColors(0xFFB99D7Fu);
    Border.Visible = false;
    SetBound(2, 100);
    SetBound(3, 20);
    // Text is drawn with this effect as well, unlike in the gauge, which always blends its text.
    DrawFx = fxBlend;
    SetText("");
}

void TGuiLabel::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiLabel", "TGuiLabel is an advanced component that displays text.");
    DescribeStdProperty("bkgrnd");
    DescribeStdProperty("border");
    DescribeStdProperty("font");
    DescribeStdProperty("disabledfont");
    AddProperty("Text", ptText, pcText, "The text that will be displayed");
    AddProperty("WordWrap", ptBoolean, pcWordWrap, "Whether the text can be wrapped to appear on multiple lines.");
    AddProperty("TextAdjust", ptInteger, pcTextAdjust, "The vertical adjustment of visible text");
    AddProperty("Alignment", ptAlignment, pcAlignment, "The horizontal alignment of text");
    AddProperty("LineSpacing", ptInteger, pcLineSpacing, "The space in pixels between text lines");
    AddProperty("Progressive", ptBoolean, pcProgressive, "Whether to show text as if it was typed by machine");
    AddProperty("ShowDelay", ptInteger, pcShowDelay, "The typing delay for displaying progressive text");
}

TGuiVariant TGuiLabel::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcText: return Text;
        case pcWordWrap: return WordWrap;
        case pcTextAdjust: return TextAdjust;
        case pcAlignment: return int32_t(Alignment);
        case pcLineSpacing: return LineSpacing;
        case pcProgressive: return Progressive;
        case pcShowDelay: return ShowDelay;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiLabel::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        // Assigning Text directly would leave the old Words in place and the typing effect where
        // it was.
        case pcText: SetText(V.AsText()); break;
        case pcWordWrap: WordWrap = V.AsBoolean(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcAlignment: Alignment = uint8_t(V.AsInteger() & 0xFF); break;
        case pcLineSpacing: LineSpacing = V.AsReal(); break;
        case pcProgressive: Progressive = V.AsBoolean(); break;
        case pcShowDelay: ShowDelay = V.AsInteger(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

// Resets the typing counters before splitting, so progressive text starts again from nothing:
// SplitWords reads ShownChars.
void TGuiLabel::SetText(const std::string& Value) {
    Text = Value;
    TypeTicks = 0;
    ShownChars = 0;
    SplitWords();
}

// Skips separators, then takes characters up to the next one and leaves Pos just behind the word.
// For "a  b" the calls give "a" with Pos 1, "b" with Pos 4, and then false with an empty Word.
// Runs of separators therefore never give empty words.
bool TGuiLabel::NextWord(const std::string& Source, std::size_t& Pos, std::string& Word) {
    while (Pos < Source.size() && isSeparator(Source[Pos])) ++Pos;
    if (Pos >= Source.size()) {
        Word.clear();
        return false;
    }
    const std::size_t start = Pos;
    while (Pos < Source.size() && !isSeparator(Source[Pos])) ++Pos;
    Word = Source.substr(start, Pos - start);
    return true;
}

// In progressive mode only the first ShownChars characters are split: "Hello world" with 7 shown
// gives "Hello" and "w". The count is limited to the text's length because Update goes on counting
// after the last character.
void TGuiLabel::SplitWords() {
    Words.clear();
    const std::string source =
        Progressive ? Text.substr(0, std::size_t(std::clamp<int64_t>(ShownChars, 0, int64_t(Text.size())))) : Text;
    std::size_t pos = 0;
    std::string w;
    while (NextWord(source, pos, w)) Words.push_back(w);
}

// Shows one more character on every ShowDelay-th call; with a ShowDelay of 3 that is each third
// call, and with 1 or less it is each call.
void TGuiLabel::Update() {
    if (!Progressive) return;
    ++TypeTicks;
    if (TypeTicks >= ShowDelay) {
        TypeTicks = 0;
        // Stops at the largest value, since the counter keeps running after the text is complete
        // and must not overflow.
        if (ShownChars < std::numeric_limits<int32_t>::max()) ++ShownChars;
        SplitWords();
    }
}

// Gives 0 without a font. The index is not checked, so callers must keep it within Words.
double TGuiLabel::wordWidth(TGfxFont* F, int I) const { return F ? F->TextWidth(Words[std::size_t(I)]) : 0; }

// Adds the bare word widths, without blanks between them. Indexes outside Words are passed over,
// and without a font the sum is 0.
double TGuiLabel::WordsWidthRange(int First, int N) const {
    TGfxFont* f = StateFont().Setup();
    double w = 0;
    for (int i = First; i < First + N && i < int(Words.size()); ++i)
        if (i >= 0) w += wordWidth(f, i);
    return w;
}

double TGuiLabel::WordsWidth() const { return WordsWidthRange(0, int(Words.size())); }

bool TGuiLabel::WordHasLineBreak(int I) const {
    return I >= 0 && I < int(Words.size()) && Words[std::size_t(I)].find('\n') != std::string::npos;
}

void TGuiLabel::Draw() {
    const TRect s = GetScreenRect();
    if (Bkgrnd.Visible) GuiFillRect(s, Bkgrnd.Colors, DrawFx);
    const TGuiFont& g = StateFont();
    // Without a usable font the text is left out, but background and border are still drawn.
    if (TGfxFont* f = g.Setup()) {
        if (WordWrap)
            drawWrapped(f, s, g);
        else
            drawSingleLine(f, s, g);
    }
    if (Border.Visible) GuiWireRect(s, Border.Colors, DrawFx);
}

// Draws words one by one with Gap pixels between them. The caller works out Gap and must pass a
// range that lies within Words.
void TGuiLabel::drawJustified(TGfxFont* F, int First, int Count, double Left, double Y, double Gap,
                              const TGuiFont& G) {
    double x = Left;
    for (int i = First; i < First + Count; ++i) {
        F->TextOutEx(Words[std::size_t(i)], x, Y, G.TopColor, G.BottomColor, int(DrawFx));
        x += Gap + F->TextWidth(Words[std::size_t(i)]);
    }
}

// Centres the text vertically and then shifts it by TextAdjust. Alignments 0 to 2 draw Text as a
// single string and so keep its own spacing, while 3 places Words separately.
void TGuiLabel::drawSingleLine(TGfxFont* F, const TRect& S, const TGuiFont& G) {
    const int32_t w = S.Right - S.Left, h = S.Bottom - S.Top;
    const int32_t tw = safe_round(F->TextWidth(Text)), th = safe_round(F->TextHeight(Text));
    const double y = S.Top + DivTrunc(int64_t(h) - th, 2) + TextAdjust;
    auto out = [&](double X) { F->TextOutEx(Text, X, y, G.TopColor, G.BottomColor, int(DrawFx)); };
    switch (Alignment) {
        case 0: out(S.Left + 4); break;
        case 1: out(double(S.Right) - 4 - tw); break;
        case 2: out(S.Left + DivTrunc(int64_t(w) - tw, 2)); break;
        case 3: {
            const int n = int(Words.size());
            double total = 0;
            for (int i = 0; i < n; ++i) total += wordWidth(F, i);
            // Shares the space left inside two 4-pixel margins among the gaps. With a width of 100
            // and four words totalling 62, each gap is (92 - 62) / 3 = 10, and the last word ends
            // 4 pixels before the right edge. A single word has no gap to divide by and stays on
            // the left.
            const double gap = n >= 2 ? ((w - 8) - total) / (n - 1) : 0;
            drawJustified(F, 0, n, S.Left + 4.0, y, gap, G);
            break;
        }
        default: break;
    }
}

// Collects the words of one line and moves Index to the first word of the next. First and Count
// give the range taken, Break tells that a line feed ended the line, and More that words remain.
TGuiLabel::LineFit TGuiLabel::fitLine(TGfxFont* F, int& Index, double MaxWidth) const {
    LineFit r;
    r.First = Index;
    double width = 0;
    const int n = int(Words.size());
    const double blank = F->TextWidth(" ");
    while (Index < n && !r.Break) {
        // A word with a line feed ends the line after itself if it fits: "a", "\n", "b" puts the
        // first two on one line and "b" on the next. As the first word of a line it does not end
        // it, so a word carried over for lack of room does not break twice.
        r.Break = WordHasLineBreak(Index) && Index != r.First;
        const double ww = wordWidth(F, Index) + (Index != n - 1 ? blank : 0);
        // The width must stay below MaxWidth, and the blank after a word counts too, except for
        // the last word of the text. With a limit of 100, a blank of 5 and words of 40 and 50 with
        // more to follow, 45 + 55 is not below 100, so the second word wraps.
        if (width + ww < MaxWidth) {
            width += ww;
            ++Index;
            ++r.Count;
        } else {
            break;
        }
    }
    // A first word that is too wide gives a Count of 0 and leaves Index where it was. More is then
    // false, which ends the loop in drawWrapped; otherwise it would try the same word forever.
    r.More = r.Count > 0 && Index < n;
    return r;
}

// Starts at the top edge plus TextAdjust and draws line by line until the words or the height run
// out.
void TGuiLabel::drawWrapped(TGfxFont* F, const TRect& S, const TGuiFont& G) {
    if (Words.empty()) return;
    const int32_t w = S.Right - S.Left;
    double lineY = S.Top + double(TextAdjust);
    // Without a font image only LineSpacing separates the lines.
    const double lineHeight = (F->Image ? F->Image->VisibleSize.Y : 0) + LineSpacing;
    int index = 0;
    for (;;) {
        const LineFit fit = fitLine(F, index, w);
        // Only lines that ended for lack of room are stretched. The last line and lines ended by a
        // line feed fall to the other branch, where alignment 3 is drawn from the left like 0.
        if (Alignment == 3 && fit.More && !fit.Break) {
            double total = 0;
            for (int i = fit.First; i < fit.First + fit.Count; ++i) total += wordWidth(F, i);
            const double gap = fit.Count >= 2 ? ((w - 8) - total) / (fit.Count - 1) : 0;
            drawJustified(F, fit.First, fit.Count, S.Left + 4.0, lineY, gap, G);
        } else {
            std::string line;
            for (int i = fit.First; i < fit.First + fit.Count; ++i) {
                if (i > fit.First) line += ' ';
                line += Words[std::size_t(i)];
            }
            auto out = [&](double X) { F->TextOutEx(line, X, lineY, G.TopColor, G.BottomColor, int(DrawFx)); };
            switch (Alignment) {
                case 0:
                case 3: out(S.Left + 4); break;
                case 1: out(double(S.Right) - 4 - safe_round(F->TextWidth(line))); break;
                case 2: out(S.Left + (w - F->TextWidth(line)) / 2); break;
                default: break;
            }
        }
        lineY += lineHeight;
        // Tested after drawing, so the first line is drawn in any case, and a line that starts
        // above the bottom edge is drawn even if it reaches past it.
        if (!fit.More || lineY >= S.Bottom) break;
    }
}
