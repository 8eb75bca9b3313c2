// The shortest text that reads back as the same 32-bit float, as
// std::to_chars writes it, fast for the magnitudes weather data has.
#pragma once

namespace etcross {

// Writes v at out (room for 32 characters) and returns the end. The text
// is std::to_chars(v)'s, character for character.
char* WriteShortestFloat(char* out, float v);

}  // namespace etcross
