// IBackTaker: something shown over every view and popup that takes the back key before them.
#pragma once

// Registered as a scene service (at most one: the house ads' card is the only such
// thing). ViewManager asks it first; true means the key was used and goes no further.
class IBackTaker {
public:
    virtual ~IBackTaker() = default;
    virtual bool TakeBack() = 0;
};
