/*
 * Shows strings as rows, lets a child scroll bar choose the visible part, and turns mouse
 * positions into a hover row and a selection. Draw does bookkeeping as well as painting: it
 * derives TopIndex from the bar's position, pulls TopIndex and ItemIndex back after the list has
 * shrunk, and places the bar. DoMouseEvent relies on the TopIndex that Draw left, so a click is
 * matched to the rows last painted. Plain values pass through GetProperty and SetProperty, styles
 * through the fill and font accessors.
 */
#include "GuiListbox.h"

#include <algorithm>

#include "GfxFonts.h"
#include "GfxImages.h"

namespace {
// Numbering starts at kClassCodes, and the switches below pass other codes on to TGuiControl. A
// code that also belonged to the base would hide the base property.
enum : int32_t {
    pcItems = kClassCodes,
    pcItemSize,
    pcIndexed,
    pcItemIndex,
    pcTextAdjust,
    pcIndexedFont,
    pcBorderColor,
    pcScrollButton,
    pcScrollFill,
    pcScrollPressed,
    pcScrollArrow
};
}  // namespace

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string s;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (i) s += "\r\n";
        s += Lines[i];
    }
    return s;
}

// CR LF, a lone CR and a lone LF each end one line, so "a\r\n\r\nb" gives "a", "" and "b". A break
// at the very end adds no empty line: "a\r\n" gives just "a", and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < Text.size()) {
        std::size_t j = i;
        while (j < Text.size() && Text[j] != '\r' && Text[j] != '\n') ++j;
        out.push_back(Text.substr(i, j - i));
        // CR is tested before LF so that the pair counts as one break; the other order would turn
        // CR LF into two.
        if (j < Text.size() && Text[j] == '\r') ++j;
        if (j < Text.size() && Text[j] == '\n') ++j;
        i = j;
    }
    return out;
}

// Scroll is a const pointer, so it has to be created here in the initializer list; the base part
// is already built when it receives this box as Owner.
TGuiListBox::TGuiListBox(TGuiControl* Owner) : TGuiControl(Owner), Scroll(new TGuiScroll(this)) {
    Indexed.SetAllColors(0xFFE7C3AEu);
    IndexedFont.SetColors(0xFFC65B1Fu);
    Bkgrnd.SetColors(0xFFF3E7E4u, 0xFFF5E4DFu, 0xFFFFF3EFu, 0xFFFFFFFFu);
    Selected.SetAllColors(0xFFF7DFD6u);
    Font.SetColors(0xFFC56A31u);
    DisabledFont.SetColors(0xFF5F6B70u);
    SetBound(2, 200);
    SetBound(3, 150);
    Scroll->SetBound(2, 16);
    // Once the pointer is over the bar it is over no row, so the highlight is dropped.
    Scroll->OnMouseEnter = [this](TGuiControl*) { ClearHover(); };
    Scroll->Position = 1.0;
}

void TGuiListBox::DescribeProperties() {
    TGuiControl::DescribeProperties();
    SetTypeInfo("TGuiListBox", "TGuiListBox is a simple set of multiple selectable strings");
    for (const char* k : {"bkgrnd", "selected", "font"}) DescribeStdProperty(k);
    AddProperty("Items", ptStrings, pcItems, "The list of displayed strings");
    AddProperty("ItemSize", ptInteger, pcItemSize, "The size of individual item in the list");
    AddProperty("Indexed", ptFill, pcIndexed, "The fill-style of a selected item");
    AddProperty("ItemIndex", ptInteger, pcItemIndex, "The index of currently selected item");
    AddProperty("TextAdjust", ptInteger, pcTextAdjust, "The vertical text adjustment");
    AddProperty("IndexedFont", ptFont, pcIndexedFont, "The font to be used with the selected item");
    AddProperty("BorderColor", ptColor, pcBorderColor, "The color of control's border");
    AddProperty("ScrollButton", ptFill, pcScrollButton, "The fill-style of scrollbar's buttons");
    AddProperty("ScrollFill", ptFill, pcScrollFill, "The fill-style of scrollbar's scrolling area");
    AddProperty("ScrollPressed", ptFill, pcScrollPressed, "The fill-style scrollbar's pressed buttons");
    AddProperty("ScrollArrow", ptColor, pcScrollArrow, "The color of scrollbar's arrows");
}

TGuiVariant TGuiListBox::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcItems: return JoinLines(Items);
        case pcItemSize: return ItemSize;
        case pcItemIndex: return ItemIndex;
        case pcTextAdjust: return TextAdjust;
        case pcBorderColor: return BorderColor;
        case pcScrollArrow: return Scroll->ArrowColor;
        default: return TGuiControl::GetProperty(Code);
    }
}

