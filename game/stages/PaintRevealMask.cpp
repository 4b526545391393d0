#include "stages/PaintRevealMask.h"

#include <cstring>

#include "Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Mesh.h"
#include "render/Sprites.h"
#include "stages/Topping.h"
#include "ui/Ui.h"

namespace pizza {

void PaintRevealMask::reflect(eng::TypeBuilder<PaintRevealMask>& t) {
    t.field("enableTouch", &PaintRevealMask::enableTouch)
        .field("stopTouch", &PaintRevealMask::stopTouch)
        .field("paintLayerMask", &PaintRevealMask::paintLayerMask)
        .field("connectBrushStokes", &PaintRevealMask::connectBrushStokes)
        .field("paintColor", &PaintRevealMask::paintColor)
        .field("brushSize", &PaintRevealMask::brushSize)
        .field("brushSizeDiv4", &PaintRevealMask::brushSizeDiv4)
        .field("hiQualityBrush", &PaintRevealMask::hiQualityBrush)
        .field("realTimeTexUpdate", &PaintRevealMask::realTimeTexUpdate)
        .field("textureUpdateSpeed", &PaintRevealMask::textureUpdateSpeed)
        .field("isInitialAlphaZero", &PaintRevealMask::isInitialAlphaZero)
        .field("ToSendCallBack", &PaintRevealMask::ToSendCallBack)
        .method("clearImageWithImage", &PaintRevealMask::clearImageWithImage);
}

eng::MeshRenderer* PaintRevealMask::mesh() const { return sceneObject().getComponent<eng::MeshRenderer>(); }

std::vector<uint8_t>& PaintRevealMask::pixels() {
    static std::vector<uint8_t> none;
    eng::MeshRenderer* m = mesh();
    return m ? m->canvas().rgba : none;
}

const std::vector<uint8_t>& PaintRevealMask::clearPixels() const {
    static const std::vector<uint8_t> none;
    return ownsPicture_ ? ownPicture_ : picture_ ? picture_->rgba : none;
}

std::vector<uint8_t>& PaintRevealMask::editClearPixels() {
    if (!ownsPicture_) {
        ownPicture_ = clearPixels();
        ownsPicture_ = true;
    }
    return ownPicture_;
}

uint64_t PaintRevealMask::uploads() const {
    eng::MeshRenderer* m = mesh();
    return m ? m->uploads() : 0;
}

// ---------------------------------------------------------------- wake

void PaintRevealMask::awake() {
    brushSize = std::clamp(brushSize, 1, 512);  // 4r*r stays well inside an int
    brushSizeX1 = brushSize * 2;
    brushSizeXbrushSize = brushSize * brushSize;
    brushSizeX4 = brushSizeXbrushSize * 4;
    eng::MeshRenderer* m = mesh();
    if (!m || !m->texture || !m->texture->pixels) {
        eng::logError("PaintRevealMask on " + sceneObject().name() + ": the layer needs a MeshRenderer with a PNG picture");
        stopTouch = true;
        return;
    }
    picture_ = m->texture->pixels;
    ownsPicture_ = false;
    ownPicture_.clear();
    texWidth = picture_->width;
    texHeight = picture_->height;
    std::vector<uint8_t>& canvas = m->canvas().rgba;
    canvas = picture_->rgba;
    if (isInitialAlphaZero)
        for (size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 0;
    m->uploadCanvas();
}

// ---------------------------------------------------------------- each frame

void PaintRevealMask::update() {
    if (stopTouch) return;
    if (enableTouch) paintTouches();
    else paintMouse();
    if (textureNeedsUpdate && (realTimeTexUpdate || eng::timeNow() >= nextUpload_)) {
        nextUpload_ = eng::timeNow() + textureUpdateSpeed;
        textureNeedsUpdate = false;
        if (eng::MeshRenderer* m = mesh()) m->uploadCanvas();
    }
}

bool PaintRevealMask::brushPoint(eng::Vec2 screen, Point& out) const {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return false;
    auto hit = eng::Engine::current().physics().raycast(cam->screenPointToRay(screen), uint32_t(paintLayerMask));
    if (!hit) return false;
    out = {int(hit->textureCoord.x * float(texWidth)), int(hit->textureCoord.y * float(texHeight))};
    return true;
}

// A finger paints when it goes down or moves; a finger held still paints nothing.
void PaintRevealMask::paintTouches() {
    const auto& touches = eng::input().touches();
    if (eng::uiElementSelected()) return;
    for (const auto& t : touches)
        if (eng::pointerOverUi(t.pos)) return;
    for (const auto& t : touches) {
        auto last = touchScreen_.find(t.finger);
        bool moved = !t.down && last != touchScreen_.end() && !(last->second == t.pos);
        touchScreen_[t.finger] = t.pos;
        if (t.up) touchScreen_.erase(t.finger);
        if (!t.down && !moved) continue;
        Point p;
        if (!brushPoint(t.pos, p)) continue;
        Point& previous = touchPrevious_[t.finger];
        if (t.down) previous = p;
        drawCircle(p.x, p.y);
        textureNeedsUpdate = true;
        if (connectBrushStokes && textureNeedsUpdate) {
            drawLine(previous.x, previous.y, p.x, p.y);
            previous = p;
        }
    }
}

// A held mouse button stamps in every frame, moving or not.
void PaintRevealMask::paintMouse() {
    eng::Input& in = eng::input();
    if (eng::uiElementSelected() || eng::pointerOverUi(in.pointerPosition())) return;
    if (!in.pointerHeld()) return;
    Point p;
    if (!brushPoint(in.pointerPosition(), p)) {
        wentOutside_ = true;
        return;
    }
    mousePrevious_ = mouseNew_;
    mouseNew_ = p;
    if (wentOutside_) {
        mousePrevious_ = mouseNew_;
        wentOutside_ = false;
    }
    drawCircle(p.x, p.y);
    textureNeedsUpdate = true;
    if (in.pointerDown()) mousePrevious_ = mouseNew_;
    if (connectBrushStokes && textureNeedsUpdate) {
        drawLine(mousePrevious_.x, mousePrevious_.y, mouseNew_.x, mouseNew_.y);
        mousePrevious_ = mouseNew_;
    }
}

// ---------------------------------------------------------------- the brush

void PaintRevealMask::drawCircle(int x, int y) {
    std::vector<uint8_t>& canvas = pixels();
    const std::vector<uint8_t>& clear = clearPixels();
    if (canvas.size() != clear.size() || size_t(texWidth) * size_t(texHeight) * 4 != canvas.size()) return;
    const bool reveal = paintColor.a >= 1.f;
    const uint8_t paintAlpha = uint8_t(std::clamp(paintColor.a, 0.f, 1.f) * 255.f + 0.5f);
    const int r = brushSize, d = brushSizeX1;
    for (int i = 0; i < brushSizeX4; ++i) {
        int dx = i % d - r, dy = i / d - r;
        if (dx * dx + dy * dy > brushSizeXbrushSize) continue;
        int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= texWidth || py >= texHeight) continue;
        size_t k = 4 * (size_t(texWidth) * size_t(py) + size_t(px)) + 3;
        if (reveal) {
            canvas[k] = clear[k];
            if (clear[k] == 1) report();
        } else {
            canvas[k] = paintAlpha;
        }
    }
}

void PaintRevealMask::drawLine(int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int counted = 0;
    for (;;) {
        if (hiQualityBrush) drawCircle(x0, y0);
        else if (++counted % std::max(1, brushSizeDiv4 + 1) == 0) drawCircle(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void PaintRevealMask::clearImageWithImage() {
    eng::MeshRenderer* m = mesh();
    if (!m) return;
    std::vector<uint8_t>& canvas = m->canvas().rgba;
    const std::vector<uint8_t>& clear = clearPixels();
    if (canvas.size() == clear.size()) std::memcpy(canvas.data(), clear.data(), canvas.size());
    m->uploadCanvas();
}

void PaintRevealMask::report() {
    if (!stage_) stage_ = eng::Handle<Topping>(eng::componentOfType<Topping>(ToSendCallBack.get()));
    if (Topping* s = stage_.get()) s->cheeseComplete();
}

}  // namespace pizza
