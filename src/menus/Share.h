// The exit promotion screen shown before the program ends.
#pragma once

#include <vector>

class TShareButton {
public:
    virtual ~TShareButton() = default;
    bool Hover = false;
    // Virtual so that tests can record clicks.
    virtual void Click() {}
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
