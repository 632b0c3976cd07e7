/*
 * Turns property codes into changes of the rectangle, tag and state flags that controls inherit.
 * SetProperty sends position, size, visibility and enabled state through the setters, so hooks and
 * events run just as they do for direct calls. SetVisible and SetEnabled store the flag before
 * calling a hook, because an override such as TGuiControl::DoHide searches the owner's children by
 * their current flags.
 */
#include "GuiComponents.h"

void TGuiComponent::DescribeProperties() {
    TGuiObject::DescribeProperties();
    SetTypeInfo("TGuiComponent", "TGuiComponent generic class");
    AddProperty("Left", ptInteger, pcLeft, "The horizontal position of component in pixels");
    AddProperty("Top", ptInteger, pcTop, "The vertical position of component in pixels");
    AddProperty("Width", ptInteger, pcWidth, "The horizontal size of component in pixels");
    AddProperty("Height", ptInteger, pcHeight, "The vertical size of component in pixels");
    AddProperty("Tag", ptText, pcTag, "User-defined attribute");
    AddProperty("Visible", ptBoolean, pcVisible, "Whether this component is visible or not");
    AddProperty("Enabled", ptBoolean, pcEnabled, "Whether this component can receive and respond to events");
}

TGuiVariant TGuiComponent::GetProperty(int32_t Code) const {
    switch (Code) {
        case pcLeft: return BoundsRect.Left;
        case pcTop: return BoundsRect.Top;
        case pcWidth: return Width();
        case pcHeight: return Height();
        case pcTag: return Tag;
        case pcVisible: return Visible;
        case pcEnabled: return Enabled;
        default: return TGuiObject::GetProperty(Code);
    }
}

void TGuiComponent::SetProperty(int32_t Code, const TGuiVariant& Value) {
    switch (Code) {
        case pcLeft: SetBound(0, Value.AsInteger()); break;
        case pcTop: SetBound(1, Value.AsInteger()); break;
        case pcWidth: SetBound(2, Value.AsInteger()); break;
        case pcHeight: SetBound(3, Value.AsInteger()); break;
        // The variant is kept as given, without conversion, so a Tag may hold text as well as a
        // number.
        case pcTag: Tag = Value; break;
        case pcVisible: SetVisible(Value.AsBoolean()); break;
        case pcEnabled: SetEnabled(Value.AsBoolean()); break;
        default: TGuiObject::SetProperty(Code, Value);
    }
}

void TGuiComponent::SetBound(int Index, int32_t Value) {
    TRect r = BoundsRect;
    switch (Index) {
        case 0:
            // The far edge moves first, while r.Left still holds the old value. Moving 10..110 to
            // 30 adds 20 to Right and gives 30..130.
            r.Right = WrapAdd(r.Right, int64_t(Value) - r.Left);
            r.Left = Value;
            break;
        case 1:
            r.Bottom = WrapAdd(r.Bottom, int64_t(Value) - r.Top);
            r.Top = Value;
            break;
        case 2: r.Right = WrapAdd(r.Left, Value); break;
        case 3: r.Bottom = WrapAdd(r.Top, Value); break;
        default: break;
    }
    // The hook gets a working copy and may change it; BoundsRect is written once, with the result.
    AdjustBounds(r);
    BoundsRect = r;
}

int32_t TGuiComponent::GetBound(int Index) const {
    if (Index == 2) return Width();
    if (Index == 3) return Height();
    return 0;
}

void TGuiComponent::SetVisible(bool Value) {
    if (Visible == Value) return;
    Visible = Value;
    if (Value) {
        DoShow();
        if (OnShow) OnShow(this);
    } else {
        // Hiding mirrors showing: the event comes before the hook, so an OnHide handler runs
        // before DoHide can move the owner's focus.
        if (OnHide) OnHide(this);
        DoHide();
    }
}

void TGuiComponent::SetEnabled(bool Value) {
    if (Enabled == Value) return;
    Enabled = Value;
    if (Value)
        DoEnable();
    else
        DoDisable();
}
