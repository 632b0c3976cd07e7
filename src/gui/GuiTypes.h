// The GUI's value types: the tagged property value, property descriptors,
// the described-object base, text styles and fills, and rectangle helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Types.h"

class TGfxCanvas;
class TGfxFonts;
class TGfxFont;
class TGfxImages;
class TGfxImage;
class TGfxDevice;

// Drawing targets of every GUI class (set through TGuiBase).
extern TGfxCanvas* GuiCanvas;
extern TGfxFonts* GuiFonts;
extern TGfxImages* GuiImages;
extern TGfxDevice* GuiDevice;

// The image at a collection position, or nullptr.
TGfxImage* GuiImage(int64_t Index);

// A value that does not convert to the kind asked for.
class EGuiConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A property value: integer, 64-bit integer, real, Boolean or text.
class TGuiVariant {
public:
    enum Kind : uint8_t { vkInteger, vkInt64, vkReal, vkBoolean, vkText };

    TGuiVariant() = default;
    TGuiVariant(int32_t V) : kind_(vkInteger), int_(V) {}
    TGuiVariant(uint32_t V) : kind_(vkInt64), int_(V) {}
    TGuiVariant(int64_t V) : kind_(vkInt64), int_(V) {}
    TGuiVariant(double V) : kind_(vkReal), real_(V) {}
    TGuiVariant(bool V) : kind_(vkBoolean), int_(V ? 1 : 0) {}
    TGuiVariant(std::string V) : kind_(vkText), text_(std::move(V)) {}
    TGuiVariant(const char* V) : kind_(vkText), text_(V) {}

    Kind VarType() const { return kind_; }
    // Conversions; each throws EGuiConvertError when the value does not convert.
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    // The low 32 bits of the 64-bit conversion (colours and draw effects).
    uint32_t AsLow32() const { return static_cast<uint32_t>(AsInt64()); }
    double AsReal() const;
    bool AsBoolean() const;
    std::string AsText() const;
    // The value as a number, when it is one or is a text holding one.
    bool TryNumber(double& Out) const;
    // Comparison with a number; a text that holds no number equals nothing.
    bool EqualsNumber(double N) const;

private:
    Kind kind_ = vkInteger;
    int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
};

// Property type codes (also the type byte of a layout file entry).
enum : uint8_t {
    ptInteger = 0,
    ptText = 2,
    ptBoolean = 3,
    ptFill = 4,
    ptFont = 5,
    ptDrawFx = 6,
    ptAlignment = 7,
    ptColor = 8,
    ptStrings = 9,
    ptGlyphPosition = 10
};

struct PropertyDescriptor {
    std::string Name;
    std::string Description;
    uint8_t PropType = 0;
    int32_t Code = 0;
};

// Font style bits: bold, italic, shadow, emboss.
using TFontStyleSet = uint8_t;

// A text style owned by a control.
class TGuiFont {
public:
    int32_t FontIndex = 0;
    uint32_t TopColor = 0xFFA0A0A0u;
    uint32_t BottomColor = 0xFFFFFFFFu;
    double Scale = 1.0;
    TFontStyleSet Style = 0;
    double Interleave = 0.0;

    void Assign(const TGuiFont& Source) { *this = Source; }
    void SetColors(uint32_t Color) { TopColor = BottomColor = Color; }
    // The renderer font at FontIndex with this style's scale, style and
    // interleave written into it; nullptr when there is none to draw with.
    TGfxFont* Setup() const;
    // Draws Text at (X, Y) in the two colours with alpha blending.
    void TextOut(const std::string& Text, double X, double Y) const;
};

// A fill style owned by a control: four corner colours (top-left, top-right,
// bottom-right, bottom-left) and a visible flag.
class TGuiFill {
public:
    bool Visible = true;
    TColor4 Colors = {0xFFD0D0D0u, 0xFFD0D0D0u, 0xFFD0D0D0u, 0xFFD0D0D0u};

