// Clamping, rounding, colour conversion and small geometry.
#pragma once

#include <cstdint>

#include "platform/system/PlatformTypes.h"

int Clamp(int value, int low, int high);
float ClampFloat(float value, float low, float high);
// The nearest integer, halves away from zero.
std::int64_t Round(double x);
// Alpha in the top byte, then red, green and blue.
std::uint32_t ColorRefToArgb(COLORREF colour, int alpha);
double PointDistance(int x1, int y1, int x2, int y2);
void EllipsePoint(double& outX, double& outY, double centreX, double centreY, double radiusX, double radiusY,
                  double angle);
// Degrees to radians.
float ConvertAngle(float x);
