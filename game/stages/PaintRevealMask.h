// A paint-to-reveal layer of the topping stage (the sauce or the cheese). The
// layer's mesh shows a canvas that starts transparent; where the finger paints,
// the canvas takes over the picture's alpha texel by texel. Every painted texel
// whose alpha in the picture is exactly 1 (a marker) is reported to the stage,
// which counts the reports to know when the layer is done.
// A finger's path is stamped at an even spacing along where it went (not once a
// frame), so the same gesture reveals the same at any frame rate and speed; a
// path starts where the finger first touches the layer and ends when it leaves
// the layer or lifts. The layer listens to the pointer and paints, once a frame,
// along where each finger went in that frame. Painting works on the raw bytes of the canvas and the
// picture, a stamp row span by row span; the canvas is handed to the renderer
// at most once a frame, after the frame's input.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "input/Input.h"

namespace eng {
class MeshRenderer;
struct PixelImage;
}

namespace pizza {

class Topping;

class PaintRevealMask : public eng::Component {
public:
    bool enableTouch = false;        // touches (on) or the mouse (off)
    bool stopTouch = false;          // while on, all input is ignored
    int paintLayerMask = 1;          // physics layers the pointer ray may hit
    bool connectBrushStokes = true;  // fill the gap between two brush points
    eng::Color paintColor{0, 0, 0, 0};  // alpha 1 (255): reveal the picture
    int brushSize = 24;              // radius in texels
    int brushSizeX1 = 0, brushSizeXbrushSize = 0, brushSizeX4 = 0;  // 2r, r*r, 4r*r
    int brushSizeDiv4 = 6;           // stamp spacing along a stroke, texels
    bool hiQualityBrush = false;     // stamp at every texel of a stroke
    bool realTimeTexUpdate = true;   // hand the canvas over in every frame it changed
    float textureUpdateSpeed = 0.1f; // otherwise, least time between hand-overs
    int texWidth = 0, texHeight = 0;
    bool textureNeedsUpdate = false;
    bool isInitialAlphaZero = false;
    eng::Handle<eng::SceneObject> ToSendCallBack;

    static void reflect(eng::TypeBuilder<PaintRevealMask>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointer(const eng::PointerEvent& e) override;

    // Reveal-all: the whole picture at once, no reports.
    void clearImageWithImage();
    // One stamp of the brush disc at texel (x, y): the 4r*r offsets from -r
    // to r - 1 on each axis within r of it, inside the canvas.
    void drawCircle(int x, int y);

    // The canvas, RGBA rows (what the layer shows).
    std::vector<uint8_t>& pixels();
    // The full picture, RGBA rows: the layer's PNG as loaded, shared with
    // every layer that shows it (the oven's copy of the pizza too).
    const std::vector<uint8_t>& clearPixels() const;
    // The picture changed for this layer alone (its own copy from then on).
    std::vector<uint8_t>& editClearPixels();
    uint64_t uploads() const;

private:
    // One pointer's path over the layer, in texels (not cut to whole ones, so
    // that where the stamps fall does not depend on how the path was cut into
    // frames).
    struct Path {
        eng::Vec2 screen;       // where the pointer was last seen
        bool onLayer = false;   // a path is going on
        float x = 0, y = 0;     // its last point
        float sinceStamp = 0;   // texels gone since the last stamp
    };
    bool brushPoint(eng::Vec2 screen, float& x, float& y) const;
    void follow(Path& path, eng::Vec2 screen, bool begins);
    void paintTouches();
    void paintMouse();
    float spacing() const;
    void buildSpans();
    void report(int times);

    eng::MeshRenderer* mesh() const;
    std::shared_ptr<const eng::PixelImage> picture_;
    std::vector<uint8_t> ownPicture_;
    bool ownsPicture_ = false;
    eng::Handle<Topping> stage_;
    eng::FingerFrame heard_;  // the fingers as the pointer's events left them
    std::map<int64_t, Path> fingers_;
    Path mouse_;
    // Per row of the disc (dy from -r), the largest dx with dx*dx + dy*dy <= r*r.
    std::vector<int> spanHalf_;
    int spanRadius_ = 0;
    double nextUpload_ = 0;
};

}  // namespace pizza
