/*
 * Keeps a tree of controls and routes drawing, hit tests, mouse and key events through it. The
 * constructor registers a control with its owner, and the destructor unregisters it and deletes
 * its children. The order of controls_ is shared by drawing, which runs from the last child to the
 * first, and by ControlAtPoint, which runs the other way, so the topmost control is the one hit.
 * CtrlIndex names the focused child at each level, and KeyEvent follows these indices down from
 * the control it is called on.
 */
#include "GuiControls.h"

#include <algorithm>

#include "Canvas.h"
#include "GfxImages.h"

TGuiControl::TGuiControl(TGuiControl* Owner) : Owner(Owner) {
    // The owner stores a raw pointer and deletes it in ClearControls, so an owned control must
    // live on the heap. The first child added to an owner without focus becomes its focused child.
    if (Owner) Owner->AddControl(this);
    CtrlIndex = -1;
}

TGuiControl::~TGuiControl() {
    // Leaving the owner's list first keeps the owner from deleting this control a second time.
    if (Owner) Owner->RemoveControl(this);
    ClearControls();
}

void TGuiControl::DescribeProperties() {
    TGuiComponent::DescribeProperties();
    SetTypeInfo("TGuiControl", "TGuiControl generic class");
    AddProperty("Name", ptText, pcName, "The unique name of control");
    AddProperty("DrawFx", ptDrawFx, pcDrawFx, "Drawing effect used with this control");
}

// Lets a derived class choose which of the shared fills and fonts it lists. The get and set
// methods answer for all five codes whether or not they were listed here.
void TGuiControl::DescribeStdProperty(const std::string& KeyWord) {
    const std::string k = LowerCaseAscii(KeyWord);
    if (k == "font")
        AddProperty("Font", ptFont, pcFont, "The font of the displayed text");
    else if (k == "bkgrnd")
        AddProperty("Bkgrnd", ptFill, pcBkgrnd, "How to fill the background of this control");
    else if (k == "border")
        AddProperty("Border", ptFill, pcBorder, "The fill style of control's border");
    else if (k == "selected")
        AddProperty("Selected", ptFill, pcSelected, "How to fill the control when it's selected");
    else if (k == "disabledfont")
        AddProperty("DisabledFont", ptFont, pcDisabledFont, "The text font when the control is disabled");
}

TGuiVariant TGuiControl::GetProperty(int32_t Code) const {
    if (Code == pcName) return Name;
    if (Code == pcDrawFx) return DrawFx;
    return TGuiComponent::GetProperty(Code);
}

void TGuiControl::SetProperty(int32_t Code, const TGuiVariant& Value) {
    if (Code == pcName)
        Name = Value.AsText();
    else if (Code == pcDrawFx)
        DrawFx = Value.AsLow32();
    else
        TGuiComponent::SetProperty(Code, Value);
}

// Returns a pointer to the control's own fill, so changes made through it take effect directly and
// it is valid only while the control lives.
TGuiFill* TGuiControl::GetFill(int32_t Code) {
    switch (Code) {
        case pcBkgrnd: return &Bkgrnd;
        case pcBorder: return &Border;
        case pcSelected: return &Selected;
        default: return TGuiComponent::GetFill(Code);
    }
}

void TGuiControl::SetFill(int32_t Code, const TGuiFill& Source) {
    switch (Code) {
        case pcBkgrnd:
        case pcBorder:
        case pcSelected: GetFill(Code)->Assign(Source); break;
        default: TGuiComponent::SetFill(Code, Source);
    }
}

TGuiFont* TGuiControl::GetFont(int32_t Code) {
    if (Code == pcFont) return &Font;
    if (Code == pcDisabledFont) return &DisabledFont;
    return TGuiComponent::GetFont(Code);
}

void TGuiControl::SetFont(int32_t Code, const TGuiFont& Source) {
    if (Code == pcFont)
        Font.Assign(Source);
    else if (Code == pcDisabledFont)
        DisabledFont.Assign(Source);
    else
        TGuiComponent::SetFont(Code, Source);
}

// ---- children ----

TGuiControl* TGuiControl::GetControl(int Index) const {
    return Index >= 0 && Index < ControlCount() ? controls_[std::size_t(Index)] : nullptr;
}

int TGuiControl::IndexOfControl(const TGuiControl* Control) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == Control) return static_cast<int>(i);
    return -1;
}

int TGuiControl::AddControl(TGuiControl* Control) {
    int i = IndexOfControl(Control);
    // Adding a child twice keeps its place. Control->Owner is not changed here; the constructor
    // sets it.
    if (i >= 0) return i;
    controls_.push_back(Control);
    i = ControlCount() - 1;
    if (CtrlIndex == -1) CtrlIndex = i;
    return i;
}

