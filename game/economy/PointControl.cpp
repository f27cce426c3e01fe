#include "game/economy/PointControl.h"

#include <cmath>

#include "game/economy/NumberFormat.h"

PointControl* PointControl::Instance = nullptr;

std::string PointControl::ToKMB(float value) {
  return ToKMB(value, NumberCulture::Current());
}

std::string PointControl::ToKMB(float value, const NumberCulture& culture) {
  float a = std::fabs(value);
  if (a >= 1000000000.0f) return NumberFormat::Fixed(value / 1000000000.0f, 1, culture) + "B";
  if (a >= 1000000.0f) return NumberFormat::Fixed(value / 1000000.0f, 1, culture) + "M";
  if (a >= 1000.0f) return NumberFormat::Fixed(value / 1000.0f, 1, culture) + "K";
  return NumberFormat::Fixed(value, 0, culture);
}
