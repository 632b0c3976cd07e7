/*
 * Turns a text side file into a screen of picture buttons with a countdown, draws it and answers
 * the clicks. LoadConfig reads through TSideFile, which shares the screen's Ok flag by reference,
 * so a fault found by either of them stops the reading; buttons accepted before the fault stay in
 * the list. UpdateHover has to run before Draw, because the hover state picks the picture and its
 * position. Draw paints the background, then the buttons, then the countdown, and that last step
 * also unlocks the exit button.
 */
#include "Share.h"

#include <climits>

#include "Application.h"
#include "FileAccess.h"
#include "Unit1.h"

namespace {

// The side file, line by line; every read checks Ok and the end of the file
// first, so the first fault stops all further reading.
class TSideFile {
public:
    // Lines are told apart by position alone, so empty ones in the middle are kept. One carriage
    // return before the line feed is dropped, and a last line without a line feed still counts:
    // "3\r\nbg.png" gives "3" and "bg.png".
    TSideFile(const std::vector<unsigned char>& Bytes, bool& Ok) : ok_(Ok) {
        std::string line;
        for (unsigned char c : Bytes) {
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines_.push_back(line);
                line.clear();
            } else {
                line += char(c);
            }
        }
        if (!line.empty()) lines_.push_back(line);
    }

    // A text line without its leading blanks; "" after a fault.
    std::string Text() {
        const std::string* l = next();
        if (!l) return {};
        std::size_t b = l->find_first_not_of(' ');
        return b == std::string::npos ? std::string() : l->substr(b);
    }

    // Count integers, each ended by one blank or the end of the line; the
    // values stay unchanged after a fault.
    void Numbers(std::initializer_list<int*> Out) {
        const std::string* l = next();
        if (!l) return;
        std::size_t p = l->find_first_not_of(' ');
        if (p == std::string::npos) p = l->size();
        for (int* v : Out) {
            // Each number moves p one past its end. With "10 20" (size 5) p is 6 after the second
            // number, so asking for a third is a fault. Two blanks in a row leave an empty piece,
            // which ToInt refuses; numbers beyond those asked for are ignored.
            if (p > l->size()) {  // the line ended before this number
                ok_ = false;
                return;
            }
            std::size_t end = l->find(' ', p);
            if (end == std::string::npos) end = l->size();
            int value = 0;
            if (ToInt(l->substr(p, end - p), value))
                *v = value;
            else
                ok_ = false;
            p = end + 1;
        }
    }

    static bool ToInt(const std::string& S, int& Value) {
        std::size_t i = 0;
        bool negative = false;
        if (i < S.size() && (S[i] == '-' || S[i] == '+')) negative = S[i++] == '-';
        if (i == S.size()) return false;
        long long v = 0;
        for (; i < S.size(); ++i) {
            if (S[i] < '0' || S[i] > '9') return false;
            v = v * 10 + (S[i] - '0');
            // Testing at every digit keeps v from overflowing however long the text is. 2147483648
            // may pass here because its negative is INT_MIN; without the minus sign the range
            // check below refuses it.
            if (v > 2147483648LL) return false;
        }
        if (negative) v = -v;
        if (v > INT_MAX || v < INT_MIN) return false;
        Value = int(v);
        return true;
    }

private:
    const std::string* next() {
        if (!ok_ || pos_ >= lines_.size()) {
            ok_ = false;
            return nullptr;
        }
        return &lines_[pos_++];
    }
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    // The caller's own flag, not a copy: a check that fails outside the reader also stops next().
    // The flag must outlive the reader.
    bool& ok_;
};

// A picture or target line: it must name an existing file.
std::string FileLine(TSideFile& F, bool& Ok) {
    // An empty line is no fault for Text, but it is one here. The name is returned even when the
    // file does not exist, so callers must look at Ok before using it.
    std::string name = F.Text();
    if (!Ok) return {};
    if (name.empty() || !FileExists(name)) Ok = false;
    return name;
}

constexpr int kShareScreenWidth = 800, kShareScreenHeight = 600;
// Ten times the countdown of the shipped side file.
constexpr int kMaxCountdownSeconds = 50;

// Doubles the side from 256 until both measures fit: 300 x 120 gives 512. The result is 0 when the
// side would have to pass kMaxTextureSide, and TShareButton::Draw then skips the button.
int SmallestTextureSide(int Width, int Height) {
    int side = 256;
    while (side < Width || side < Height) {
        if (side >= kMaxTextureSide) return 0;
        side *= 2;
    }
    return side;
}

}  // namespace