void TGuiListBox::SetProperty(int32_t Code, const TGuiVariant& V) {
    switch (Code) {
        // ItemIndex and TopIndex are left alone here and may point past a shorter list until the
        // next Draw corrects them.
        case pcItems: Items = SplitLines(V.AsText()); break;
        case pcItemSize: ItemSize = V.AsInteger(); break;
        case pcItemIndex: ItemIndex = V.AsInteger(); break;
        case pcTextAdjust: TextAdjust = V.AsInteger(); break;
        case pcBorderColor: SetBorderColor(V.AsLow32()); break;
        case pcScrollArrow: Scroll->ArrowColor = V.AsLow32(); break;
        default: TGuiControl::SetProperty(Code, V);
    }
}

TGuiFill* TGuiListBox::GetFill(int32_t Code) {
    switch (Code) {
        case pcIndexed: return &Indexed;
        case pcScrollButton: return &Scroll->ButtonFill;
        case pcScrollFill: return &Scroll->TrackFill;
        case pcScrollPressed: return &Scroll->PressedFill;
        default: return TGuiControl::GetFill(Code);
    }
}

void TGuiListBox::SetFill(int32_t Code, const TGuiFill& Source) {
    // GetFill holds the mapping from code to fill, so a new fill code must be added there as well
    // as to this condition.
    if (Code == pcIndexed || Code == pcScrollButton || Code == pcScrollFill || Code == pcScrollPressed)
        GetFill(Code)->Assign(Source);
    else
        TGuiControl::SetFill(Code, Source);
}

TGuiFont* TGuiListBox::GetFont(int32_t Code) { return Code == pcIndexedFont ? &IndexedFont : TGuiControl::GetFont(Code); }

void TGuiListBox::SetFont(int32_t Code, const TGuiFont& Source) {
    if (Code == pcIndexedFont)
        IndexedFont.Assign(Source);
    else
        TGuiControl::SetFont(Code, Source);
}

// Box and bar keep separate copies of the colour. Writing BorderColor directly would leave the
// bar's outline in the old one.
void TGuiListBox::SetBorderColor(uint32_t Color) {
    BorderColor = Color;
    Scroll->BorderColor = Color;
}

int32_t TGuiListBox::RowCount() const {
    if (ItemSize <= 0) return 0;
    // The 2 leaves one pixel for the outline at top and bottom: a height of 150 with 18-pixel
    // items gives 148 / 18 = 8 rows. A strongly negative height gives a negative count, for which
    // Draw's row loop does not run.
    const int64_t rows = (int64_t(Height()) - 2) / ItemSize;
    return static_cast<int32_t>(std::clamp<int64_t>(rows, INT32_MIN, int64_t(Items.size())));
}

void TGuiListBox::Draw() {
    const TRect r = GetScreenRect();
    if (TagIs(0))
        scrollWidth_ = 16;
    else if (TagIs(1))
        scrollWidth_ = GuiPatternSize(GuiImage(Scroll->TrackFill.GetColor(0))).X;
    const int32_t count = static_cast<int32_t>(std::min<std::size_t>(Items.size(), INT32_MAX));
    const int32_t rows = RowCount();
    Scroll->SetVisible(rows < count);
    const bool standard = TagIs(0), images = TagIs(1);
    if (!standard && !images) return;
    if (standard)
        Scroll->DrawFx = DrawFx;
    else
        Scroll->Tag = Tag;
    if (Scroll->Visible) {
        // With 12 items and 8 rows n is 4, the number of possible scroll steps: SmallStep becomes
        // 0.25, LargeStep 1.0, and a Position of 0.5 gives TopIndex 2. The bar is meant to show
        // when rows is below count, which keeps n above zero for the divisions.
        const int32_t n = count - rows;
        Scroll->SmallStep = 1.0 / n;
        Scroll->LargeStep = 4.0 / n;
        TopIndex = safe_round(n * Scroll->Position);
    }
    // When items were removed and the bar is hidden, the block above no longer updates TopIndex.
    // With 5 items, 5 rows and an old TopIndex of 3, this sets it to 0.
    if (int64_t(count) < int64_t(TopIndex) + rows) TopIndex = std::max(count - rows, 0);
    TRect a = r;
    if (images) GuiDrawImage(GuiImage(Bkgrnd.GetColor(0)), 0, r.Left, r.Top);
    // Rows and outline give way to the bar, but the + 1 lets them reach one pixel further right
    // than its full width would allow.
    if (Scroll->Visible) a.Right = r.Right - scrollWidth_ + 1;
    if (standard && Bkgrnd.Visible) GuiFillRect(a, Bkgrnd.Colors, DrawFx);
    GuiOutline(a, BorderColor, DrawFx);
    if (ItemIndex >= count) ItemIndex = -1;
    for (int32_t i = 0; i < rows; ++i) {
        // The extra 1 keeps rows inside the outline, and DoMouseEvent subtracts the same 1. With
        // a.Top 100 and 18-pixel items, row 2 runs from 137 to 155.
        const int32_t top = a.Top + 1 + i * ItemSize;
        const TRect row{a.Left + 1, top, a.Right - 1, top + ItemSize};
        DrawItem(TopIndex + i, row, TopIndex + i == ItemIndex, TopIndex + i == HoverIndex);
    }
    // Set again on each pass that gets this far, so the bar follows the right edge and height of a
    // resized box.
    Scroll->SetBound(0, Width() - scrollWidth_);
    Scroll->SetBound(1, 0);
    Scroll->SetBound(3, Height());
}

