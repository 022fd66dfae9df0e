// The latency readouts' texts, in the kit's string-converter shape (at most 255 characters).
#pragma once

namespace lindrel::editor {

// "0ms", "0.73ms", "1.5ms", "23ms", "1.02s".
void formatLatencyMs(float milliseconds, char* text);
// The whole samples followed by "smps": "64smps", "0smps" below 1.
void formatLatencySamples(float samples, char* text);

}  // namespace lindrel::editor
