// One picture standing for a stack of layers while they all show at one
// alpha: the cloth's first pass wipes the dirt and the soap off together, and
// drawn one over the other the two fill each pixel under them twice a frame;
// this picture holds their shapes stacked (made from their art by
// tools/make_layers.py --cleaning) and fills it once. Whenever the layers part
// (the sponge's pass: the dirt whole, the soap coming; the kitchen clean) they
// draw themselves and the picture does not show. Nothing reads it: the
// layers' colours stay what the stage and its tools work on.
#pragma once
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/World.h"
#include "render/Sprites.h"

namespace pizza {

class StackedLayers : public eng::Component {
public:
    std::vector<eng::Handle<eng::SceneObject>> layers;  // the layers it stands for, bottom first

    static void reflect(eng::TypeBuilder<StackedLayers>& t);
    void update() override;
    void onDisable() override;

    // The alpha they all show at, when they do and it is neither 0 nor 1
    // (at 1 the layers themselves fill no more, at 0 nothing is drawn).
    std::optional<float> together();

private:
    void drawLayers(bool on);
    std::vector<eng::KeptComponent<eng::SpriteRenderer>> layerSprites_;
    eng::KeptComponent<eng::SpriteRenderer> own_;
    bool layersOn_ = true;
};

}  // namespace pizza
