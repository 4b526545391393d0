// A paint-to-reveal layer of the topping stage (the sauce or the cheese). The
// layer's mesh shows a canvas that starts transparent; where the finger paints,
// the canvas takes over the picture's alpha texel by texel. Every painted texel
// whose alpha in the picture is exactly 1 (a marker) is reported to the stage,
// which counts the reports to know when the layer is done.
// Painting works on the raw bytes of the canvas and the picture; the canvas is
// handed to the renderer at most once a frame, after the frame's input.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Component.h"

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
    int brushSizeDiv4 = 6;           // stamp spacing along a stroke
    bool hiQualityBrush = false;     // stamp at every point of a stroke
    bool realTimeTexUpdate = true;   // hand the canvas over in every frame it changed
    float textureUpdateSpeed = 0.1f; // otherwise, least time between hand-overs
    int texWidth = 0, texHeight = 0;
    bool textureNeedsUpdate = false;
    bool isInitialAlphaZero = false;
    eng::Handle<eng::SceneObject> ToSendCallBack;

    static void reflect(eng::TypeBuilder<PaintRevealMask>& t);
    void awake() override;
    void update() override;

    // Reveal-all: the whole picture at once, no reports.
    void clearImageWithImage();
    void drawCircle(int x, int y);
    void drawLine(int x0, int y0, int x1, int y1);

    // The canvas, RGBA rows (what the layer shows).
    std::vector<uint8_t>& pixels();
    // The full picture, RGBA rows: the layer's PNG as loaded, shared with
    // every layer that shows it (the oven's copy of the pizza too).
    const std::vector<uint8_t>& clearPixels() const;
    // The picture changed for this layer alone (its own copy from then on).
    std::vector<uint8_t>& editClearPixels();
    uint64_t uploads() const;

private:
    struct Point {
        int x = 0, y = 0;
    };
    bool brushPoint(eng::Vec2 screen, Point& out) const;
    void paintTouches();
    void paintMouse();
    void report();

    eng::MeshRenderer* mesh() const;
    std::shared_ptr<const eng::PixelImage> picture_;
    std::vector<uint8_t> ownPicture_;
    bool ownsPicture_ = false;
    eng::Handle<Topping> stage_;
    std::map<int64_t, Point> touchPrevious_;
    std::map<int64_t, eng::Vec2> touchScreen_;
    Point mouseNew_, mousePrevious_;
    bool wentOutside_ = false;
    double nextUpload_ = 0;
};

}  // namespace pizza
