// The order ticket in a corner of each stage.
#include "frame/OrderTicket.h"

#include "core/World.h"
#include "frame/GameManager.h"
#include "frame/HomeBtn.h"
#include "ui/Ui.h"

namespace pizza {

void OrderTicket::reflect(eng::TypeBuilder<OrderTicket>& t) {
    t.field("shapes", &OrderTicket::shapes)
        .field("ticket", &OrderTicket::ticket)
        .field("shapeImage", &OrderTicket::shapeImage)
        .field("label", &OrderTicket::label);
}

// The names stand in the same order as the sprites in `shapes`, since one order number picks both.
// An unknown shape gives an empty string, not null, so the result can be appended to a
// std::string.
const char* OrderTicket::shapeName(int shape) {
    static constexpr const char* kNames[] = {"round", "square", "heart", "star"};
    return shape >= 0 && shape < 4 ? kNames[shape] : "";
}

bool OrderTicket::homeOnTheLeft() const {
    for (HomeBtn* home : world().all<HomeBtn>())
        if (auto* rt = home->sceneObject().getComponent<eng::RectTransform>(); rt && rt->anchor.x < 0.5f) return true;
    return false;
}

// Filled in as the stage wakes, so the very first frame already shows it.
void OrderTicket::awake() {
    int order = GameManager::Instance().OrderNumber;
    // With four sprites, orders 0 to 3 are known, while -1 and 4 hide the ticket.
    bool known = order >= 0 && size_t(order) < shapes.size();
    if (eng::SceneObject* t = ticket.get()) {
        t->setActive(known);
        t->transform.localPosition.x = homeOnTheLeft() ? kBesideHome : kInTheCorner;
    }
    // Without this return an unknown order would index past the end of `shapes` below.
    if (!known) return;
    if (eng::Image* im = shapeImage.get()) im->sprite = shapes[size_t(order)];
    if (eng::Text* tx = label.get()) tx->text = std::string("Order: ") + shapeName(order);
}

}  // namespace pizza
