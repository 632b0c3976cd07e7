/*
 * A one-line edit box that works in one of two ways, chosen by Tag: 0 edits text, 1 binds a key,
 * and any other value draws nothing and ignores mouse and keys. A binding field shows the name of
 * the code in KeyCode, and empty Text means it waits for a key. A click frees its code and empties
 * the text; the next free key is then claimed, or the old one is taken back once the field loses
 * focus. The sets of free codes are shared by all binding fields through two global pointers.
 */
#include "GuiEdit.h"

#include <algorithm>

#include "Application.h"
#include "GfxFonts.h"
#include "Keys.h"

const char* const TGuiEdit::kKeyPrompt = "Press a key";

// A set bit means the code is free to bind. While a pointer is null, taking and giving back codes
// of that kind does nothing, and no key of that kind can be bound.
TKeyCodeSet* GuiFreeSpecialKeys = nullptr;
TKeyCodeSet* GuiFreePrintableKeys = nullptr;

namespace {
// The codes count up from kClassCodes in this order, so a new entry in the middle would shift the
// ones after it.
enum : int32_t { pcText = kClassCodes, pcReadOnly, pcTextAdjust, pcBlinkTicks, pcSelector, pcMaxLength, pcTabOrder };

enum : uint8_t {
    vkBack = 8,
    vkTab = 9,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkRight = 39,
    vkDelete = 46,
    vkV = 86
};

// The range test comes first because a negative code would turn into a huge index when cast to
// size_t.
bool isSpecial(int32_t K) { return K >= 0 && K <= 255 && SpecialKeyCodes().test(std::size_t(K)); }
bool isBindable(int32_t K) { return K >= 0 && K <= 255 && BindableKeyCodes().test(std::size_t(K)); }
}  // namespace

// These codes and the bindable ones do not overlap, so a code belongs to one free set at most.
TKeyCodeSet SpecialKeyCodes() {
    TKeyCodeSet s;
    for (int c : {9, 16, 17, 45, 46}) s.set(std::size_t(c));
    for (int c = 32; c <= 40; ++c) s.set(std::size_t(c));
    return s;
}

TKeyCodeSet BindableKeyCodes() {
    TKeyCodeSet s;
    for (int c = 48; c <= 57; ++c) s.set(std::size_t(c));
    for (int c = 65; c <= 90; ++c) s.set(std::size_t(c));
    // The numeric pad but its 0: older settings files hold 96 for the backquote.
    for (int c = 97; c <= 111; ++c) s.set(std::size_t(c));
    for (int c = 186; c <= 192; ++c) s.set(std::size_t(c));
    for (int c = 219; c <= 254; ++c) s.set(std::size_t(c));
    return s;
}

// The listed codes are characters, such as 44 for the comma, and are turned into key codes. None
// of them is in either key set, so a real bound code is never converted by mistake; 65, for one,
// comes back unchanged.
int32_t KeyCodeFromSettings(int32_t Code) {
    switch (Code) {
        case 42: case 43: case 44: case 47: case 59: case 61: case 91: case 92: case 93: case 96:
            return KeyCodeOfCharacter(char(Code));
        default: return Code;
    }
}

// A code in neither set, such as the 0 of a new field, changes nothing.
void TakeKeyCode(int32_t Code) {
    if (isSpecial(Code)) {
        if (GuiFreeSpecialKeys) GuiFreeSpecialKeys->reset(std::size_t(Code));
    } else if (isBindable(Code)) {
        if (GuiFreePrintableKeys) GuiFreePrintableKeys->reset(std::size_t(Code));
    }
}

void GiveKeyCodeBack(int32_t Code) {
    if (isSpecial(Code)) {
        if (GuiFreeSpecialKeys) GuiFreeSpecialKeys->set(std::size_t(Code));
    } else if (isBindable(Code)) {
        if (GuiFreePrintableKeys) GuiFreePrintableKeys->set(std::size_t(Code));
    }
}