// The background comes first and the text last. A selected row gets no hover look, and a disabled
// box shows no selection background.
void TGuiListBox::DrawItem(int Index, const TRect& Row, bool IsSelected, bool IsHover) {
    const TRect in = InsetRect(Row, 1, 1);
    if (TagIs(0)) {
        if (IsHover && Selected.Visible && !IsSelected) {
            GuiFillRect(in, Selected.Colors, DrawFx);
            GuiOutline(in, BorderColor, DrawFx);
        }
        if (Indexed.Visible && IsSelected && Enabled) {
            GuiFillRect(in, Indexed.Colors, DrawFx);
            GuiOutline(in, BorderColor, DrawFx);
        }
    } else if (TagIs(1)) {
        // The picture variant depends on whether the bar takes part of the row's width.
        const int p = Scroll->Visible ? 1 : 0;
        // The hover picture's number is in Indexed, the selection picture's in Selected.
        if (IsHover && Selected.Visible && !IsSelected) GuiDrawImage(GuiImage(Indexed.GetColor(0)), p, in.Left, in.Top);
        if (Indexed.Visible && IsSelected && Enabled) GuiDrawImage(GuiImage(Selected.GetColor(0)), p, in.Left, in.Top);
    } else {
        return;
    }
    if (Index < 0 || Index >= int(Items.size())) return;
    // Disabled wins over selected, so a disabled box uses one font for all its rows.
    const TGuiFont& f = !Enabled ? DisabledFont : IsSelected ? IndexedFont : Font;
    if (TGfxFont* rf = f.Setup()) {
        const std::string& s = Items[std::size_t(Index)];
        // Centres the text: a row from 10 to 190 with a text 60 wide starts it at 10 + 90 - 30 =
        // 70.
        const int32_t x = WrapAdd(Row.Left, int64_t(safe_round((int64_t(Row.Right) - Row.Left) / 2.0)) -
                                                safe_round(rf->TextWidth(s) / 2));
        // Centres within the inset row and then shifts by TextAdjust: 16 pixels of height and a
        // text 13 high give an offset of 1.
        const int32_t y =
            WrapAdd(in.Top, int64_t(DivTrunc(int64_t(in.Bottom) - in.Top - safe_round(rf->TextHeight(s)), 2)) +
                                TextAdjust);
        f.TextOut(s, x, y);
    }
}

void TGuiListBox::DoMouseEvent(TPoint P, uint8_t E, uint8_t B, uint8_t) {
    const TRect r = GetScreenRect();
    HoverIndex = -1;
    if (ItemSize > 0) {
        // With r.Top 100, 18-pixel items and P.Y 137 this is 36 / 18 = 2; a TopIndex of 3 makes
        // that item 5.
        const int64_t row = (int64_t(P.Y) - r.Top - 1) / ItemSize;
        const int64_t h = row + TopIndex;
        // Rows above the top (while the box holds the capture) select nothing.
        if (row >= 0 && h >= 0 && h < int64_t(Items.size())) HoverIndex = static_cast<int32_t>(h);
    }
    if (E == meDown && B == gmbLeft && HoverIndex != -1) {
        ItemIndex = HoverIndex;
        // Fires on each left press on an item, even if that item was already selected.
        if (OnChange) OnChange(this);
    }
    // Done last, so a leave event ends without a hover row even if P still lies over one.
    if (E == meLeave || !Enabled) HoverIndex = -1;
}
