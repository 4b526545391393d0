// The hand of a hint and its words. On a hint object whose own sprite is shown
// and hidden by showHint(): the hand (a child sprite) and the caption (a plate
// with a text, under the canvas) follow that sprite's alpha, so a hint is still
// shown and hidden in one place (or by switching the hint object off). The hand
// shows how: it taps down onto the spot ("drop"), presses and holds ("hold"),
// goes back and forth ("rub"), or glides to the right and up over the way a
// dragged thing goes, then starts again ("slide").
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/World.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace pizza {

class HintHand : public eng::Component {
public:
    eng::Handle<eng::SceneObject> hand;     // a child: the hand sprite
    eng::Handle<eng::SceneObject> caption;  // under the canvas: the plate and its text
    std::string motion = "drop";            // drop, hold, rub or slide
    float travel = 0.6f;                    // world units the hand moves
    float period = 1.2f;                    // seconds per movement
    eng::Vec3 captionOffset{0, 1, 0};       // from the hint, in world units

    static void reflect(eng::TypeBuilder<HintHand>& t);
    void awake() override;
    void update() override;
    void onDisable() override;

    // Shown: the hint is on and its own sprite is visible.
    bool shown() const;
    // It has a hand of its own (a hint may be words alone).
    bool showsHand() const { return bool(hand); }

private:
    void moveHand(float alpha);
    void placeCaption(float alpha);
    static constexpr float kCaptionMargin = 16;  // canvas pixels kept from the screen's edges

    // The caption's images and texts, found again only when components came
    // or went since (the caption is walked once, not every frame). Until then
    // each of them is there and not on its way out: no handle need be asked.
    void findCaptionParts();
    std::vector<eng::Image*> captionImages_;
    std::vector<eng::Text*> captionTexts_;
    uint64_t captionVersion_ = ~0ull;
    // The caption's rectangle, its canvas and the order ticket's paper
    // rectangle, asked for again only when components came or went.
    eng::KeptComponent<eng::RectTransform> captionRect_;
    mutable eng::KeptComponent<eng::RectTransform> paperRect_;
    eng::KeptComponent<eng::Canvas> captionCanvas_;

    // The hint's own sprite and the hand's.
    mutable eng::KeptComponent<eng::SpriteRenderer> sprite_, handSprite_;

    // What the caption's last place was made from, and that place: a hint
    // that stands still under a still camera keeps its place without the
    // sums (most hints are hidden and still most of the time).
    struct PlaceInputs {
        const void* camera = nullptr;
        const void* rect = nullptr;   // the caption's box, when it has one
        const void* paper = nullptr;  // the order ticket's paper, when one shows
        eng::Vec2 cameraAt;
        float cameraSize = 0, cameraAspect = 0;
        int32_t screenW = 0, screenH = 0;
        eng::Vec2 hintAt;
        eng::Vec2 rectSize;
        eng::Vec2 paperAt, paperSize;
        float referenceHeight = 0;
        uint32_t unused = 0;  // so that no byte of it is padding
        // By their bits: every byte is a value's.
        bool sameAs(const PlaceInputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
    };
    static_assert(sizeof(PlaceInputs) == 3 * sizeof(void*) + 16 * 4, "no padding between the values");
    PlaceInputs placedFrom_;
    eng::Vec3 placedAt_;
    bool placed_ = false;

    eng::Vec3 handHome_;
    eng::Vec3 handScale_{1, 1, 1};
    float phase_ = 0;
};

}  // namespace pizza