// Each special code has a fixed name, while bindable ones are labelled by the current keyboard
// layout. Any other code gives an empty string, so a field whose code is 0 shows no name.
std::string TGuiEdit::KeyName(int32_t Key) {
    switch (Key) {
        case 9: return "Tab";
        case 16: return "Shift";
        case 17: return "Ctrl";
        case 32: return "Space";
        case 33: return "PageUp";
        case 34: return "PageDown";
        case 35: return "End";
        case 36: return "Home";
        case 37: return "Left";
        case 38: return "Up";
        case 39: return "Right";
        case 40: return "Down";
        case 45: return "Insert";
        case 46: return "Delete";
        default: break;
    }
    return isBindable(Key) ? CurrentKeyLayout().Label(Key) : std::string();
}

// Trims both ends, then drops what is not printable ASCII: a space, "a", a tab, "b" and a space
// become "ab". The uint8_t casts keep bytes above 127 from comparing as negative.
std::string TGuiEdit::CleanPastedText(const std::string& Text) {
    std::size_t b = 0, e = Text.size();
    while (b < e && uint8_t(Text[b]) <= 32) ++b;
    while (e > b && uint8_t(Text[e - 1]) <= 32) --e;
    std::string s = Text.substr(b, e - b);
    // Runs from the end so that an erase does not shift characters still to be looked at.
    for (std::size_t i = s.size(); i-- > 0;)
        if (uint8_t(s[i]) < 32 || uint8_t(s[i]) > 126) s.erase(i, 1);
    return s;
}

TGuiEdit::TGuiEdit(TGuiControl* Owner) : TGuiControl(Owner), KeyCode(std::make_unique<int32_t>(0)) {
    Selector.SetAllColors(0x80D67563u);
    Bkgrnd.SetColors(0xFFF3E7E4u, 0xFFF5E4DFu, 0xFFFFF3EFu, 0xFFFFFFFFu);
    Selected.SetColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFD5D5u, 0xFFFFD5D5u);
    Border.SetAllColors(0xFFB99D7Fu);
    Font.SetColors(0xFFC56A31u);
    DisabledFont.SetColors(0xFF5F6B70u);
    SetBound(2, 100);
    SetBound(3, 20);
    // Takes the order after the highest among the siblings, so boxes created one after another are
    // visited by Tab in that order.
    AssignNextTabOrder();
}

void TGuiEdit::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiEdit", "TGuiEdit is a simple box with editable text.");
    for (const char* k : {"bkgrnd", "border", "font", "disabledfont"}) DescribeStdProperty(k);
    AddProperty("Text", ptText, pcText, "The initial text");
    AddProperty("ReadOnly", ptBoolean, pcReadOnly, "Whether the text can be edited by user");
    AddProperty("TextAdjust", ptInteger, pcTextAdjust, "The vertical adjustment of visible text");
    AddProperty("BlinkTicks", ptInteger, pcBlinkTicks, "The interval at which the selector blinks");
    AddProperty("Selector", ptFill, pcSelector, "The visible style of text selector");
    AddProperty("MaxLength", ptInteger, pcMaxLength, "The maximum length of editable text");
    AddProperty("TabOrder", ptInteger, pcTabOrder, "The order in which this control is selected by TAB key");
}

TGuiVariant TGuiEdit::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcText: return Text;
        case pcReadOnly: return ReadOnly;
        case pcTextAdjust: return TextAdjust;
        case pcBlinkTicks: return BlinkTicks;
        case pcMaxLength: return MaxLength;
        case pcTabOrder: return TabOrder;
        default: return TGuiControl::GetProperty(Code);
    }
}

