// Planted: an engine header that includes the game, which the layer check must refuse.
#pragma once

#include "game/puzzle/Planted.h"
