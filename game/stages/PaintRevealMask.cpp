#include "stages/PaintRevealMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine.h"
#include "core/Log.h"
#include "core/World.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Mesh.h"
#include "render/Sprites.h"
#include "stages/Topping.h"
#include "ui/Ui.h"

namespace pizza {

namespace {
// A texel's four bytes (red, green, blue, alpha in memory) as one number, and back.
uint32_t loadTexel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void storeTexel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t texelBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    return loadTexel(bytes);
}
}  // namespace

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

// Without a mesh this is a shared empty buffer, which DrawCircle() turns away by its size check.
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
        // The texture's picture is shared, so edits go to a private copy. It must be filled before
        // the flag is set, because clearPixels() follows the flag and would otherwise return the
        // copy itself.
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
    buildSpans();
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
    const bool fresh = !m->hasCanvas();
    std::vector<uint8_t>& canvas = m->canvas().rgba;
    if (!fresh) canvas = picture_->rgba;  // a canvas made now is the picture already
    if (isInitialAlphaZero) {
        // A texel at a time, its alpha byte cleared by a mask (texels side by
        // side, which the compiler does several at once); through a pointer
        // and a length read once.
        uint8_t* texels = canvas.data();
        const uint32_t keepColour = texelBytes(255, 255, 255, 0);
        for (size_t i = 0, n = canvas.size() / 4; i < n; ++i) storeTexel(texels + 4 * i, loadTexel(texels + 4 * i) & keepColour);
    }
    m->uploadCanvas();
}

// ---------------------------------------------------------------- each frame

void PaintRevealMask::onEnable() { world().services().input->listen(*this); }

void PaintRevealMask::onDisable() { world().services().input->stopListening(*this); }

void PaintRevealMask::onPointer(const eng::PointerEvent& e) { heard_.hear(e); }

void PaintRevealMask::update() {
    if (stopTouch) return;
    if (enableTouch) paintTouches();
    else paintMouse();
    // The flag stays set until an upload is due, so no stroke is lost: with a 0.1 s interval,
    // paint laid 0.05 s after an upload goes out with the next one.
    if (textureNeedsUpdate && (realTimeTexUpdate || eng::timeNow() >= nextUpload_)) {
        nextUpload_ = eng::timeNow() + textureUpdateSpeed;
        textureNeedsUpdate = false;
        if (eng::MeshRenderer* m = mesh()) m->uploadCanvas();
    }
}

bool PaintRevealMask::brushPoint(eng::Vec2 screen, float& x, float& y) const {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return false;
    auto hit = eng::Engine::current().physics().raycast(cam->screenPointToRay(screen), uint32_t(paintLayerMask));
    if (!hit) return false;
    x = hit->textureCoord.x * float(texWidth);
    y = hit->textureCoord.y * float(texHeight);
    return true;
}

float PaintRevealMask::spacing() const { return hiQualityBrush ? 1.f : float(std::max(1, brushSizeDiv4)); }

// The pointer is at `screen`: a path that begins (or comes back onto the
// layer) stamps where it touches; one that goes on stamps every spacing
// texels along the way it came, counting on from the last stamp of the frame
// before. Off the layer, the path ends.
void PaintRevealMask::follow(Path& path, eng::Vec2 screen, bool begins) {
    path.screen = screen;
    float x = 0, y = 0;
    if (!brushPoint(screen, x, y)) {
        path.onLayer = false;
        return;
    }
    if (begins || !path.onLayer || !connectBrushStokes) {
        path.onLayer = true;
        path.x = x;
        path.y = y;
        path.sinceStamp = 0;
        drawCircle(int(x), int(y));
        textureNeedsUpdate = true;
        return;
    }
    const float dx = x - path.x, dy = y - path.y, length = std::sqrt(dx * dx + dy * dy);
    const float step = spacing();
    float at = step - path.sinceStamp;  // along this frame's piece, where the next stamp falls
    for (; at <= length && !stopTouch; at += step) {
        float t = at / length;
        drawCircle(int(path.x + dx * t), int(path.y + dy * t));
        textureNeedsUpdate = true;
    }
    path.sinceStamp = length - (at - step);
    path.x = x;
    path.y = y;
}

