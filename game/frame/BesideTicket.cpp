// Keeping a panel at the top clear of the order ticket.
#include "frame/BesideTicket.h"

#include <algorithm>

#include "core/World.h"
#include "frame/OrderTicket.h"
#include "render/Camera.h"
#include "ui/Ui.h"

namespace pizza {

void BesideTicket::reflect(eng::TypeBuilder<BesideTicket>& t) {
    t.field("gap", &BesideTicket::gap).field("margin", &BesideTicket::margin);
}

void BesideTicket::awake() {
    homeX_ = transform().localPosition.x;
    homeScale_ = transform().localScale;
}

// The ticket is anchored at the screen's left edge by its own left edge.
bool BesideTicket::ticketRight(float& right) const {
    for (OrderTicket* o : world().all<OrderTicket>()) {
        eng::SceneObject* t = o->ticket.get();
        auto* rect = t ? t->getComponent<eng::RectTransform>() : nullptr;
        if (!rect || !t->activeInTree()) continue;
        right = t->transform.localPosition.x + rect->size.x * t->transform.localScale.x;
        return true;
    }
    return false;
}

// The canvas is as high as its reference height; its width follows the screen.
float BesideTicket::canvasWidth() const {
    eng::Camera* cam = eng::Camera::main();
    eng::SceneObject* parent = sceneObject().parent();
    auto* canvas = parent ? parent->getComponent<eng::Canvas>() : nullptr;
    if (!cam || !canvas) return 0;
    eng::Vec2 view = cam->viewSize();
    return view.y > 0 ? canvas->referenceHeight * view.x / view.y : 0;
}

void BesideTicket::place() {
    auto* rect = sceneObject().getComponent<eng::RectTransform>();
    float width = canvasWidth(), right = 0;
    float x = homeX_, scale = 1;
    if (rect && width > 0 && ticketRight(right)) {
        float half = rect->size.x * homeScale_.x / 2;
        float leftEdge = width / 2 + homeX_ - half, wanted = right + gap;
        if (leftEdge < wanted) {
            float room = width - margin - wanted;
            scale = std::clamp(room / (2 * half), 0.f, 1.f);
            x = wanted + half * scale - width / 2;
        }
    }
    transform().localPosition.x = x;
    transform().localScale = {homeScale_.x * scale, homeScale_.y * scale, homeScale_.z};
}

}  // namespace pizza
