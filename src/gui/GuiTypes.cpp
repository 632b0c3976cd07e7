/*
 * Converts property values between number, Boolean and text, decodes stored fills and fonts, and
 * supplies the property lookup that GUI objects build on. Conversions meet in TryNumber and
 * AsInt64, and a value that does not fit ends in EGuiConvertError. Property names are resolved to
 * a code through a descriptor list built on first use, and that code is then passed to the virtual
 * accessors. The rectangle helpers use wrapping arithmetic where they move edges.
 */
#include "GuiTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Canvas.h"
#include "GfxFonts.h"
#include "GfxImages.h"

TGfxCanvas* GuiCanvas = nullptr;
TGfxFonts* GuiFonts = nullptr;
TGfxImages* GuiImages = nullptr;
TGfxDevice* GuiDevice = nullptr;

TGfxImage* GuiImage(int64_t Index) {
    // The 64-bit index lets a colour field serve as an image position: 0xFFC56A31 is tested as
    // 4291127857 and rejected, not seen as a negative number. After the test the cast to int loses
    // nothing.
    if (!GuiImages || Index < 0 || Index >= GuiImages->Count()) return nullptr;
    return GuiImages->Items(static_cast<int>(Index));
}

// ---- value conversions ----

namespace {

// Strips spaces and tabs but not line breaks; a blank text comes back empty.
std::string trimmed(const std::string& S) {
    std::size_t b = 0, e = S.size();
    while (b < e && (S[b] == ' ' || S[b] == '\t')) ++b;
    while (e > b && (S[e - 1] == ' ' || S[e - 1] == '\t')) --e;
    return S.substr(b, e - b);
}

// Signed decimal, or hexadecimal after "$" or "0x".
bool parseInt64(const std::string& Text, int64_t& Out) {
    std::string s = trimmed(Text);
    if (s.empty()) return false;
    bool neg = false;
    std::size_t i = 0;
    // The sign stands before the prefix, so "-$10" gives -16 and "0x1F" gives 31. A second sign
    // fails, because the digits are read as an unsigned number.
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    uint64_t v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
    // The whole text must be used up: "12a" is refused although 12 could be read from it.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if (neg) {
        if (v > uint64_t(1) << 63) return false;
        // The magnitude of the lowest value, 2^63, does not fit int64_t, so it is mapped directly
        // instead of being negated.
        Out = v == uint64_t(1) << 63 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
    } else {
        if (v > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        Out = static_cast<int64_t>(v);
    }
    return true;
}

bool parseReal(const std::string& Text, double& Out) {
    std::string s = trimmed(Text);
    // std::from_chars takes no leading plus sign, so it is removed first.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), Out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

[[noreturn]] void fail(const std::string& What) { throw EGuiConvertError("Could not convert variant: " + What); }

}  // namespace

bool TGuiVariant::TryNumber(double& Out) const {
    switch (kind_) {
        case vkInteger:
        case vkInt64:
            Out = double(int_);
            return true;
        case vkBoolean:
            // True counts as -1, here and in AsInt64, so a true value does not equal 1 in
            // EqualsNumber.
            Out = int_ ? -1.0 : 0.0;
            return true;
        case vkReal:
            Out = real_;
            return true;
        case vkText: {
            int64_t i;
            // The integer form goes first because it knows the hexadecimal prefixes; a text such
            // as "1.5" fails there and is read as a real.
            if (parseInt64(text_, i)) {
                Out = double(i);
                return true;
            }
            return parseReal(text_, Out);
        }
    }
    return false;
}

bool TGuiVariant::EqualsNumber(double N) const {
    double v;
    return TryNumber(v) && v == N;
}

int64_t TGuiVariant::AsInt64() const {
    switch (kind_) {
        case vkInteger:
        case vkInt64:
            return int_;
        case vkBoolean:
            return int_ ? -1 : 0;
        case vkReal:
        case vkText: {
            int64_t i;
            // Whole numbers in a text skip the detour through double, which would turn
            // 9007199254740993 into 9007199254740992.
            if (kind_ == vkText && parseInt64(text_, i)) return i;
            double d;
            // The upper limit is 2^63 as a double, already one too large, so it is refused, while
            // -2^63 passes. Infinity and NaN, which a text can also hold, are stopped before
            // rounding.
            if (!TryNumber(d) || !std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
                fail(AsText());
            return safe_round64(d);
        }
    }
    return 0;
}

int32_t TGuiVariant::AsInteger() const {
    int64_t v = AsInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) fail(AsText());
    return static_cast<int32_t>(v);
}

double TGuiVariant::AsReal() const {
    double d;
    if (!TryNumber(d)) fail(text_);
    return d;
}

bool TGuiVariant::AsBoolean() const {
    // The words are matched without regard to case. Other text must hold a number, so "0" is
    // false, "2.5" is true and an empty text throws.
    if (kind_ == vkText) {
        std::string s = LowerCaseAscii(trimmed(text_));
        if (s == "true") return true;
        if (s == "false") return false;
    }
    double d;
    if (!TryNumber(d)) fail(text_);
    return d != 0;
}

std::string TGuiVariant::AsText() const {
    switch (kind_) {
        case vkInteger:
        case vkInt64:
            return std::to_string(int_);
        case vkBoolean:
            return int_ ? "True" : "False";
        case vkReal: {
            char buf[64];
            // Gives the shortest text that reads back as the same double, such as "0.1", which
            // fits well within the buffer.
            auto r = std::to_chars(buf, buf + sizeof buf, real_);
            return std::string(buf, r.ptr);
        }
        case vkText:
            return text_;
    }
    return {};
}

// ---- fonts and fills ----

TGfxFont* TGuiFont::Setup() const {
    if (!GuiFonts || !GuiCanvas || !GuiFonts->Canvas || FontIndex < 0 || FontIndex >= GuiFonts->Count()) return nullptr;
    TGfxFont* f = GuiFonts->Items(FontIndex);
    if (!f) return nullptr;
    // The style is written into the font object held by the collection. Two styles with one
    // FontIndex overwrite each other, so Setup must run just before each draw.
    f->Scale = Scale;
    f->Style.Bits = Style;
    f->Interleave = Interleave;
    return f;
}

void TGuiFont::TextOut(const std::string& Text, double X, double Y) const {
    if (TGfxFont* f = Setup()) f->TextOutEx(Text, X, Y, TopColor, BottomColor, fxBlend);
}

namespace {
uint32_t u32At(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
double f64At(const uint8_t* P) {
    double d;
    // Copied bytewise because the doubles in a font payload start at offsets 12 and 21, which need
    // not be aligned.
    std::memcpy(&d, P, 8);  // little-endian host
    return d;
}
}  // namespace

void ReadGuiFill(TGuiFill& Fill, const uint8_t* P) {
    // Four colours fill bytes 0 to 15 and the flag is byte 16, which makes the 17 bytes of
    // kGuiFillPayload.
    for (std::size_t i = 0; i < 4; ++i) Fill.Colors[i] = u32At(P + 4 * i);
    Fill.Visible = P[16] != 0;
}

void ReadGuiFont(TGuiFont& Font, const uint8_t* P) {
    Font.FontIndex = static_cast<int32_t>(u32At(P));
    Font.TopColor = u32At(P + 4);
    Font.BottomColor = u32At(P + 8);
    // A text is drawn on the 800 x 600 screen: a scale or spacing the screen
    // cannot show (or that is no number) is kept within what it can.
    const double scale = f64At(P + 12), interleave = f64At(P + 21);
    // The finite test comes first because clamping would let NaN through. A stored 40 becomes 16,
    // and infinity becomes 1.
    Font.Scale = std::isfinite(scale) ? std::clamp(scale, -kMaxGuiFontScale, kMaxGuiFontScale) : 1.0;
    Font.Style = P[20];
    Font.Interleave =
        std::isfinite(interleave) ? std::clamp(interleave, -kMaxGuiFontInterleave, kMaxGuiFontInterleave) : 0.0;
}

// ---- described objects ----

void TGuiObject::ensureDescribed() const {
    // The list is built on demand because a base constructor cannot reach a derived
    // DescribeProperties. The describing_ flag stops recursion if that method reads the list while
    // filling it.
    if (described_ || describing_) return;
    auto* self = const_cast<TGuiObject*>(this);
    describing_ = true;
    self->properties_.clear();
    self->DescribeProperties();
    describing_ = false;
    described_ = true;
}

const std::vector<PropertyDescriptor>& TGuiObject::Properties() const {
    ensureDescribed();
    return properties_;
}
const std::string& TGuiObject::TypeName() const {
    ensureDescribed();
    return typeName_;
}
const std::string& TGuiObject::TypeDescription() const {
    ensureDescribed();
    return typeDescription_;
}

void TGuiObject::SetTypeInfo(const std::string& Name, const std::string& Description) {
    typeName_ = Name;
    typeDescription_ = Description;
}

void TGuiObject::DescribeProperties() { SetTypeInfo("TGuiObject", "Unknown TGuiObject-compliant"); }

int TGuiObject::AddProperty(const std::string& Name, uint8_t PropType, int32_t Code, const std::string& Description) {
    properties_.push_back(PropertyDescriptor{Name, Description, PropType, Code});
    return static_cast<int>(properties_.size()) - 1;
}

int TGuiObject::IndexOfProperty(const std::string& Name) const {
    const auto& props = Properties();
    for (std::size_t i = 0; i < props.size(); ++i)
        if (SameText(props[i].Name, Name)) return static_cast<int>(i);
    return -1;
}

void TGuiObject::SetPropertyByName(const std::string& Name, const TGuiVariant& Value) {
    int i = IndexOfProperty(Name);
    // IndexOfProperty has already built the list, so indexing it is valid here. An unknown name is
    // ignored.
    if (i >= 0) SetProperty(properties_[std::size_t(i)].Code, Value);
}

TGuiVariant TGuiObject::GetPropertyByName(const std::string& Name) const {
    int i = IndexOfProperty(Name);
    return i >= 0 ? GetProperty(properties_[std::size_t(i)].Code) : TGuiVariant();
}

TGuiFill* TGuiObject::FindFillByName(const std::string& Name) {
    int i = IndexOfProperty(Name);
    return i >= 0 ? GetFill(properties_[std::size_t(i)].Code) : nullptr;
}

TGuiFont* TGuiObject::FindFontByName(const std::string& Name) {
    int i = IndexOfProperty(Name);
    return i >= 0 ? GetFont(properties_[std::size_t(i)].Code) : nullptr;
}

// These defaults end the chain: an unknown code reads as integer 0, has no fill or font, and
// ignores writes.
TGuiVariant TGuiObject::GetProperty(int32_t) const { return TGuiVariant(int32_t(0)); }
void TGuiObject::SetProperty(int32_t, const TGuiVariant&) {}
TGuiFill* TGuiObject::GetFill(int32_t) { return nullptr; }
void TGuiObject::SetFill(int32_t, const TGuiFill&) {}
TGuiFont* TGuiObject::GetFont(int32_t) { return nullptr; }
void TGuiObject::SetFont(int32_t, const TGuiFont&) {}

// ---- rectangles ----

uint8_t MapMouseButton(int Button) { return Button >= 0 && Button <= 2 ? uint8_t(Button) : uint8_t(gmbNone); }

// Rectangles that do not meet give crossed edges: 0 to 10 with 20 to 30 yields Left 20 and Right
// 10, which RectIsEmpty reports as empty.
TRect IntersectRects(const TRect& A, const TRect& B) {
    return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
}

TRect OffsetRectBy(const TRect& R, const TPoint& P) {
    return TRect{WrapAdd(R.Left, P.X), WrapAdd(R.Top, P.Y), WrapAdd(R.Right, P.X), WrapAdd(R.Bottom, P.Y)};
}

// In the corner order of TGuiFill this swaps top and bottom and leaves left and right in place.
TColor4 ReverseColors(const TColor4& C) { return {C[3], C[2], C[1], C[0]}; }

// Right and Bottom belong to the rectangle, so 0 to 10 accepts eleven positions and touching
// rectangles share an edge.
bool PointInRectIncl(const TPoint& P, const TRect& R) {
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

TRect InsetRect(const TRect& R, int DX, int DY) {
    // Negative amounts enlarge the rectangle. Negating in 64 bits keeps the lowest int from
    // overflowing.
    return TRect{WrapAdd(R.Left, DX), WrapAdd(R.Top, DY), WrapAdd(R.Right, -int64_t(DX)), WrapAdd(R.Bottom, -int64_t(DY))};
}