void TGuiControl::RemoveControl(TGuiControl* Control) {
    int i = IndexOfControl(Control);
    if (i < 0) return;
    // Focus is dropped before the erase and chosen again after it, so the search runs over the
    // remaining children. The removed control is not deleted.
    if (i == CtrlIndex) CtrlIndex = -1;
    controls_.erase(controls_.begin() + i);
    if (CtrlIndex == -1) SelectFirstFocusable();
}

void TGuiControl::ClearControls() {
    for (std::size_t i = controls_.size(); i-- > 0;) {
        TGuiControl* c = controls_[i];
        // The slot is cleared before the delete because the child's destructor calls RemoveControl
        // on this owner. It then finds no match and returns, so the vector does not shift during
        // the loop.
        controls_[i] = nullptr;
        delete c;
    }
    controls_.clear();
}

TGuiControl* TGuiControl::FindControl(const std::string& Name) {
    const std::string want = LowerCaseAscii(Name);
    std::function<TGuiControl*(TGuiControl*)> search = [&](TGuiControl* c) -> TGuiControl* {
        for (TGuiControl* child : c->controls_) {
            // A child is compared before its own subtree, and the subtree before the next sibling.
            if (LowerCaseAscii(child->Name) == want) return child;
            if (TGuiControl* f = search(child)) return f;
        }
        return nullptr;
    };
    if (LowerCaseAscii(this->Name) == want) return this;
    return search(this);
}

// ---- focus and order ----

void TGuiControl::SelectFirstFocusable() {
    // If no child is both visible and enabled, -1 stays, and KeyEvent then handles keys in this
    // control itself.
    CtrlIndex = -1;
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->Visible && controls_[i]->Enabled) {
            CtrlIndex = static_cast<int>(i);
            return;
        }
}

void TGuiControl::SetFocus() {
    if (!Owner) return;
    // Each owner up to the root is pointed at the child on this path. Setting just the nearest
    // owner would leave keys going to another branch.
    Owner->CtrlIndex = Owner->IndexOfControl(this);
    Owner->SetFocus();
}

bool TGuiControl::IsFocused() const {
    if (!Owner) return true;
    // Focus holds only if the whole chain of owners agrees; being the chosen child of an unfocused
    // panel is not enough.
    return Owner->CtrlIndex == Owner->IndexOfControl(this) && Owner->IsFocused();
}

void TGuiControl::MoveToFront(int Index) {
    // An index of -1, as IndexOfControl gives for a stranger, is ignored here and in MoveToBack.
    if (Index < 0 || Index >= ControlCount()) return;
    if (Index == CtrlIndex) CtrlIndex = 0;
    TGuiControl* c = controls_[std::size_t(Index)];
    controls_.erase(controls_.begin() + Index);
    controls_.insert(controls_.begin(), c);
}

void TGuiControl::MoveToBack(int Index) {
    if (Index < 0 || Index >= ControlCount()) return;
    if (Index == CtrlIndex) CtrlIndex = ControlCount() - 1;
    TGuiControl* c = controls_[std::size_t(Index)];
    controls_.erase(controls_.begin() + Index);
    controls_.push_back(c);
}

void TGuiControl::BringToFront() {
    if (Owner) Owner->MoveToFront(Owner->IndexOfControl(this));
}

void TGuiControl::SendToBack() {
    if (Owner) Owner->MoveToBack(Owner->IndexOfControl(this));
}

void TGuiControl::DoShow() {
    // A shown control triggers a choice only when the owner has no focus, so it never takes focus
    // from a sibling. The choice may fall on an earlier sibling.
    if (Owner && Owner->CtrlIndex == -1) Owner->SelectFirstFocusable();
}

void TGuiControl::DoHide() {
    // The test for 0 or more matters: without it, an owner with no focus and a control missing
    // from its list would compare equal at -1.
    if (Owner && Owner->CtrlIndex >= 0 && Owner->CtrlIndex == Owner->IndexOfControl(this))
        Owner->SelectFirstFocusable();
}

// ---- geometry ----

TRect TGuiControl::GetScreenRect() const {
    if (!Owner) return BoundsRect;
    const TRect o = Owner->GetScreenRect();
    // BoundsRect is relative to the owner, so offsets add up along the chain: a child at (10, 5)
    // in a root at (100, 50) lands at (110, 55).
    return OffsetRectBy(BoundsRect, TPoint{o.Left, o.Top});
}

TRect TGuiControl::GetVisibleRect() const {
    if (!Owner) return BoundsRect;
    // Intersecting with each owner in turn means that no part outside an ancestor counts as
    // visible.
    return IntersectRects(GetScreenRect(), Owner->GetVisibleRect());
}

TPoint TGuiControl::ScreenToClient(TPoint P) const {
    const TRect r = GetScreenRect();
    return TPoint{WrapSub(P.X, r.Left), WrapSub(P.Y, r.Top)};
}

