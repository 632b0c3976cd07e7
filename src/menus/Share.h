// The exit promotion screen shown before the program ends: a background
// picture, link buttons and an exit button that unlocks after a countdown,
// all described by the side file "wdata\config.ini".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GfxImages.h"

class TShareButton {
public:
    TShareButton() = default;
    // Geometry of the hover, normal and disabled pictures, the three picture
    // files and the target ("exit" for the exit button).
    TShareButton(int HoverX, int HoverY, int X, int Y, int Width, int Height, int DisabledX, int DisabledY,
                 std::string Target, std::string NormalImage, std::string HoverImage, std::string DisabledImage);
    virtual ~TShareButton() = default;

    bool Hover = false;
    bool Enabled = true;
    bool Visible = true;
    int HoverX = 0, HoverY = 0;
    int X = 0, Y = 0;
    int Height = 0, Width = 0;
    int DisabledX = 0, DisabledY = 0;
    std::string Target;
    std::string HoverImage, NormalImage, DisabledImage;
    TGfxImage Image;

    bool IsExit() const { return Target == "exit"; }
    // Hover from a point in the 800 x 600 client space (edges included).
    void UpdateHover(int MouseX, int MouseY);
    void Draw();
    // The exit button closes the main form; a link button opens its link file.
    // Virtual so that tests can record clicks.
    virtual void Click();

private:
    // The picture file in Image and its stamp: a file changed on disk is read again.
    std::string loadedFile_;
    std::filesystem::file_time_type loadedTime_{};
    std::uintmax_t loadedSize_ = 0;
};

class TShareScreen {
public:
    TShareScreen();
    ~TShareScreen();
    TShareScreen(const TShareScreen&) = delete;
    TShareScreen& operator=(const TShareScreen&) = delete;

    bool Ok = true;
    int ButtonCount = 0;
    // In file order; the screen owns the buttons it read.
    std::vector<TShareButton*> Buttons;
    std::string BackgroundFile;
    int Countdown = 0;  // tenths of a second until the exit unlocks
    bool FixedTextSize = false;
    int TextSize = 0;
    TGfxImage Background;
    int CountdownX = 0, CountdownY = 0;
    uint32_t CountdownColor = 0xFFFFFFFFu;

    // Reads "wdata\config.ini" of the current directory; Ok is False when it is
    // missing, cannot be read or holds a fault (reading stops at the first one).
    void LoadConfig();
    void UpdateHover();
    void Draw();
    void DrawCountdown();

private:
    std::vector<std::unique_ptr<TShareButton>> owned_;
};

// True for a target that may be opened: a relative path inside the game folder.
bool IsSafeShareTarget(const std::string& Path);