bool IsSafeShareTarget(const std::string& Path) {
    const std::string p = MapPath(Path);
    if (p.empty() || p[0] == '/' || p.find(':') != std::string::npos) return false;
    std::size_t b = 0;
    // Compares whole path parts, so "a/../b" is refused while "a..b" passes. At the last part e is
    // the length, which puts b past the end and stops the loop.
    while (b <= p.size()) {
        std::size_t e = p.find('/', b);
        if (e == std::string::npos) e = p.size();
        if (p.compare(b, e - b, "..") == 0) return false;
        b = e + 1;
    }
    return true;
}

// ---- the buttons ----

TShareButton::TShareButton(int AHoverX, int AHoverY, int AX, int AY, int AWidth, int AHeight, int ADisabledX,
                           int ADisabledY, std::string ATarget, std::string ANormalImage, std::string AHoverImage,
                           std::string ADisabledImage)
    : HoverX(AHoverX), HoverY(AHoverY), X(AX), Y(AY), Height(AHeight), Width(AWidth), DisabledX(ADisabledX),
      DisabledY(ADisabledY), Target(std::move(ATarget)), HoverImage(std::move(AHoverImage)),
      NormalImage(std::move(ANormalImage)), DisabledImage(std::move(ADisabledImage)) {
    // The exit button starts locked; DrawCountdown enables it once the count is 0.
    Enabled = !IsExit();
    // The texture holds one Width x Height picture; large buttons get a larger texture.
    const int side = SmallestTextureSide(Width, Height);
    Image.TextureWidth = Image.TextureHeight = side;
    Image.PatternSize = Image.VisibleSize = TPoint{Width, Height};
}

void TShareButton::UpdateHover(int MouseX, int MouseY) {
    // The sums are made in 64 bits because X and Y come from the file without a range check. Both
    // edges count: X 10 with Width 20 is hit from 10 to 30.
    Hover = X <= MouseX && MouseX <= int64_t(X) + Width && Y <= MouseY && MouseY <= int64_t(Y) + Height;
}

