/*
 * Gives shadows their picture and place at creation, keeps the cursor sprite on the mouse position
 * at each move, and stores the bat kind that the bonuses set.
 */
#include "GameClasses.h"

#include "Unit1.h"

// Placeholders until the game objects land.
TShadow::TShadow(TSpriteEngine* Engine, const std::string& Image, float AX, float AY, int AZ) : TSprite(Engine) {
    ImageName = Image;
    X = AX;
    Y = AY;
    SetZ(AZ);
}

TCursor::TCursor(TSpriteEngine* Engine) : TAnimatedSprite(Engine) {
    Name = "cursor";
    ImageName = "cursor";
    SetZ(1000);
    TMousePos m = MouseCursorPos();
    X = float(m.X);
    Y = float(m.Y);
}

void TCursor::DoMove(float) {
    TMousePos m = MouseCursorPos();
    X = float(m.X);
    Y = float(m.Y);
}

void TBita::SetKind(int Value) { Kind = Value; }
