// A thrown tomato: launched once, before its first frame, by an impulse of 10
// to 15 along its own up direction; gravity does the rest. When the blade meets
// it, it sounds, splashes, leaves its sliced halves (gone 3 s later), fills the
// stage's bar and is gone.
#pragma once
#include "core/Component.h"
#include "physics/Physics.h"
#include "scene/Assets.h"

namespace pizza {

class Slicing;

class Fruit : public eng::Component {
public:
    eng::Handle<Slicing> stage;  // handed by the spawner as it throws the tomato
    eng::TemplateRef splash;
    eng::TemplateRef SlicedTomato;
    eng::ClipRef cuttingSound;

    static constexpr float kMinForce = 10.f;
    static constexpr float kMaxForce = 15.f;
    static constexpr float kSlicedLifetime = 3.f;

    static void reflect(eng::TypeBuilder<Fruit>& t);
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    float launchForce() const { return startForce; }

private:
    eng::Handle<eng::Rigidbody2D> rb;
    float startForce = 15.f;
};

}  // namespace pizza
