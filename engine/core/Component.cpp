// Component: enabling, routines and destruction, all routed through the scene.
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

Scene& Component::GetScene() const { return node_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && node_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroyed_ || !node_->ActiveInHierarchy()) return;
    if (enabled) {
        GetScene().Activate(*this);
    } else {
        GetScene().Deactivate(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A routine asked for by a component that is not live would never be
    // stopped by its OnDisable; refuse it like the engines we learnt from do.
    if (!IsActiveAndEnabled()) return {};
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetScene().Routines().StopAll(this); }

void Component::Destroy() { GetScene().QueueDestroy(*this); }

} // namespace engine
