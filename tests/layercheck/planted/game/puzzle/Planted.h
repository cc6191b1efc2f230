// Planted: a puzzle header that reaches up into progress, which the layer check must refuse.
#pragma once

#include "game/progress/PlayerProgressManager.h"
