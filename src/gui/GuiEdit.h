// The one-line text edit (block caret, caret keys, typing, deletion, Ctrl+V
// paste, length limit, read-only, Tab to the next edit) and, with Tag 1, the
// key-binding edit that waits for one free key, takes it out of the free key
// sets and keeps its code in KeyCode.
#pragma once

#include <bitset>
#include <memory>
#include <string>

#include "GuiControls.h"

using TKeyCodeSet = std::bitset<256>;

// Virtual-key codes a key-binding edit takes as special keys: Tab, Shift,
// Ctrl, Space, PageUp .. Down, Insert, Delete.
TKeyCodeSet SpecialKeyCodes();
// Key codes a key-binding edit takes through the character the key types: the
// digits, the letters, the numeric pad but its 0, and the punctuation keys (186 and up).
TKeyCodeSet BindableKeyCodes();
// A code read from a settings file: older files hold the character code of a
// punctuation key, which gives way to that key's code; letters, digits and the
// special keys stay.
int32_t KeyCodeFromSettings(int32_t Code);
// Takes a bound key out of its free set, or gives it back.
void TakeKeyCode(int32_t Code);
void GiveKeyCodeBack(int32_t Code);

// The free key sets the key-binding edits take keys from and give them back
// to (owned by the main form; nullptr leaves the edits without free keys).
extern TKeyCodeSet* GuiFreeSpecialKeys;
extern TKeyCodeSet* GuiFreePrintableKeys;

class TGuiEdit : public TGuiControl {
public:
    explicit TGuiEdit(TGuiControl* Owner);

    int32_t BlinkCounter = 0;
    std::string Text;
    int32_t ScrollX = 0;
    int32_t TextAdjust = 0;
    int32_t CaretPos = 0;
    TGuiFill Selector;
    int32_t BlinkTicks = 8;
    TGuiNotifyEvent OnChange;
    bool ReadOnly = false;
    int32_t MaxLength = 0;
    int32_t TabOrder = 0;
    // Key-binding mode: the code of the bound key (the game writes and reads it).
    std::unique_ptr<int32_t> KeyCode;

    // What a key-binding edit shows while it waits for a key.
    static const char* const kKeyPrompt;
    // The key's name as the key-binding edits show it; empty for other codes.
    static std::string KeyName(int32_t Key);
    // Trims the text's ends (characters up to the blank) and drops every
    // character outside 32..126.
    static std::string CleanPastedText(const std::string& Text);

    void SetText(const std::string& Value);
    void SetMaxLength(int32_t Value);
    void SetTabOrder(int32_t Value);
    void AssignNextTabOrder();
    void FocusNextByTabOrder();

    // Character cell I in the edit's own coordinates; empty without a font.
    TRect CharRect(int32_t I) const;
    bool IsCaretHidden() const;
    void ScrollToShowRight(int32_t I);
    void ScrollToShowLeft(int32_t I);
    void SetScrollX(int32_t Value);
    void CaretFromPoint(TPoint Point);
    // Key-binding mode: a field that waits for a key (empty) stops waiting; it shows
    // the key still in KeyCode and takes that key out of the free sets again.
    void EndKeyWait();

    TGuiVariant GetProperty(int32_t Code) const override;
    void SetProperty(int32_t Code, const TGuiVariant& Value) override;
    TGuiFill* GetFill(int32_t Code) override;
    void SetFill(int32_t Code, const TGuiFill& Source) override;
    void Update() override;
    void Draw() override;
    void DoMouseEvent(TPoint Point, uint8_t EventType, uint8_t Button, uint8_t Shift) override;
    void DoKeyEvent(uint8_t Key, uint8_t EventType, uint8_t Shift) override;

protected:
    void DescribeProperties() override;

private:
    // 0 text, 1 key binding, -1 inert.
    int mode() const;
    bool blinkVisible() const;
    TRect caretCell(const TRect& Q) const;
    void drawText(const TGuiFont& G, const std::string& S, double X);
    void textKey(uint8_t Key, uint8_t EventType, uint8_t Shift);
    void bindingKey(uint8_t Key, uint8_t EventType);
    void insertAtCaret(const std::string& S);
    void paste();
    void refocusOwner();
    void endSiblingKeyWaits();

    int32_t pressedKey_ = -1;  // the last key down, for the character it types
};