// Text, MaxLength and TabOrder go through their setters, so a loaded value is cut to length or
// moves siblings just as one set from code.
void TGuiEdit::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        case pcText: SetText(V.AsText()); break;
        case pcReadOnly: ReadOnly = V.AsBoolean(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcBlinkTicks: BlinkTicks = V.AsInteger(); break;
        case pcMaxLength: SetMaxLength(V.AsInteger()); break;
        case pcTabOrder: SetTabOrder(V.AsInteger()); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

TGuiFill* TGuiEdit::GetFill(int32_t Code) { return Code == pcSelector ? &Selector : TGuiControl::GetFill(Code); }

void TGuiEdit::SetFill(int32_t Code, const TGuiFill& Source) {
    if (Code == pcSelector)
        Selector.Assign(Source);
    else
        TGuiControl::SetFill(Code, Source);
}

// ---- text, limits, tab order ----

void TGuiEdit::SetText(const std::string& Value) {
    // Compared before Text is overwritten. OnChange is called last, so its handler sees the final
    // text, caret and scroll position.
    const bool changed = Value != Text;
    // A MaxLength of 0 or less means no limit.
    Text = MaxLength > 0 && Value.size() > std::size_t(MaxLength) ? Value.substr(0, std::size_t(MaxLength)) : Value;
    CaretPos = int32_t(Text.size());
    if (IsCaretHidden()) ScrollToShowRight(CaretPos);
    if (changed && OnChange) OnChange(this);
}

// Shortens text that is already too long and pulls the caret back inside it, without calling
// OnChange.
void TGuiEdit::SetMaxLength(int32_t Value) {
    MaxLength = Value;
    if (Value > 0 && Text.size() > std::size_t(Value)) {
        Text.resize(std::size_t(Value));
        CaretPos = std::min(CaretPos, Value);
    }
}

void TGuiEdit::SetTabOrder(int32_t Value) {
    // Stored before the loop, since the nested calls compare against it. Each sibling holding the
    // same number moves up by one and pushes the next in turn: with A 0, B 1 and C 2, giving C 0
    // makes A 1 and B 2.
    TabOrder = Value;
    if (!Owner) return;
    for (int i = Owner->ControlCount(); i-- > 0;) {
        auto* e = dynamic_cast<TGuiEdit*>(Owner->GetControl(i));
        if (e && e != this && e->TabOrder == Value) e->SetTabOrder(WrapAdd(Value, 1));
    }
}

void TGuiEdit::AssignNextTabOrder() {
    // One above the highest sibling order: 0 and 3 give 4, and a box without edit siblings gets 0.
    int32_t t = 0;
    if (Owner)
        for (int i = 0; i < Owner->ControlCount(); ++i) {
            auto* e = dynamic_cast<TGuiEdit*>(Owner->GetControl(i));
            if (e && e != this && e->TabOrder >= t) t = WrapAdd(e->TabOrder, 1);
        }
    TabOrder = t;
}

// Goes to the smallest order above this one, or wraps to the lowest: among 0, 2 and 5, box 2 leads
// to 5 and box 5 to 0. The lowest may be this box itself, so a lone one focuses itself.
void TGuiEdit::FocusNextByTabOrder() {
    if (!Owner) return;
    TGuiEdit* next = nullptr;
    TGuiEdit* lowest = nullptr;
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        auto* e = dynamic_cast<TGuiEdit*>(Owner->GetControl(i));
        if (!e) continue;
        if (!lowest || e->TabOrder < lowest->TabOrder) lowest = e;
        if (e != this && e->TabOrder > TabOrder && (!next || e->TabOrder < next->TabOrder)) next = e;
    }
    if (TGuiEdit* target = next ? next : lowest) target->SetFocus();
}

// ---- cells and scrolling ----

TRect TGuiEdit::CharRect(int32_t I) const {
    // The cell is relative to the control and ignores scrolling; text starts 2 pixels in. Without
    // a font the result is empty, which callers take as not measurable.
    TGfxFont* f = Font.Setup();
    if (!f) return TRect{};
    const int32_t h = Height();
    // Clamped so that substr cannot throw for an index outside the text.
    const std::size_t n = std::size_t(std::clamp<int64_t>(I, 0, int64_t(Text.size())));
    TRect r;
    r.Left = WrapAdd(safe_round(f->TextWidth(Text.substr(0, n))), 2);
    // A character's cell ends where the text up to and including it ends, less the font's spacing.
    // Past the last character there is nothing to measure, so the caret cell is half the height
    // wide: 10 pixels at height 20.
    if (I >= 0 && std::size_t(I) < Text.size())
        r.Right = WrapAdd(safe_round(f->TextWidth(Text.substr(0, n + 1)) - f->Interleave), 2);
    else
        r.Right = WrapAdd(r.Left, h / 2);
    r.Top = 2;
    r.Bottom = int32_t(std::max<int64_t>(int64_t(h) - 2, INT32_MIN));
    return r;
}

