// The menu board, kept inside the view.
#include "cashier/MenuBoard.h"

#include <algorithm>

#include "render/Camera.h"
#include "ui/Ui.h"

namespace pizza {

void MenuBoard::reflect(eng::TypeBuilder<MenuBoard>& t) {
    t.field("x", &MenuBoard::x).field("margin", &MenuBoard::margin);
}

// The canvas is as high as its reference height; its width follows the view.
void MenuBoard::update() {
    eng::Camera* cam = eng::Camera::main();
    auto* rect = sceneObject().getComponent<eng::RectTransform>();
    eng::SceneObject* parent = sceneObject().parent();
    auto* canvas = parent ? parent->getComponent<eng::Canvas>() : nullptr;
    if (!cam || !rect || !canvas) return;
    eng::Vec2 view = cam->viewSize();
    if (view.y <= 0) return;
    float halfCanvas = canvas->referenceHeight * view.x / view.y / 2;
    float halfBoard = rect->size.x * transform().localScale.x / 2;
    transform().localPosition.x = std::min(x, halfCanvas - margin - halfBoard);
}

}  // namespace pizza
