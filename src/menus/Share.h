// The exit promotion screen shown before the program ends.
#pragma once

#include <vector>

class TShareButton {
public:
    bool Hover = false;
    void Click() {}
};

class TShareScreen {
public:
    int Countdown = 0;
    bool Ok = false;
    std::vector<TShareButton*> Buttons;
    void LoadConfig();
    void UpdateHover();
    void Draw();
};