// A caret that is only partly in view counts as hidden. In a box 100 wide with no scroll, a cell
// from 98 to 108 shows 2 of its 10 pixels, so the callers scroll.
bool TGuiEdit::IsCaretHidden() const {
    const TRect c = CharRect(CaretPos);
    if (RectIsEmpty(c)) return false;
    const TRect r = GetScreenRect();
    const int64_t l = int64_t(c.Left) + r.Left - ScrollX, rr = int64_t(c.Right) + r.Left - ScrollX;
    const int64_t shown = std::min<int64_t>(rr, r.Right) - std::max<int64_t>(l, r.Left);
    return shown < rr - l;
}

// Brings the cell's right edge to 2 pixels inside the box: a right edge of 108 in a width of 100
// gives a scroll of 10.
void TGuiEdit::ScrollToShowRight(int32_t I) {
    const TRect c = CharRect(I);
    if (!RectIsEmpty(c)) SetScrollX(WrapAdd(WrapSub(c.Right, Width()), 2));
}

// Brings the cell's left edge to 2 pixels from the left of the box.
void TGuiEdit::ScrollToShowLeft(int32_t I) {
    const TRect c = CharRect(I);
    if (!RectIsEmpty(c)) SetScrollX(c.Left - 2);
}

void TGuiEdit::SetScrollX(int32_t Value) {
    ScrollX = Value;
    if (TGfxFont* f = Font.Setup()) {
        // The furthest scroll still leaves room for the end caret: text 96 wide in a box of 100 by
        // 20 gives 96 + 10 + 4 - 100 = 10. For short text this is negative and the clamp makes it
        // 0.
        const int64_t most = int64_t(safe_round(f->TextWidth(Text))) + Height() / 2 + 4 - Width();
        ScrollX = int32_t(std::clamp<int64_t>(std::min<int64_t>(ScrollX, most), 0, INT32_MAX));
    }
}

void TGuiEdit::CaretFromPoint(TPoint Point) {
    const TRect r = GetScreenRect();
    const TPoint q{WrapSub(Point.X, r.Left), WrapSub(Point.Y, r.Top)};
    bool found = false;
    // The loop includes the index after the last character, so the end cell can be hit too. A
    // point in no cell puts the caret at the end; without a font it stays where it was.
    for (int32_t i = 0; i <= int32_t(Text.size()); ++i) {
        TRect c = CharRect(i);
        if (RectIsEmpty(c)) return;
        c = OffsetRectBy(c, TPoint{-ScrollX, 0});
        if (PointInRectIncl(q, c)) {
            CaretPos = i;
            found = true;
            break;
        }
    }
    if (!found) CaretPos = int32_t(Text.size());
    if (IsCaretHidden()) {
        // Scrolls towards the half that was clicked, so a cell cut off at either edge comes fully
        // into view.
        if (q.X < Width() / 2)
            ScrollToShowLeft(CaretPos);
        else
            ScrollToShowRight(CaretPos);
    }
}

// ---- per tick and drawing ----

int TGuiEdit::mode() const { return TagIs(0) ? 0 : TagIs(1) ? 1 : -1; }

void TGuiEdit::Update() { BlinkCounter = WrapAdd(BlinkCounter, 1); }

// The test for 0 guards the division and means a steady mark. With BlinkTicks 30 the mark shows
// for counts 0 to 29 and is off for 30 to 59.
bool TGuiEdit::blinkVisible() const { return BlinkTicks == 0 || (int64_t(BlinkCounter) / BlinkTicks) % 2 == 0; }

// The caret cell in screen coordinates, cut to Q; an empty result means there is no caret to draw.
TRect TGuiEdit::caretCell(const TRect& Q) const {
    const TRect c = OffsetRectBy(CharRect(CaretPos), TPoint{WrapSub(Q.Left, ScrollX), WrapAdd(Q.Top, TextAdjust)});
    return IntersectRects(c, Q);
}

