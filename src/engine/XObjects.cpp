/*
 * Computes and stores the angle from an object to a point.
 */
#include "XObjects.h"

#include <cmath>

float TXObject::AngleTo(double PX, double PY) {
    Angle = static_cast<float>(std::atan2(PY - double(Y), PX - double(X)));
    return Angle;
}
