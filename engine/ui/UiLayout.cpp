// The UI's layout: canvases in order, hit tests and rectangles.
#include "ui/UiLayout.h"

#include <algorithm>

namespace eng {

// Put in order again only when a canvas comes or goes or an order changes.
const std::vector<Canvas*>& UiLayout::canvasesInOrder() {
    bool changed = world_.componentsVersion() != canvasesVersion_;
    for (size_t i = 0; !changed && i < canvases_.size(); ++i) changed = canvases_[i]->sortingOrder != canvasOrders_[i];
    if (!changed) return canvases_;
    const auto& all = world_.all<Canvas>();
    canvases_.assign(all.begin(), all.end());
    std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    canvasOrders_.clear();
    for (Canvas* c : canvases_) canvasOrders_.push_back(c->sortingOrder);
    canvasesVersion_ = world_.componentsVersion();
    ++sorts_;
    return canvases_;
}

SceneObject* UiLayout::hit(Vec2 p, int screenW, int screenH) {
    SceneObject* hit = nullptr;
    for (Canvas* canvas : canvasesInOrder()) {
        if (!canvas->isActiveAndEnabled()) continue;
        forEachRect(*canvas, screenW, screenH, [&](SceneObject& go, const UiRect& r) {
            if (!r.box.contains(p)) return;  // the point first: most elements lie elsewhere
            bool target = false;
            if (auto* im = go.getComponent<Image>(); im && im->isActiveAndEnabled() && im->raycastTarget) target = true;
            if (auto* tx = go.getComponent<Text>(); tx && tx->isActiveAndEnabled() && tx->raycastTarget) target = true;
            if (target) hit = &go;  // later in draw order wins
        });
    }
    return hit;
}

// Worked out along the object's own branch only, not by laying out every canvas.
bool UiLayout::rectOf(const SceneObject& target, int screenW, int screenH, UiRect& out) {
    if (!target.activeInTree()) return false;
    const Canvas* holder = nullptr;
    for (Canvas* canvas : canvasesInOrder()) {
        if (!canvas->isActiveAndEnabled()) continue;
        for (const SceneObject* g = &target; g; g = g->parent())
            if (g == &canvas->sceneObject()) {
                holder = canvas;
                break;
            }
    }
    if (!holder) return false;
    branch_.clear();
    for (const SceneObject* g = &target; g != &holder->sceneObject(); g = g->parent()) branch_.push_back(g);
    branch_.push_back(&holder->sceneObject());
    float k = float(screenH) / holder->referenceHeight;
    float refH = holder->referenceHeight, refW = float(screenW) / k;
    CanvasBox parent{0, 0, refW, refH, 1, 0}, box = parent;
    Vec2 pivot;
    for (size_t i = branch_.size(); i-- > 0;) {
        parent = box;
        box = boxIn(*branch_[i], parent, holder->sceneObject(), pivot);
    }
    out = screenRect(box, k, refH, pivot, parent.scale * target.transform.localScale.y);
    return true;
}

}  // namespace eng