    void Assign(const TGuiFill& Source) { *this = Source; }
    uint32_t GetColor(int Index) const { return Index >= 0 && Index <= 3 ? Colors[std::size_t(Index)] : 0; }
    void SetAllColors(uint32_t Color) { Colors = Color4(Color); }
    void SetColors(uint32_t C0, uint32_t C1, uint32_t C2, uint32_t C3) { Colors = {C0, C1, C2, C3}; }
};

// Stored sizes of the fill and font payloads.
constexpr std::size_t kGuiFillPayload = 17;
constexpr std::size_t kGuiFontPayload = 29;
// Largest font scale and character spacing (pixels) a stored font may give.
constexpr double kMaxGuiFontScale = 16.0;
constexpr double kMaxGuiFontInterleave = 800.0;
// Reads a payload of exactly its stored size.
void ReadGuiFill(TGuiFill& Fill, const uint8_t* Payload);
void ReadGuiFont(TGuiFont& Font, const uint8_t* Payload);

// Base of every GUI element: a list of named, typed, numbered properties that
// the classes answer in a chain, each passing unknown codes to its parent.
class TGuiObject {
public:
    TGuiObject() = default;
    virtual ~TGuiObject() = default;
    TGuiObject(const TGuiObject&) = delete;
    TGuiObject& operator=(const TGuiObject&) = delete;

    // The descriptors of the actual class (ancestors' first); built on first use.
    const std::vector<PropertyDescriptor>& Properties() const;
    const std::string& TypeName() const;
    const std::string& TypeDescription() const;

    int AddProperty(const std::string& Name, uint8_t PropType, int32_t Code, const std::string& Description);
    // Position of the descriptor of that name (ASCII case folded), -1 when none.
    int IndexOfProperty(const std::string& Name) const;
    void SetPropertyByName(const std::string& Name, const TGuiVariant& Value);
    TGuiVariant GetPropertyByName(const std::string& Name) const;
    TGuiFill* FindFillByName(const std::string& Name);
    TGuiFont* FindFontByName(const std::string& Name);

    virtual TGuiVariant GetProperty(int32_t Code) const;
    virtual void SetProperty(int32_t Code, const TGuiVariant& Value);
    virtual TGuiFill* GetFill(int32_t Code);
    virtual void SetFill(int32_t Code, const TGuiFill& Source);
    virtual TGuiFont* GetFont(int32_t Code);
    virtual void SetFont(int32_t Code, const TGuiFont& Source);

protected:
    // Sets the type name and description and appends this class's descriptors
    // after calling the parent's.
    virtual void DescribeProperties();
    void SetTypeInfo(const std::string& Name, const std::string& Description);

private:
    void ensureDescribed() const;
    mutable bool described_ = false;
    mutable bool describing_ = false;
    std::vector<PropertyDescriptor> properties_;
    std::string typeName_;
    std::string typeDescription_;
};

// Mouse buttons as the GUI sees them.
enum : uint8_t { gmbLeft = 0, gmbRight = 1, gmbMiddle = 2, gmbNone = 3 };
uint8_t MapMouseButton(int Button);
TRect IntersectRects(const TRect& A, const TRect& B);
TRect OffsetRectBy(const TRect& R, const TPoint& P);
TColor4 ReverseColors(const TColor4& C);
bool PointInRectIncl(const TPoint& P, const TRect& R);
TRect InsetRect(const TRect& R, int DX, int DY);
inline bool RectIsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
inline TPoint4 QuadFromRect(const TRect& R) {
    return QuadFromBounds(float(R.Left), float(R.Top), float(double(R.Right) - R.Left), float(double(R.Bottom) - R.Top));
}
// 32-bit arithmetic that wraps like the stored values do.
inline int32_t WrapAdd(int32_t A, int64_t B) { return static_cast<int32_t>(static_cast<uint32_t>(int64_t(A) + B)); }
inline int32_t WrapSub(int32_t A, int32_t B) { return static_cast<int32_t>(uint32_t(A) - uint32_t(B)); }
// Integer division truncating toward zero, 0 for a zero divisor.
inline int32_t DivTrunc(int64_t A, int64_t B) { return B == 0 ? 0 : static_cast<int32_t>(A / B); }
