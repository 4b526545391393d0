// Art made ahead: the one place that decides which pictures and texts a scene
// will draw, at which sizes, and when the renderer makes them, so that no
// frame the player sees waits for a raster.
//
// What: every picture the loaded objects hold, inactive ones included (a
// component's fields that hold pictures -- unless the field cannot show in
// this scene, FieldInfo::showsHere --, sprite renderers where they stand,
// meshes at their size, particles at their largest, UI images as laid out),
// at the size each is drawn now or at the largest an animation or a pulse
// grows it to (Component::drawnGrowth); those of the templates the objects
// hold, for the copies the game makes of them; every text of the canvases as
// laid out; the overlay's art made ahead (its banner and close button).
// Not what is under an object left out for good (SceneObject::leaveOut: a
// variant the game did not choose).
// When and where:
//   - a load, behind the closed curtain: all of it, now, on the renderer's
//     workers; texts too; what the scenes before had made and this one does
//     not name is let go first, and the memory the load freed goes back;
//   - the first scene (no curtain hides it): its first frame makes what it
//     shows; the rest is made in the background after it, texts a few a frame;
//     a platform still opening its renderer starts the first frame's art then;
//   - a scale tween: the tweened tree's art at the size it ends at, when it starts.
// A renderer without worker threads (a page) makes a load's art, and the
// first scene's after its first frame, in slices of time instead: the world
// waits behind the closed curtain meanwhile (waitingForArt, makeSome), so the
// page never stops for long and the scene's frames find their art made.
// How long: the renderer keeps what was made ahead for a scene until the next load.
#pragma once
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/World.h"
#include "render/DrawList.h"

namespace eng {

class Assets;
class DrawSystem;
class Platform;
class Renderer;

class ArtPreloader {
public:
    // `overlayArt` appends the art of what is drawn above the scene (the ads).
    using OverlayArt = std::function<void(std::vector<DrawSprite>&, int screenW, int screenH)>;
    ArtPreloader(World& world, DrawSystem& draw, Assets& assets, Platform& platform, OverlayArt overlayArt)
        : world_(world), draw_(draw), assets_(assets), platform_(platform), overlayArt_(std::move(overlayArt)) {}

    // The first scene was loaded (no curtain): its art waits for its first frame.
    void firstSceneLoaded();
    // A later scene was loaded behind the curtain: its art is made now.
    void sceneLoaded();
    // A scale tween of this object toward `to` started.
    void growing(SceneObject& go, Vec3 to);
    // Before a frame is drawn: the art of the tweens started since, a few texts.
    void beforeDraw(Renderer& r);
    // After a frame was shown: the first scene's art not shown yet.
    void afterDraw();
    // Art asked for in slices is not all made yet: the world waits.
    bool waitingForArt() const { return inSlices_; }
    // Makes the art asked for in slices for about `ms`, then a few texts.
    void makeSome(double ms);

    // Every vector picture the loaded objects hold, inactive ones included, at
    // the size each would be drawn at now (only `sprite` and `size` are set,
    // and where it stands when it is `placed`), and those of the templates
    // they hold, at their natural size.
    void artInView(std::vector<DrawSprite>& out, int screenW, int screenH);
    // Every text of the loaded canvases, inactive ones included, laid out as it
    // would be drawn now (outline as if shown).
    void textInView(std::vector<DrawText>& out, int screenW, int screenH);
    // The pictures of a subtree as drawn with the root at `rootScale` (the
    // end of a scale tween), appended.
    void artOfTree(SceneObject& root, Vec3 rootScale, std::vector<DrawSprite>& out, int screenW, int screenH);

    static constexpr size_t kTextsAheadPerFrame = 4;

private:
    void prepare(bool inBackground);
    // `dropTexts`: the texts rendered for the scenes before go (a load).
    void prepareInSlices(Renderer& r, bool dropTexts);
    // Objects drawn larger than they stand now, with the largest local scale
    // each takes: an animation's scale keys, a component's pulse.
    std::unordered_map<SceneObject*, Vec2> grownScales();
    float pixelsPerUnit(int screenW, int screenH);

    World& world_;
    DrawSystem& draw_;
    Assets& assets_;
    Platform& platform_;
    OverlayArt overlayArt_;
    std::vector<std::pair<Handle<SceneObject>, Vec3>> growing_;  // scale tweens started since the last draw
    bool afterFirstFrame_ = false;  // the first scene's art not shown yet, made once its first frame is up
    std::vector<DrawText> textsLater_;  // the first scene's texts, rendered a few a frame after its first
    size_t textsLaterNext_ = 0;
    bool inSlices_ = false;    // the scene's art is being made in slices
    bool textsDropped_ = false;  // the first slice of texts let go of the scene before's
    std::vector<DrawSprite> tweenArt_;  // scratch, kept so a frame allocates nothing
    std::vector<DrawText> someTexts_;
    std::vector<Vec3> corners_;
};

}  // namespace eng