void TShareButton::Draw() {
    if (!Visible || Width <= 0 || Height <= 0 || Image.TextureWidth <= 0 || !Form1) return;
    const std::string* file = &NormalImage;
    int x = X, y = Y;
    if (Enabled && Hover) {
        file = &HoverImage;
        x = HoverX;
        y = HoverY;
    } else if (!Enabled && IsExit()) {
        file = &DisabledImage;
        x = DisabledX;
        y = DisabledY;
    }
    // Read again whenever the file changes on disk, so a new picture shows at the next frame.
    std::error_code ec;
    const std::filesystem::path local(MapPath(*file));
    const auto time = std::filesystem::last_write_time(local, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(local, ec);
    // One Image serves all the pictures of a button, so a change of hover state loads as well.
    // When the file's stamp cannot be read, the load is tried at every draw and loadedFile_ stays
    // empty, so the picture is taken up once the file is readable.
    if (ec || *file != loadedFile_ || time != loadedTime_ || size != loadedSize_) {
        Image.LoadFromFile(*file);
        loadedFile_ = ec ? std::string() : *file;
        loadedTime_ = time;
        loadedSize_ = size;
    }
    if (Image.TextureCount > 0 && Image.Texture(0)) Form1->MyCanvas->Draw(&Image, float(x), float(y), 0, fxBlend);
}

void TShareButton::Click() {
    if (IsExit()) {
        if (Form1) Form1->Close();
        return;
    }
    // Target is a public field that can change after loading, so the path is tested again at the
    // click.
    if (IsSafeShareTarget(Target)) OpenLinkFile(Target);
}

// ---- the screen ----

TShareScreen::TShareScreen() {
    Background.TextureWidth = Background.TextureHeight = 1024;
    Background.PatternSize = Background.VisibleSize = TPoint{800, 600};
}

TShareScreen::~TShareScreen() = default;

// Expects a fresh screen, since the buttons read are appended to the list.
void TShareScreen::LoadConfig() {
    const std::string path = "wdata\\config.ini";
    if (!FileExists(path)) {
        Ok = false;
        return;
    }
    Ok = true;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
        Ok = false;
        return;
    }
    TSideFile f(bytes, Ok);
    f.Numbers({&ButtonCount});
    BackgroundFile = FileLine(f, Ok);
    for (int i = 1; Ok && i <= ButtonCount; ++i) {
        // The last button is the exit. It has an extra line for its disabled position, and its
        // third file is the disabled picture, where a link button names its target.
        const bool exit = i == ButtonCount;
        int hx = 0, hy = 0, x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0, unused = 0;
        f.Numbers({&hx, &hy, &unused, &unused});
        f.Numbers({&x, &y, &w, &h});
        if (exit) f.Numbers({&dx, &dy, &unused, &unused});
        std::string normal = FileLine(f, Ok);
        std::string hover = FileLine(f, Ok);
        std::string third = FileLine(f, Ok);
        if (!exit && Ok && !IsSafeShareTarget(third)) Ok = false;
        // A button is a picture on the screen: no larger than the screen, and not of negative size.
        if (w < 0 || w > kShareScreenWidth || h < 0 || h > kShareScreenHeight) Ok = false;
        if (!Ok) break;
        owned_.push_back(std::make_unique<TShareButton>(hx, hy, x, y, w, h, dx, dy, exit ? "exit" : third, normal,
                                                        hover, exit ? third : std::string()));
        // The list holds plain pointers into owned_. Each button has its own heap block, so the
        // pointers stay valid when either vector grows.
        Buttons.push_back(owned_.back().get());
    }
    f.Numbers({&CountdownX, &CountdownY});
    int seconds = 0;
    f.Numbers({&seconds});
    // A negative count would never unlock the exit; a long one keeps the player from leaving.
    if (Ok && seconds > kMaxCountdownSeconds) Ok = false;
    // Kept in tenths: 5 seconds become 50. With 0 the exit unlocks at the first DrawCountdown.
    if (Ok) Countdown = seconds <= 0 ? 0 : seconds * 10;
    int r = 0, g = 0, b = 0;
    f.Numbers({&r, &g, &b});
    // The bytes run alpha, blue, green, red from the top: r 255, g 128, b 0 gives 0xFF0080FF.
    if (Ok) CountdownColor = 0xFF000000u | uint32_t(b & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(r & 0xFF);
    const std::string size = f.Text();
    // Only exactly "TRUE" counts. With any other text the size line is not read, and the text is
    // scaled to the exit button's height instead.
    FixedTextSize = Ok && size == "TRUE";
    if (FixedTextSize) {
        // The countdown's digits fit the screen's height.
        int textSize = 0;
        f.Numbers({&textSize});
        if (Ok && (textSize < 0 || textSize > kShareScreenHeight)) Ok = false;
        if (Ok) TextSize = textSize;
    }

    if (Ok) Background.LoadFromFile(BackgroundFile);

    TGfxFont* font = Form1 && Form1->Fonts ? Form1->Fonts->Font("sharetext") : nullptr;
    if (!font) return;
    const double a = font->TextWidth("A");
    if (a <= 0) return;  // no glyph to measure: the scale stays
    if (FixedTextSize)
        font->Scale = TextSize / a;
    else if (!Buttons.empty() && Buttons.back()->IsExit())
        font->Scale = Buttons.back()->Height * 0.6 / a;
}

void TShareScreen::UpdateHover() {
    const TMousePos m = MouseCursorPos();
    for (TShareButton* b : Buttons) b->UpdateHover(m.X, m.Y);
}

void TShareScreen::Draw() {
    if (Form1 && Background.TextureCount > 0 && Background.Texture(0))
        Form1->MyCanvas->Draw(&Background, 0, 0, 0, fxBlend);
    for (TShareButton* b : Buttons) b->Draw();
    DrawCountdown();
}

void TShareScreen::DrawCountdown() {
    // Whole seconds, counted from 1: 49 to 40 show 5, and 9 to 1 show 1.
    const int n = Countdown / 10 + 1;
    if (Countdown == 0)
        for (TShareButton* b : Buttons)
            if (b->IsExit()) b->Enabled = true;
    // Comes after the unlocking, so the exit is enabled even when there is no form or font to draw
    // with. Only a count of exactly 0 unlocks, so whatever lowers Countdown must not step over it.
    if (Countdown <= 0 || !Form1 || !Form1->Fonts) return;
    TGfxFont* font = Form1->Fonts->Font("sharetext");
    if (!font) return;
    const std::string text = std::to_string(n);
    font->TextOut(text, CountdownX - font->TextWidth(text) / 2, CountdownY - font->TextHeight(text) / 2,
                  CountdownColor);
}
