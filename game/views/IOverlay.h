// IOverlay: a panel that belongs to the current view rather than being a popup of its own.
#pragma once

#include "game/views/IPopup.h"

// The view manager never makes an overlay the current popup, so the back key
// keeps going to the view, which decides for its overlays (level play's finish
// and pause panels).
class IOverlay : public IPopup {};
