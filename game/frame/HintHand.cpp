// The hint hand's looks and motions.
#include "frame/HintHand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <cmath>
#include <string_view>

#include "Engine.h"
#include "core/StdCompat.h"
#include "core/World.h"
#include "frame/OrderTicket.h"
#include "render/Camera.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace pizza {

void HintHand::reflect(eng::TypeBuilder<HintHand>& t) {
    t.field("hand", &HintHand::hand)
        .field("caption", &HintHand::caption)
        .field("motion", &HintHand::motion)
        .field("travel", &HintHand::travel)
        .field("period", &HintHand::period)
        .field("captionOffset", &HintHand::captionOffset);
}

void HintHand::awake() {
    if (eng::SceneObject* h = hand.get()) {
        handHome_ = h->transform.localPosition;
        handScale_ = h->transform.localScale;
    }
}

bool HintHand::shown() const {
    auto* sr = sprite_.of(&sceneObject());
    return sceneObject().activeInTree() && sr && sr->color.a > 0;
}

// Switched off with its hint: the words under the canvas go with it.
void HintHand::onDisable() { placeCaption(0); }

void HintHand::update() {
    auto* sr = sprite_.of(&sceneObject());
    float alpha = sr ? sr->color.a : 0;
    phase_ = alpha > 0 ? std::fmod(phase_ + eng::deltaTime() / period, 1.f) : 0;
    moveHand(alpha);
    placeCaption(alpha);
}

void HintHand::moveHand(float alpha) {
    eng::SceneObject* h = hand.get();
    if (!h) return;
    if (auto* sr = handSprite_.of(h)) sr->color = {1, 1, 1, alpha};
    static const float cos0 = eng::cos(0.f);  // the hand at rest, most frames
    float wave = 0.5f * (1 - (phase_ == 0 ? cos0 : eng::cos(phase_ * 6.2831853f)));  // 0 -> 1 -> 0
    eng::Vec3 p = handHome_;
    float press = 1;
    const std::string_view how = motion;  // its length first: no text compare each frame
    if (how == "slide") {
        p.x += travel * phase_;
        p.y += 0.3f * std::abs(travel) * eng::sin(phase_ * 3.1415927f);
    } else if (how == "rub") {
        p.x += travel * eng::sin(phase_ * 6.2831853f);
    } else if (how == "hold") {
        // Down onto the spot, then it stays pressed for most of the cycle.
        float down = std::min(1.f, phase_ * 4);
        p.y += travel * (1 - down);
        press = 1 - 0.12f * down;
    } else {
        p.y += travel * wave;  // "drop": taps down onto the spot
    }
    h->transform.localPosition = p;
    h->transform.localScale = {handScale_.x * press, handScale_.y * press, handScale_.z};
}

void HintHand::findCaptionParts() {
    captionImages_.clear();
    captionTexts_.clear();
    if (eng::SceneObject* c = caption.get()) {
        c->forEachInTree<eng::Image>([&](eng::Image& im) { captionImages_.push_back(&im); }, true);
        c->forEachInTree<eng::Text>([&](eng::Text& tx) { captionTexts_.push_back(&tx); }, true);
    }
    captionVersion_ = world().componentsVersion();
}

// The caption stays level and upright wherever the hint is: it lives in the
// canvas, placed over the hint's world point as it shows on the screen.
void HintHand::placeCaption(float alpha) {
    eng::SceneObject* c = caption.get();
    if (!c) return;
    if (captionVersion_ != world().componentsVersion()) findCaptionParts();
    for (eng::Image* im : captionImages_) im->color.a = alpha;
    for (eng::Text* tx : captionTexts_) tx->color.a = alpha;
    eng::Camera* cam = eng::Camera::main();
    auto* canvas = captionCanvas_.of(c->parent());
    if (!cam || !canvas) return;

    // Everything the place is worked out from.
    eng::Platform& screen = eng::Engine::current().platform();
    PlaceInputs in;
    in.camera = cam;
    in.cameraAt = cam->transform().position().xy();
    in.cameraSize = cam->orthographicSize;
    in.cameraAspect = cam->aspect;
    in.screenW = screen.width();
    in.screenH = screen.height();
    in.hintAt = (transform().position() + captionOffset).xy();
    in.referenceHeight = canvas->referenceHeight;
    auto* rt = captionRect_.of(c);
    if (rt) {
        in.rect = rt;
        in.rectSize = rt->size;
        // The first order ticket whose paper shows, which the caption keeps clear of.
        for (OrderTicket* t : world().all<OrderTicket>()) {
            eng::SceneObject* paper = t->ticket.get();
            auto* paperRect = paperRect_.of(paper);
            if (!paperRect || !paper->activeInTree()) continue;
            in.paper = paper;
            in.paperAt = paper->transform.localPosition.xy();
            in.paperSize = paperRect->size;
            break;
        }
    }
    if (placed_ && in.sameAs(placedFrom_)) {
        c->transform.localPosition = placedAt_;
        return;
    }

    // Through the screen: a camera with an aspect of its own may fit the width.
    float w = float(in.screenW), h = float(in.screenH);
    eng::Vec2 at = cam->worldToScreen(transform().position() + captionOffset);
    float k = canvas->referenceHeight / h;
    float x = (at.x - w / 2) * k, y = (h / 2 - at.y) * k;
    if (rt) {
        // Whole on the screen, even over a hint near its edge,
        float half = w * k / 2;
        float room = std::max(0.f, half - rt->size.x / 2 - kCaptionMargin);
        x = std::clamp(x, -room, room);
        // and clear of the order ticket in the top-left corner: beside it if there is room, else below it.
        eng::Vec2 size = rt->size;
        if (in.paper) {
            // The paper hangs from the top-left corner by its own top-left corner.
            float left = -half + in.paperAt.x;
            float top = canvas->referenceHeight / 2 + in.paperAt.y;
            float right = left + in.paperSize.x, bottom = top - in.paperSize.y;
            bool overlaps = x - size.x / 2 < right && x + size.x / 2 > left && y - size.y / 2 < top && y + size.y / 2 > bottom;
            if (overlaps) {
                float beside = right + kCaptionMargin + size.x / 2;
                if (beside <= room) x = beside;
                else y = bottom - kCaptionMargin - size.y / 2;
            }
        }
    }
    c->transform.localPosition = {x, y, 0};
    placedFrom_ = in;
    placedAt_ = c->transform.localPosition;
    placed_ = true;
}

}  // namespace pizza
