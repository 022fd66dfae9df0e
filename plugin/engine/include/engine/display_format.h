#pragma once
// Display helpers shared by the effect's parameter texts and the editor's readouts.
// Every text buffer must hold at least 32 chars.

namespace lindrel {

void formatOnOff(double x, char* text);        // "On   " for x >= 0.5, else "Off  "
void formatLimSatMode(double mode, char* text);  // "Thru" ... "SatHard", "---" otherwise
// Adds one unit in the last kept place where x sits on (or within float error of) a half, so that the
// truncating formatter below rounds half away from zero.
double roundForDisplay(double x, int decimals);
// x with `decimals` decimals in a budget of 8 characters; text is left untouched when the magnitude is too
// large for the budget (or not a number).
void formatNumber(double x, int decimals, char* text);
void formatFrequency(double hz, char* text);           // "100Hz", "1.00kHz", "12.4kHz"
void formatDecibels(double factor, int decimals, char* text);  // 6 dB per doubling; "-oodB" for factor <= 0

}  // namespace lindrel
