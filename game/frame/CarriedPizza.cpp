// The carried pizza, or a plain one for a stage entered with none.
#include "frame/CarriedPizza.h"

#include "Engine.h"
#include "Shared.h"
#include "core/Log.h"
#include "frame/GameManager.h"
#include "scene/SceneManager.h"

namespace pizza {

// Supplies the pizza a stage works on. A pizza already in the GameManager's Holder is returned as
// it is; otherwise a plain carrier is copied, cut down to one base and handed to carry().
eng::SceneObject* copyPlainPizza(const eng::Template& plain, eng::Vec3 at) {
    eng::SceneObject* carrier = eng::scenes().loader().copy(plain, at);
    int k = runState().game.GeneratedOrder;
    if (eng::SceneObject* bases = carrier->child(0))
        for (size_t i = 0; i < bases->childCount(); ++i) {
            // The child's index is the shape's number: with GeneratedOrder 2 only child 2 stays
            // active, and a number matching no child leaves none active.
            bases->child(i)->setActive(int(i) == k);
            if (int(i) != k) bases->child(i)->leaveOut();
        }
    return carrier;
}

eng::SceneObject* carriedOrPlainPizza(const eng::TemplateRef& plain, eng::Vec3 at, PlainCarry what, const char* why) {
    GameManager& gm = runState().game;
    if (!gm.Holder && plain) {
        eng::logInfo(why);
        eng::SceneObject* carrier = copyPlainPizza(*plain, at);
        if (what == PlainCarry::Carrier) {
            gm.carry(carrier);
        } else {
            gm.carry(carrier->child(0));
            eng::destroy(carrier);
        }
    }
    return gm.Holder.get();
}

}  // namespace pizza
