// The customer's order in view while the pizza is made: a small paper ticket
// in the top-left corner of every stage (beside the home button when that
// sits there too), with the
// ordered shape's picture and its name ("Order: heart"). Filled in at the
// stage's first frame from the order taken at the counter; with no order taken
// (a stage opened on its own) the ticket stays hidden. At the counter it comes
// back with the box, and is stamped with a tick or a cross at the hand-over.
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class OrderTicket : public eng::Component {
public:
    std::vector<eng::SpriteRef> shapes;   // by shape: 0 round, 1 square, 2 heart, 3 star
    eng::Handle<eng::SceneObject> ticket; // the paper, hidden without an order
    eng::Handle<eng::Image> shapeImage;
    eng::Handle<eng::Text> label;
    eng::Handle<eng::Image> markImage;    // the stamp at the hand-over, hidden until then
    eng::SpriteRef tick, cross;

    static void reflect(eng::TypeBuilder<OrderTicket>& t);
    void awake() override;

    // From the screen's left edge, in canvas pixels.
    static constexpr float kBesideHome = 180;
    static constexpr float kInTheCorner = 30;

    // At the hand-over: a tick when the shape made is the one ordered, a cross when not.
    void stamp(bool matches);
    // The counter shows the ticket only while an order is in progress.
    void setShown(bool shown);

    // The shape's name as the menu board and the ticket write it.
    static const char* shapeName(int shape);

private:
    bool homeOnTheLeft() const;
};

}  // namespace pizza
