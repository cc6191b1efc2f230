// LineJoin: whether a line end joins what the neighbouring tile shows toward it.
#pragma once

#include "game/puzzle/HexEnums.h"

// `own` is the colour of the line end, `facing` the neighbour's ColorFor toward it.
// A coloured end joins the same colour or a transparent end; a transparent end joins
// any coloured end but neither another transparent end nor a side without a line end.
// The solved check and the lighting both ask this, so what is lit is what counts.
bool LineEndsJoin(LineColorType own, LineColorType facing);
