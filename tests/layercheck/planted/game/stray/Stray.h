// Stray: a game folder the layer table does not know.
#pragma once
