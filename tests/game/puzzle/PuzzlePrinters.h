// PuzzlePrinters: readable GoogleTest output for the tile enumerations.
#pragma once

#include <ostream>

#include "game/puzzle/HexEnums.h"

// Found by argument lookup, so failures print "TopRight" instead of raw bytes.
inline void PrintTo(LineDirectionType value, std::ostream* out) { *out << EnumName(value); }
inline void PrintTo(LineColorType value, std::ostream* out) { *out << EnumName(value); }
inline void PrintTo(RotationType value, std::ostream* out) { *out << EnumName(value); }