void TGuiEdit::drawText(const TGuiFont& G, const std::string& S, double X) {
    TGfxFont* f = G.Setup();
    if (!f || !GuiCanvas) return;
    const TRect r = GetScreenRect();
    // Text stays 2 pixels inside the border and within what the parents leave visible. The early
    // returns come before the clip is changed, so there is nothing to restore on them.
    const TRect clip = IntersectRects(InsetRect(r, 2, 2), GetVisibleRect());
    if (RectIsEmpty(clip)) return;
    const TRect saved = GuiCanvas->GetClipRect();
    GuiCanvas->SetClipRect(clip);
    const int32_t th = safe_round(f->TextHeight(S));
    // Centres the line: text 14 high in a box of 20 starts 3 pixels down.
    const int32_t y0 = th > 0 ? DivTrunc(int64_t(Height()) - th, 2) : 0;
    G.TextOut(S, X, double(r.Top) + y0 + TextAdjust);
    GuiCanvas->SetClipRect(saved);
}

void TGuiEdit::Draw() {
    const int m = mode();
    if (m < 0) return;
    const TRect r = GetScreenRect();
    if (m == 0) {
        const TGuiFont& g = StateFont();
        if (!g.Setup()) return;
        if (RectIsEmpty(IntersectRects(InsetRect(r, 2, 2), GetVisibleRect()))) return;
        drawText(g, Text, double(r.Left) + 2 - ScrollX);
        if (IsFocused() && Enabled) {
            const TRect c = caretCell(r);
            if (!RectIsEmpty(c) && blinkVisible()) GuiFillRect(c, Selector.Colors, fxBlend);
        }
        return;
    }
    // Drawing also changes state: a waiting field that has lost the focus gets its old key back
    // here.
    if (!IsFocused()) EndKeyWait();
    if (TGfxFont* f = Font.Setup()) drawText(Font, Text, double(r.Left) - ScrollX + (Width() - f->TextWidth(Text)) / 2);
    if (IsFocused() && Enabled) {
        // The mark covers the whole field but 4 pixels at each side; the caret cell only decides
        // whether it is shown.
        const TRect q{r.Left + 4, r.Top, r.Right - 4, r.Bottom};
        if (!RectIsEmpty(caretCell(q)) && blinkVisible()) GuiFillRect(q, Selector.Colors, fxBlend);
        // A field that waits for a key says so, over its blinking mark.
        if (Text.empty())
            if (TGfxFont* f = Font.Setup())
                drawText(Font, kKeyPrompt, double(r.Left) + (Width() - f->TextWidth(kKeyPrompt)) / 2);
    }
}

// ---- key sets ----

void TGuiEdit::EndKeyWait() {
    // Does nothing unless the field waits. The click that began the wait left *KeyCode alone, so
    // the earlier key can be shown again and taken out of the free set.
    if (mode() != 1 || !Text.empty()) return;
    SetText(KeyName(*KeyCode));
    TakeKeyCode(*KeyCode);
}

void TGuiEdit::endSiblingKeyWaits() {
    if (!Owner) return;
    for (int i = 0; i < Owner->ControlCount(); ++i) {
        auto* e = dynamic_cast<TGuiEdit*>(Owner->GetControl(i));
        if (e && e != this && !e->IsFocused()) e->EndKeyWait();
    }
}

void TGuiEdit::refocusOwner() {
    DoHide();
    DoShow();
}

// ---- mouse and keys ----

void TGuiEdit::DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t) {
    if (EventType != meDown || Button != gmbLeft) return;
    const int m = mode();
    if (m == 0) {
        CaretFromPoint(Point);
    } else if (m == 1) {
        // The code is freed before the wait starts, so the same key can be pressed to bind it
        // again.
        GiveKeyCodeBack(*KeyCode);
        SetText("");
    }
}

void TGuiEdit::DoKeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift) {
    const int m = mode();
    if (m == 0)
        textKey(Key, EventType, Shift);
    else if (m == 1)
        bindingKey(Key, EventType);
}

void TGuiEdit::insertAtCaret(const std::string& S) {
    // The caret is clamped because insert throws for a position beyond the end.
    const std::size_t at = std::size_t(std::clamp<int64_t>(CaretPos, 0, int64_t(Text.size())));
    Text.insert(at, S);
    CaretPos = int32_t(at + S.size());
}

void TGuiEdit::paste() {
    insertAtCaret(CleanPastedText(ClipboardText()));
    // The cut falls on the end of the whole text, not on the pasted part: with a limit of 5,
    // pasting "XY" after the "a" of "abcd" gives "aXYbc" with the caret at 3.
    if (MaxLength > 0 && Text.size() > std::size_t(MaxLength)) {
        Text.resize(std::size_t(MaxLength));
        CaretPos = std::min(CaretPos, MaxLength);
    }
    if (IsCaretHidden()) ScrollToShowRight(CaretPos);
    if (OnChange) OnChange(this);
}

