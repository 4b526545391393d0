// Frame layout: world sprites and particles, UI canvases, overlays.
#include "render/DrawSystem.h"

#include <algorithm>
#include <cmath>

#include "render/Camera.h"
#include "anim/Animation.h"
#include "render/Mesh.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "render/Trail.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace eng {

// A sliced sprite drawn at `box` screen pixels with its pivot at `at`: a left
// cap, the stretched middle and a right cap, each a piece of one picture
// rasterised at the drawn height. Caps wider than half the box shrink to fit.
static void slicePieces(DrawList& out, const SpriteRenderer& sr, Vec2 at, Vec2 box) {
    const Sprite& sp = *sr.sprite;
    // Written as !(x > 0) so that a NaN size returns too. A negative scale therefore draws nothing
    // here instead of mirroring.
    if (!(box.x > 0) || !(box.y > 0) || sp.widthPx <= 0 || sp.heightPx <= 0) return;
    float k = box.y / sp.heightPx;
    // A picture 100 x 40 with slice 30 in a box 300 x 80: k is 2, each cap is 60 pixels and u is
    // 0.3, so the pieces are 60, 180 and 60 wide and take 0.3, 0.4 and 0.3 of the picture. In a
    // box 100 wide the caps shrink to 50 each and no middle is left.
    float capArt = std::clamp(sr.slice, 0.f, sp.widthPx / 2);
    float cap = std::min(capArt * k, box.x / 2);
    // The pivot counts from the bottom while screen y runs down, hence 1 - pivot.y.
    float left = at.x - sp.pivot.x * box.x, top = at.y - (1 - sp.pivot.y) * box.y;
    float u = capArt / sp.widthPx;
    // Edges on whole pixels, so the pieces meet without a seam.
    float x0 = std::round(left), x1 = std::round(left + cap), x2 = std::round(left + box.x - cap), x3 = std::round(left + box.x);
    auto piece = [&](float from, float to, float u0, float du) {
        // Drops a middle squeezed out by the caps, and both caps when slice is 0.
        if (to <= from || du <= 0) return;
        DrawSprite& d = out.add<DrawSprite>();
        d.sprite = &sp;
        d.piece = true;
        d.at = {from, top};
        d.size = {to - from, box.y};
        d.part = {u0, 0, du, 1};
        // Depends on the box's height alone, never its width, so stretching the box sideways asks
        // for no new raster.
        d.whole = {sp.widthPx * k, box.y};
        d.color = sr.color;
    };
    piece(x0, x1, 0, u);
    piece(x1, x2, u, 1 - 2 * u);
    piece(x2, x3, 1 - u, u);
}

// Case counts, and a word other than "left" or "right" centres.
static Align alignOf(const std::string& a) {
    if (a == "left") return Align::Left;
    if (a == "right") return Align::Right;
    return Align::Center;
}

// A text as drawn in its laid-out rectangle, written into `d` (whose string
// keeps its room); `k`: screen pixels per canvas unit.
void DrawSystem::textAsDrawn(DrawText& d, const Text& tx, const UiRect& r, float k) {
    // Writes every field but `scale`, which keeps what `d` came with; build() passes a fresh item,
    // where it is 1. With font size 40, k 1.5 and textScale 1.1, sizePx comes to 66.
    d.text.assign(tx.text);
    d.box = r.box;
    d.sizePx = tx.fontSize * k * r.textScale;  // a scaled button scales its label too
    d.color = tx.color;
    d.outline = tx.outlineColor;
    d.outlinePx = tx.outlineWidth * k;
    d.align = alignOf(tx.align);
    d.wrap = tx.wrap;
    d.angle = r.angle;
}

// ---------------------------------------------------------------- draw order

namespace {

// The numbers must match Drawer::Kind. The casts are unchecked, so a kind paired with another type
// of renderer is undefined behaviour.
template <class F>
decltype(auto) withRenderer(Component* c, uint8_t kind, F&& f) {
    switch (kind) {
        case 0: return f(*static_cast<SpriteRenderer*>(c));
        case 1: return f(*static_cast<MeshRenderer*>(c));
        case 2: return f(*static_cast<ParticleSystem*>(c));
        default: return f(*static_cast<TrailRenderer*>(c));
    }
}

}  // namespace

bool DrawSystem::worldOrderChanged() {
    // Has to come before the loop: the loop follows pointers stored by the last sort, and only an
    // unchanged version vouches for them.
    if (world_.componentsVersion() != drawersVersion_) return true;
    for (const Drawer& d : drawers_) {
        // Game code may write these fields at any time, so each frame compares them with the
        // values copied at the sort.
        bool same = withRenderer(d.renderer, d.kind, [&](auto& r) { return r.sortingOrder == d.order && r.sortingLayer == d.layerName; });
        if (!same) return true;
    }
    return false;
}

