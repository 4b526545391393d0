// The order ticket in a corner of each stage.
#include "frame/OrderTicket.h"
#include "Shared.h"

#include "core/World.h"
#include "frame/GameManager.h"
#include "frame/HomeBtn.h"
#include "ui/Ui.h"

namespace pizza {

void OrderTicket::reflect(eng::TypeBuilder<OrderTicket>& t) {
    t.field("shapes", &OrderTicket::shapes)
        .field("ticket", &OrderTicket::ticket)
        .field("shapeImage", &OrderTicket::shapeImage)
        .field("label", &OrderTicket::label)
        .field("markImage", &OrderTicket::markImage)
        .field("tick", &OrderTicket::tick)
        .field("cross", &OrderTicket::cross);
}

const char* OrderTicket::shapeName(int shape) {
    static constexpr const char* kNames[] = {"round", "square", "heart", "star"};
    return shape >= 0 && shape < 4 ? kNames[shape] : "";
}

// A home button counts as left when its anchor lies in the left half, x below 0.5. One such button
// is enough, and one without a RectTransform is passed over.
bool OrderTicket::homeOnTheLeft() const {
    for (HomeBtn* home : world().all<HomeBtn>())
        if (auto* rt = home->sceneObject().getComponent<eng::RectTransform>(); rt && rt->anchor.x < 0.5f) return true;
    return false;
}

// Filled in as the stage wakes, so the very first frame already shows it.
void OrderTicket::awake() {
    int order = runState().game.OrderNumber;
    // With four shapes, orders 0 to 3 are known; -1 or 4 hides the ticket and leaves the picture
    // and label untouched.
    bool known = order >= 0 && size_t(order) < shapes.size();
    if (eng::SceneObject* t = ticket.get()) {
        t->setActive(known);
        t->transform.localPosition.x = homeOnTheLeft() ? kBesideHome : kInTheCorner;
    }
    if (!known) return;
    if (eng::Image* im = shapeImage.get()) im->sprite = shapes[size_t(order)];
    if (eng::Text* tx = label.get()) tx->text = std::string("Order: ") + shapeName(order);
}

// Without a mark image the stamp does nothing; setShown(false) takes the mark down again.
void OrderTicket::stamp(bool matches) {
    eng::Image* im = markImage.get();
    if (!im) return;
    im->sprite = matches ? tick : cross;
    im->sceneObject().setActive(true);
}

// Only visibility changes here: the picture and name stay as awake() filled them, though the order
// number is read afresh. Hiding also takes the stamp off, and showing does not bring it back.
void OrderTicket::setShown(bool shown) {
    int order = runState().game.OrderNumber;
    if (eng::SceneObject* t = ticket.get()) t->setActive(shown && order >= 0 && size_t(order) < shapes.size());
    if (eng::Image* im = markImage.get(); im && !shown) im->sceneObject().setActive(false);
}

}  // namespace pizza