// Caret movement, deletion and Ctrl+V act on the key-down event, while characters are inserted on
// the press event. A read-only box still lets the caret move.
void TGuiEdit::textKey(uint8_t Key, uint8_t EventType, uint8_t Shift) {
    const int32_t len = int32_t(Text.size());
    if (EventType == keDown) {
        switch (Key) {
            case vkRight:
                if (CaretPos < len) ++CaretPos;
                if (IsCaretHidden()) ScrollToShowRight(CaretPos);
                break;
            case vkLeft:
                if (CaretPos > 0) --CaretPos;
                if (IsCaretHidden()) ScrollToShowLeft(CaretPos);
                break;
            case vkHome:
                CaretPos = 0;
                if (IsCaretHidden()) ScrollToShowLeft(0);
                break;
            case vkEnd:
                CaretPos = len;
                if (IsCaretHidden()) ScrollToShowRight(CaretPos);
                break;
            case vkBack:
                if (ReadOnly) break;
                // Removes the character before the caret: at 2 in "abc" it leaves "ac" with the
                // caret at 1.
                if (CaretPos > 0 && CaretPos <= len) Text.erase(std::size_t(CaretPos - 1), 1);
                if (CaretPos > 0) --CaretPos;
                if (IsCaretHidden()) ScrollToShowRight(CaretPos);
                if (OnChange) OnChange(this);
                break;
            case vkDelete:
                if (ReadOnly) break;
                if (CaretPos >= 0 && CaretPos < len) Text.erase(std::size_t(CaretPos), 1);
                if (OnChange) OnChange(this);
                break;
            case vkV:
                if ((Shift & ssCtrl) && !ReadOnly) paste();
                break;
            default: break;
        }
    } else if (EventType == kePress) {
        if (Key >= 32 && Key <= 126) {
            if (ReadOnly || (MaxLength >= 1 && len >= MaxLength)) return;
            insertAtCaret(std::string(1, char(Key)));
            if (IsCaretHidden()) ScrollToShowRight(CaretPos);
            if (OnChange) OnChange(this);
        } else if (Key == vkTab && !ReadOnly) {
            // Tab is below 32, so it is not inserted as text; a read-only box does not pass the
            // focus on.
            FocusNextByTabOrder();
        }
    }
}

// Special keys are bound on key-down, printable ones on the press event that follows. The down
// event for the letter A stores 65 and returns, as 65 is not in the special set; the press then
// brings the character "a", which is 97, and binds 65. Taking 97 as the code would name a numeric
// pad key instead.
void TGuiEdit::bindingKey(uint8_t Key, uint8_t EventType) {
    // A field left waiting earlier in this frame takes its key back before this one
    // looks at the free keys, so no key is bound twice.
    endSiblingKeyWaits();
    if (EventType == keDown) {
        pressedKey_ = Key;
        if (!GuiFreeSpecialKeys || !GuiFreeSpecialKeys->test(Key)) return;
        insertAtCaret(KeyName(Key));
        *KeyCode = Key;
        GuiFreeSpecialKeys->reset(Key);
        refocusOwner();
    } else if (EventType == kePress && !ReadOnly) {
        // The key that typed the character: its code is what play tests as held.
        const int32_t code = pressedKey_ >= 0 ? pressedKey_ : KeyCodeOfCharacter(char(Key));
        // Used for one press only, so a later press without its own key-down falls back to the
        // character's code.
        pressedKey_ = -1;
        if (Key <= 32 || Key >= 127 || !isBindable(code) || !GuiFreePrintableKeys ||
            !GuiFreePrintableKeys->test(std::size_t(code)))
            return;
        insertAtCaret(KeyName(code));
        if (OnChange) OnChange(this);
        GuiFreePrintableKeys->reset(std::size_t(code));
        *KeyCode = code;
        refocusOwner();
    } else if (EventType == keUp) {
        // Forgets the key on release, so it cannot be paired with a character typed later.
        pressedKey_ = -1;
    }
}
