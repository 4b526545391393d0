// A cobweb: while the duster touches it, its sprite fades at 0.5 alpha per
// physics step second (2 s from opaque); when it is gone it reports once to
// the stage and switches itself off. Its loop sound plays during the contact.
#pragma once
#include "core/Component.h"
#include "scene/Assets.h"

namespace pizza {

class Cleaning;

class CleaningCollision : public eng::Component {
public:
    eng::ClipRef DusterSound;
    eng::Handle<Cleaning> stage;  // handed by the stage as it starts

    static constexpr float kRate = 0.5f;  // alpha per second of contact

    static void reflect(eng::TypeBuilder<CleaningCollision>& t);
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};

}  // namespace pizza
