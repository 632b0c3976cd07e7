// The base of positioned, named effect objects.
#pragma once

#include <string>

class TXObject {
public:
    virtual ~TXObject() = default;

    std::string Name;
    float X = 0, Y = 0;  // position
    float Angle = 0;     // radians

    virtual void Update(float DeltaTime) = 0;
    // Sets Angle to the angle toward (PX, PY), measured from +X toward +Y, and returns it.
    virtual float AngleTo(double PX, double PY);
};
