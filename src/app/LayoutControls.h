// The controls the game looks up by name in the layout file, screen by screen.
// A layout that lacks one of them, has it with another class or away from its
// screen leaves some screen without its way out: the start refuses it.
#pragma once

#include <string>
#include <vector>

class TGuiControl;

// The class the game uses a control as.
enum class TLayoutKind { Any, Form, Button, Label, Edit, ListBox, Gauge };

struct TLayoutControl {
    std::string Name;
    TLayoutKind Kind;
};

struct TLayoutScreen {
    std::string Name;  // a TGuiForm at the top of the tree; empty for the whole tree
    std::vector<TLayoutControl> Controls;  // anywhere below it
};

// Every screen the game shows, with the controls on it that the game finds.
const std::vector<TLayoutScreen>& LayoutScreens();
// A screen or a control of LayoutScreens (names as the game spells them).
bool IsLayoutControl(const std::string& Name);
// The first name of LayoutScreens that the tree under Root lacks, holds with
// another class or holds outside its screen; empty when the tree has them all.
std::string MissingLayoutControl(TGuiControl& Root);
// The control the game finds by that name in its GUI, or nullptr.
TGuiControl* FindLayoutControl(const char* Name);
