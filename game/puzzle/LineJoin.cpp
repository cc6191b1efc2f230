// LineJoin: the join rule of two facing line ends.
#include "game/puzzle/LineJoin.h"

bool LineEndsJoin(LineColorType own, LineColorType facing) {
    using C = LineColorType;
    if (own == C::Transparent && facing == C::Transparent) return false;
    if (facing == own) return true;
    if (facing == C::Transparent) return true;
    return own == C::Transparent && facing != C::NoColor;
}
