// A list of strings, one row per item: the row under the mouse is
// highlighted, a left click selects; a scroll bar (its own child) appears
// when the items do not fit. Tag 1 draws pictures instead of fills.
#pragma once

#include <string>
#include <vector>

#include "GuiControls.h"
#include "GuiScroll.h"

class TGuiListBox : public TGuiControl {
public:
    explicit TGuiListBox(TGuiControl* Owner);

    std::vector<std::string> Items{"Item 1", "Item 2", "Item 3"};
    TGuiScroll* const Scroll;
    TGuiFill Indexed;
    int32_t ItemSize = 18;
    int32_t ItemIndex = -1;
    int32_t TopIndex = 0;
    int32_t HoverIndex = -1;
    TGuiNotifyEvent OnChange;
    uint32_t BorderColor = 0xFFB99D7Fu;
    TGuiFont IndexedFont;
    int32_t TextAdjust = 0;

    void SetBorderColor(uint32_t Color);
    void ClearHover() { HoverIndex = -1; }
    // Whole rows that fit, at most the item count; 0 for an ItemSize below 1.
    int32_t RowCount() const;
    void DrawItem(int Index, const TRect& Row, bool IsSelected, bool IsHover);

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    TGuiFill* GetFill(int32_t Code) override;
    void SetFill(int32_t Code, const TGuiFill& Source) override;
    TGuiFont* GetFont(int32_t Code) override;
    void SetFont(int32_t Code, const TGuiFont& Source) override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;

protected:
    void DescribeProperties() override;

private:
    int32_t scrollWidth_ = 16;
};

// Items joined with CR LF, and a text split at its line breaks.
std::string JoinLines(const std::vector<std::string>& Lines);
std::vector<std::string> SplitLines(const std::string& Text);
