// The stacked picture of the cleaning stage's layers: shown in their place while they fade together.
#include "stages/StackedLayers.h"

namespace pizza {

void StackedLayers::reflect(eng::TypeBuilder<StackedLayers>& t) { t.field("layers", &StackedLayers::layers); }

std::optional<float> StackedLayers::together() {
    layerSprites_.resize(layers.size());
    std::optional<float> alpha;
    for (size_t i = 0; i < layers.size(); ++i) {
        eng::SpriteRenderer* sr = layerSprites_[i].of(layers[i].get());
        if (!sr) return std::nullopt;
        if (alpha && sr->color.a != *alpha) return std::nullopt;
        alpha = sr->color.a;
    }
    if (!alpha || !(*alpha > 0) || !(*alpha < 1)) return std::nullopt;
    return alpha;
}

// After the frame's input, where the tools change the layers, and before the frame is drawn.
void StackedLayers::update() {
    eng::SpriteRenderer* own = own_.of(&sceneObject());
    if (!own) return;
    const std::optional<float> alpha = together();
    own->color = {1, 1, 1, alpha.value_or(0.f)};
    drawLayers(!alpha);
}

// Switched off, it leaves the layers to draw themselves.
void StackedLayers::onDisable() {
    if (eng::SpriteRenderer* own = own_.of(&sceneObject())) own->color = {1, 1, 1, 0};
    drawLayers(true);
}

void StackedLayers::drawLayers(bool on) {
    if (on == layersOn_) return;
    layersOn_ = on;
    for (size_t i = 0; i < layers.size(); ++i)
        if (eng::SpriteRenderer* sr = layerSprites_[i].of(layers[i].get())) sr->setEnabled(on);
}

}  // namespace pizza