// A finger paints where it goes down or moves; one held still paints nothing.
// While any finger is on the UI nothing is painted, and every path ends there.
void PaintRevealMask::paintTouches() {
    const auto& touches = heard_.in(world().services().frame);
    bool onUi = eng::uiElementSelected();
    for (const auto& t : touches) onUi = onUi || eng::pointerOverUi(t.pos);
    std::erase_if(fingers_, [&](const auto& f) {
        return onUi || std::none_of(touches.begin(), touches.end(), [&](const auto& t) { return t.finger == f.first; });
    });
    if (onUi) return;
    for (const auto& t : touches) {
        if (stopTouch) return;  // the layer was finished by this frame's painting
        auto [it, fresh] = fingers_.try_emplace(t.finger);
        if (fresh || t.down || !(it->second.screen == t.pos)) follow(it->second, t.pos, t.down);
        if (t.up) fingers_.erase(it);
    }
}

// The mouse (the first finger) paints like a finger while its button is held.
void PaintRevealMask::paintMouse() {
    const eng::FingerFrame::Touch* mouse = nullptr;
    for (const auto& t : heard_.in(world().services().frame))
        if (t.finger == 0) mouse = &t;
    if (eng::uiElementSelected() || !mouse || mouse->up || eng::pointerOverUi(mouse->pos)) {
        mouse_.onLayer = false;
        return;
    }
    if (mouse->down || !mouse_.onLayer || !(mouse_.screen == mouse->pos)) follow(mouse_, mouse->pos, mouse->down);
}

// ---------------------------------------------------------------- the brush

void PaintRevealMask::buildSpans() {
    const int r = std::max(1, brushSize);
    spanHalf_.resize(size_t(2 * r));
    for (int dy = -r; dy < r; ++dy) {
        int w = int(std::sqrt(float(r * r - dy * dy)));
        while (w * w + dy * dy > r * r) --w;  // whole numbers decide, not the float root
        while ((w + 1) * (w + 1) + dy * dy <= r * r) ++w;
        spanHalf_[size_t(dy + r)] = w;
    }
    spanRadius_ = r;
}

// Row by row, the disc's span of each row clipped to the canvas; only alpha is
// written. The marker texels under the stamp are reported once the stamp is done.
void PaintRevealMask::drawCircle(int x, int y) {
    const uint32_t alphaOnly = texelBytes(0, 0, 0, 255), markerAlpha = texelBytes(0, 0, 0, 1);
    std::vector<uint8_t>& canvas = pixels();
    const std::vector<uint8_t>& clear = clearPixels();
    const size_t w = size_t(texWidth);
    if (canvas.size() != clear.size() || w * size_t(texHeight) * 4 != canvas.size()) return;
    if (spanRadius_ != std::max(1, brushSize)) buildSpans();
    const int r = spanRadius_;
    const bool reveal = paintColor.a >= 1.f;
    const uint8_t paintAlpha = uint8_t(std::clamp(paintColor.a, 0.f, 1.f) * 255.f + 0.5f);
    const int fromY = std::max(y - r, 0), toY = std::min(y + r - 1, texHeight - 1);
    int marks = 0;
    for (int py = fromY; py <= toY; ++py) {
        const int half = spanHalf_[size_t(py - y + r)];
        const int fromX = std::max(x - half, 0), toX = std::min({x + half, x + r - 1, texWidth - 1});
        if (fromX > toX) continue;
        // Whole texels at a time: the alpha byte by a mask, the colour bytes kept.
        const size_t k = 4 * (w * size_t(py) + size_t(fromX));
        uint8_t* out = canvas.data() + k;
        const int n = toX - fromX + 1;
        if (reveal) {
            const uint8_t* in = clear.data() + k;
            for (int i = 0; i < n; ++i) {
                const uint32_t a = loadTexel(in + 4 * i) & alphaOnly;
                storeTexel(out + 4 * i, (loadTexel(out + 4 * i) & ~alphaOnly) | a);
                marks += a == markerAlpha;
            }
        } else {
            const uint32_t a = texelBytes(0, 0, 0, paintAlpha);
            for (int i = 0; i < n; ++i) storeTexel(out + 4 * i, (loadTexel(out + 4 * i) & ~alphaOnly) | a);
        }
    }
    if (marks > 0) report(marks);
}

void PaintRevealMask::clearImageWithImage() {
    eng::MeshRenderer* m = mesh();
    if (!m) return;
    std::vector<uint8_t>& canvas = m->canvas().rgba;
    const std::vector<uint8_t>& clear = clearPixels();
    if (canvas.size() == clear.size()) std::memcpy(canvas.data(), clear.data(), canvas.size());
    m->uploadCanvas();
}

// One call of the stage's cheeseComplete per marker texel, as it counts them.
void PaintRevealMask::report(int times) {
    if (!stage_) stage_ = eng::Handle<Topping>(eng::componentOfType<Topping>(ToSendCallBack.get()));
    if (Topping* s = stage_.get())
        for (int i = 0; i < times; ++i) s->cheeseComplete();
}

}  // namespace pizza