// ---- per frame ----

void TGuiControl::UpdateTree() {
    // A control updates before its children, and hidden controls are updated too.
    Update();
    // Index loop: an Update may not add children, but stay safe if it does.
    for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->UpdateTree();
}

void TGuiControl::DrawTree() {
    const TRect r = GetVisibleRect();
    // An empty area ends the whole branch, since children are clipped to this rectangle as well.
    if (r.Top >= r.Bottom || r.Left >= r.Right) return;
    if (GuiCanvas) {
        // The clip is restored after Draw so that it does not cut whatever is drawn next.
        const TRect saved = GuiCanvas->GetClipRect();
        GuiCanvas->SetClipRect(r);
        Draw();
        GuiCanvas->SetClipRect(saved);
    }
    // Visible is tested here for the children, not at the top for the control itself, so a call on
    // a hidden root still draws it. The size is read again in case a Draw removed children.
    for (std::size_t i = controls_.size(); i-- > 0;)
        if (i < controls_.size() && controls_[i]->Visible) controls_[i]->DrawTree();
}

TGuiControl* TGuiControl::ControlAtPoint(TPoint Point) {
    if (!Visible) return nullptr;
    if (!PointInRectIncl(Point, GetVisibleRect())) return nullptr;
    // The control itself is the answer only when no child takes the point. Disabled controls are
    // found too; MouseEvent withholds their click events.
    for (TGuiControl* c : controls_)
        if (TGuiControl* hit = c->ControlAtPoint(Point)) return hit;
    return this;
}

// ---- events ----

void TGuiControl::MouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) {
    // A click is dropped when this control or an ancestor is hidden, for example by the handler of
    // the release before it. Other event types still pass, so MouseOver and a pressed state can be
    // reset.
    if (EventType == meClick || EventType == meDblClick)
        for (const TGuiControl* c = this; c; c = c->Owner)
            if (!c->Visible) return;
    // The class hook runs first, then the general OnMouse, then the specific event. The first two
    // also run for disabled controls.
    DoMouseEvent(Point, EventType, Button, Shift);
    if (OnMouse) OnMouse(this, Point, EventType, Button, Shift);
    switch (EventType) {
        case meClick:
            if (Enabled && OnClick && PointInRectIncl(Point, GetScreenRect())) OnClick(this);
            break;
        case meDblClick:
            if (Enabled && OnDblClick && PointInRectIncl(Point, GetScreenRect())) OnDblClick(this);
            break;
        case meEnter:
            MouseOver = true;
            if (OnMouseEnter) OnMouseEnter(this);
            break;
        case meLeave:
            MouseOver = false;
            if (OnMouseLeave) OnMouseLeave(this);
            break;
        default: break;
    }
}

void TGuiControl::KeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift) {
    if (CtrlIndex >= 0 && CtrlIndex < ControlCount()) {
        // The event goes to the end of the focus path, and the controls passed on the way get
        // neither DoKeyEvent nor OnKey.
        controls_[std::size_t(CtrlIndex)]->KeyEvent(Key, EventType, Shift);
        return;
    }
    DoKeyEvent(Key, EventType, Shift);
    if (OnKey) OnKey(this, Key, EventType, Shift);
}

// ---- drawing helpers ----

void GuiFillRect(const TRect& R, const TColor4& Colors, uint32_t Fx) {
    if (GuiCanvas) GuiCanvas->FillQuad(QuadFromRect(R), Colors, int(Fx));
}

void GuiWireRect(const TRect& R, const TColor4& Colors, uint32_t Fx) {
    if (GuiCanvas) GuiCanvas->WireQuad(QuadFromRect(R), Colors, int(Fx));
}

void GuiLine(float X1, float Y1, float X2, float Y2, uint32_t Color, uint32_t Fx) {
    if (GuiCanvas) GuiCanvas->Line(X1, Y1, X2, Y2, Color, Color, int(Fx));
}

void GuiTexMap(TGfxImage* Image, int Pattern, const TRect& R, const TColor4& Colors, uint32_t Fx) {
    if (GuiCanvas && Image) GuiCanvas->TexMap(Image, QuadFromRect(R), Colors, MakePatternDesc(Pattern), int(Fx));
}

TPoint GuiPatternSize(const TGfxImage* Image) { return Image ? Image->PatternSize : TPoint{0, 0}; }

void GuiDrawImage(TGfxImage* Image, int Pattern, int X, int Y) {
    const TPoint s = GuiPatternSize(Image);
    // A null image has size 0, 0 and GuiTexMap then draws nothing.
    GuiTexMap(Image, Pattern, TRect{X, Y, X + s.X, Y + s.Y}, clWhite4, fxBlend);
}
