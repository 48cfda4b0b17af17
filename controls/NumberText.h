// Numbers as the option dialogs show and read them: the shortest text that reads back
// as the very same float (so showing a value and taking it again never changes it),
// read without regard to the locale, and stepped in decimal so that repeated steps of
// 0.1 stay on tidy values.
#pragma once
#include <string>

namespace controls {

// 1.6f -> "1.6", 3 -> "3.0", 2.25f -> "2.25", 0.1f -> "0.1"; never an exponent.
std::string FormatFull(float value);

// The whole text (blanks around it allowed) as a finite number; false otherwise.
bool ParseNumber(const std::string& text, float& out);

// value + delta, worked in decimal on the digits FormatFull shows for value and delta
// (2.35 + 0.1 = 2.45 exactly as shown, not 2.4499998).
float StepDecimal(float value, float delta);

}  // namespace controls