void DrawSystem::sortWorld() {
    drawers_.clear();
    // Breaks ties: at equal layer and order, sprites are drawn first, then meshes, particles and
    // trails, and within a kind the world's own list order holds. Without it, equal renderers
    // would have no stated order.
    size_t seq = 0;
    // A layer that is not one of the game's sorts first here and is refused
    // once something of it is drawn.
    const GameInfo& game = world_.services().assets->game();
    auto add = [&](Drawer::Kind kind, auto& list) {
        for (auto* r : list)
            drawers_.push_back({kind, r, game.layerIndex(r->sortingLayer), r->sortingOrder, ++seq, r->sortingLayer});
    };
    add(Drawer::Sprite, world_.all<SpriteRenderer>());
    add(Drawer::Mesh, world_.all<MeshRenderer>());
    add(Drawer::Particles, world_.all<ParticleSystem>());
    add(Drawer::Trail, world_.all<TrailRenderer>());
    // The layer outweighs the order: order 50 in layer 0 is still drawn before, and so beneath,
    // order 0 in layer 1.
    std::stable_sort(drawers_.begin(), drawers_.end(), [](const Drawer& a, const Drawer& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    drawersVersion_ = world_.componentsVersion();
    ++worldSorts_;
}

void DrawSystem::drawSprite(DrawList& out, SpriteRenderer& sr, Camera& cam, float ppu, Vec2 view, Vec3 cpos) {
    if (!sr.sprite || !sr.isActiveAndEnabled() || sr.color.a <= 0) return;
    const Sprite& sp = *sr.sprite;
    const Transform& t = sr.transform();
    Vec3 pos = t.position();
    Vec3 sc = t.lossyScale();
    // Sliced sprites leave before the view test below, and the renderer's flips and the object's
    // angle are not applied to them.
    if (sr.sliced()) {
        slicePieces(out, sr, cam.worldToScreen(pos), {sr.size.x * sc.x * ppu, sr.size.y * sc.y * ppu});
        return;
    }
    float w = sp.worldWidth() * sc.x, h = sp.worldHeight() * sc.y;
    // Width plus height is at least the diagonal, so with a pivot inside the picture no corner
    // lies farther away, whatever the angle. A 3 x 4 sprite has a diagonal of 5 and a reach of 7:
    // some sprites just out of sight are drawn, but none in sight is lost.
    float reach = std::abs(w) + std::abs(h);
    if (std::abs(pos.x - cpos.x) - reach > view.x / 2 || std::abs(pos.y - cpos.y) - reach > view.y / 2) return;
    DrawSprite& d = out.add<DrawSprite>();
    d.sprite = &sp;
    d.at = cam.worldToScreen(pos);
    // A negative scale already makes w or h negative, so flipX on an object scaled by -1 in x
    // cancels out.
    d.size = {w * ppu * (sr.flipX ? -1.f : 1.f), h * ppu * (sr.flipY ? -1.f : 1.f)};
    d.angle = t.eulerAngles().z;
    d.color = sr.color;
}

void DrawSystem::build(DrawList& out, int screenW, int screenH) {
    out.begin();
    out.width = screenW;
    out.height = screenH;
    Camera* cam = Camera::mainOf(world_);
    // Without a camera the list keeps the clear colour it had and the world is skipped, but
    // canvases and the overlay are still drawn.
    if (cam) out.clear = cam->background;

    // ---- world, renderer by renderer in draw order
    if (cam) {
        if (worldOrderChanged()) sortWorld();
        // This scale comes from the size passed in, while viewSize() and worldToScreen() read the
        // Platform's, so the two sizes must agree or pictures would be sized and placed by
        // different scales.
        float ppu = cam->pixelsPerUnit(screenW, screenH);
        Vec2 view = cam->viewSize();
        Vec3 cpos = cam->transform().position();
        for (const Drawer& dr : drawers_) {
            const size_t before = out.count();
            switch (dr.kind) {
                case Drawer::Sprite: drawSprite(out, *static_cast<SpriteRenderer*>(dr.renderer), *cam, ppu, view, cpos); break;
                case Drawer::Mesh: {
                    auto* mr = static_cast<MeshRenderer*>(dr.renderer);
                    const Sprite* tex = mr->drawnTexture();
                    if (!tex || !mr->isActiveAndEnabled() || mr->color.a <= 0) break;
                    mr->worldVertices(corners_);
                    const Mesh& m = mr->mesh();
                    DrawMesh& d = out.add<DrawMesh>();
                    d.texture = tex;
                    d.color = mr->color;
                    // Both starts are taken before this mesh's data is appended. Indices count
                    // from the run's own first vertex, so triangles are copied unchanged: a mesh
                    // following one of 4 vertices gets firstVertex 4 and may still index from 0.
                    d.firstVertex = uint32_t(out.meshVertices.size());
                    d.vertexCount = uint32_t(corners_.size());
                    d.firstIndex = uint32_t(out.meshIndices.size());
                    d.indexCount = uint32_t(m.triangles.size());
                    // A vertex without a uv gets (0, 0), the picture's top-left.
                    for (size_t i = 0; i < corners_.size(); ++i)
                        out.meshVertices.push_back({cam->worldToScreen(corners_[i]), i < m.uv.size() ? m.uv[i] : Vec2{}});
                    out.meshIndices.insert(out.meshIndices.end(), m.triangles.begin(), m.triangles.end());
                    break;
                }
                case Drawer::Particles: {
                    auto* ps = static_cast<ParticleSystem*>(dr.renderer);
                    // Tests the object and not the component's own switch, unlike the other kinds.
                    if (!ps->sprite || !ps->sceneObject().activeInTree()) break;
                    for (auto& p : ps->particles()) {
                        // A life of 0 counts as fully aged, which avoids the division and gives
                        // alpha 0 below. At half its life, a particle of size 2 with endSize 0.5
                        // is drawn at 2 * 0.75 = 1.5.
                        float f = p.life > 0 ? p.age / p.life : 1;
                        float s = p.size * lerp(1.f, ps->endSize, f);
                        DrawSprite& d = out.add<DrawSprite>();
                        d.sprite = ps->sprite.get();
                        d.at = cam->worldToScreen(p.pos);
                        // The particle's size is its width; the height follows the picture's
                        // shape. The floor of 1 keeps a picture without a width from dividing by
                        // zero.
                        d.size = {s * ppu, s * ppu * ps->sprite->heightPx / std::max(1.f, ps->sprite->widthPx)};
                        d.angle = p.angle;
                        d.color = p.color;
                        // Full alpha up to 70% of the life, then a straight fade to 0: at f = 0.85
                        // the factor is 0.15 / 0.3 = 0.5.
                        d.color.a *= f > 0.7f ? (1 - f) / 0.3f : 1.f;
                    }
                    break;
                }
                case Drawer::Trail: {
                    auto* tr = static_cast<TrailRenderer*>(dr.renderer);
                    if (!tr->sprite || !tr->isActiveAndEnabled()) break;
                    stamps_.clear();
                    tr->stamps(stamps_);
                    const Sprite& sp = *tr->sprite;
                    float aspectPx = sp.heightPx / std::max(1.f, sp.widthPx);
                    for (const auto& st : stamps_) {
                        if (st.color.a <= 0) continue;
                        DrawSprite& d = out.add<DrawSprite>();
                        d.sprite = &sp;
                        // worldToScreen ignores z, so 0 serves here.
                        d.at = cam->worldToScreen({st.pos.x, st.pos.y, 0});
                        d.size = {st.width * ppu, st.width * ppu * aspectPx};
                        d.color = st.color;
                    }
                    break;
                }
            }
            // The name is looked up again only if this renderer added an item, so a wrong layer on
            // something hidden or out of view passes unnoticed until it is drawn.
            if (dr.layer < 0 && out.count() != before) sortingLayerIndex(world_.services().assets->game(), dr.layerName);
        }
    }

    // ---- UI
    for (Canvas* canvas : layout_.canvasesInOrder()) {
        if (!canvas->isActiveAndEnabled()) continue;
        layout_.forEachRect(*canvas, screenW, screenH, [&](SceneObject& go, const UiRect& r) {
            // An object's image is added before its text, so a label on the same object lies over
            // its picture.
            if (auto* im = go.getComponent<Image>(); im && im->isActiveAndEnabled() && im->color.a > 0) {
                Color c = im->color;
                // Tints the local copy, so the image's own colour returns once the button is
                // released.
                if (auto* b = go.getComponent<Button>(); b && b->pressed_ && b->interactable) c = c * b->pressedTint;
                if (im->sprite) {
                    DrawSprite& d = out.add<DrawSprite>();
                    d.sprite = im->sprite.get();
                    float w = r.box.w, h = r.box.h;
                    if (im->preserveAspect && im->sprite->widthPx > 0 && im->sprite->heightPx > 0) {
                        // The smaller ratio fits the whole picture inside: 200 x 200 in a box 300
                        // x 100 gives k = 0.5 and is drawn 100 x 100, centred.
                        float k = std::min(w / im->sprite->widthPx, h / im->sprite->heightPx);
                        w = im->sprite->widthPx * k;
                        h = im->sprite->heightPx * k;
                    }
                    // Drawn about the rectangle's centre (the sprite's own pivot is for the world).
                    d.at = {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
                    d.size = {im->flipX ? -w : w, h};
                    d.angle = r.angle;
                    d.color = c;
                    d.fill = im->fillMethod;
                    d.fillAmount = im->fillAmount;
                } else {
                    // An image without a sprite is a plain square-cornered box; DrawRect has no
                    // angle, so it stays upright even where r.angle is set.
                    out.add<DrawRect>() = DrawRect{r.box, c, 0};
                }
            }
            if (auto* tx = go.getComponent<Text>(); tx && tx->isActiveAndEnabled() && !tx->text.empty() && tx->color.a > 0)
                textAsDrawn(out.add<DrawText>(), *tx, r, float(screenH) / canvas->referenceHeight);
        });
    }

    // Comes last, to lie over the canvases, yet before end(), which cuts off whatever the last
    // frame left beyond the items written.
    if (overlay_) overlay_(out, screenW, screenH);
    out.end();
    lastCount_ = out.items.size();
}

}  // namespace eng
