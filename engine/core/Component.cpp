// Component base: enabling and the owner-bound timers.
#include "core/Component.h"

#include "core/World.h"

namespace eng {

// Keeps the enabled flag and reports its changes to the world, and hands delayed calls and
// routines to the world's scheduler with this component as their owner.
Component::~Component() = default;

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    world().componentEnabledChanged(*this);
}

void Component::invoke(const std::string& method, float delay) {
    // The name is looked up now, so an undeclared method stops the program here and not when the
    // delay ends.
    const MethodInfo* m = type_->method(method);
    if (!m) programmerError("invoke: " + type_->name + " has no method '" + method + "'; declare it in reflect()");
    world().scheduler().callLater(*this, *m, world().time() + (delay > 0 ? delay : 0));
}

void Component::cancelInvoke() { world().scheduler().cancelCalls(*this); }

void Component::startRoutine(Routine&& r) {
    if (!owner_->activeInTree() || destroyPending()) return;  // an inactive object runs no routine
    world().scheduler().start(*this, std::move(r), world().time());
}

void Component::stopAllRoutines() { world().scheduler().stopRoutines(*this); }

}  // namespace eng
