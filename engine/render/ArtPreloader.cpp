// ArtPreloader: when art is made ahead (a load, the first scene, a scale
// tween), and what a scene's objects and templates will draw.
#include "render/ArtPreloader.h"

#include <algorithm>
#include <cmath>

#include "anim/Animation.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/DrawSystem.h"
#include "render/Mesh.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/Assets.h"
#include "scene/SceneLoader.h"
#include "ui/Ui.h"

namespace eng {

namespace {

// The UI's art is drawn at the screen's height over this many canvas units
// unless a canvas lays it out.
constexpr float kUiHeight = kUiReferenceHeight;

// A picture to make ahead at the size (screen pixels) it is drawn (pixel
// images at any size: they are uploaded as they are); none for an empty size.
void addArt(std::vector<DrawSprite>& out, const Sprite* sp, float w, float h) {
    if (!sp || !(sp->svg || sp->pixels) || !(std::abs(w) > 0) || !(std::abs(h) > 0)) return;
    DrawSprite d;
    d.sprite = sp;
    d.size = {std::abs(w), std::abs(h)};
    out.push_back(d);
}

}  // namespace

// ---------------------------------------------------------------- when

void ArtPreloader::firstSceneLoaded() {
    // No curtain hides the first scene: its first frame makes only the art it
    // shows, and the rest is made in the background from then on. A platform
    // still opening its renderer starts that art now.
    afterFirstFrame_ = true;
    if (!platform_.headless() && !platform_.renderer() && platform_.startsFirstFrameArt()) {
        DrawList list;
        draw_.build(list, platform_.width(), platform_.height());
        std::vector<DrawSprite> shown;
        for (const DrawItem& item : list.items)
            if (const auto* d = std::get_if<DrawSprite>(&item)) shown.push_back(*d);
        platform_.prepareFirstFrame(shown);
    }
}

void ArtPreloader::sceneLoaded() {
    Renderer* r = platform_.renderer();
    if (r && r->makesArtInSlices()) prepareInSlices(*r, true);
    else prepare(false);
    platform_.loadDone();
}

void ArtPreloader::growing(SceneObject& go, Vec3 to) {
    if (platform_.renderer() || !platform_.headless()) growing_.emplace_back(Handle<SceneObject>(&go), to);
}

void ArtPreloader::beforeDraw(Renderer& r) {
    if (!growing_.empty()) {
        // Art of this frame's scale tweens, made once at the size they end at.
        tweenArt_.clear();
        for (auto& [h, to] : growing_)
            if (SceneObject* go = h.get()) artOfTree(*go, to, tweenArt_, platform_.width(), platform_.height());
        growing_.clear();
        r.prepare(tweenArt_, false);
    }
    if (textsLaterNext_ < textsLater_.size()) {
        const size_t to = std::min(textsLater_.size(), textsLaterNext_ + kTextsAheadPerFrame);
        someTexts_.assign(textsLater_.begin() + long(textsLaterNext_), textsLater_.begin() + long(to));
        textsLaterNext_ = to;
        r.prepareText(someTexts_, false);
        if (to == textsLater_.size()) {
            textsLater_.clear();
            textsLaterNext_ = 0;
        }
    }
}

void ArtPreloader::afterDraw() {
    if (!afterFirstFrame_) return;
    afterFirstFrame_ = false;
    prepare(true);
}

void ArtPreloader::prepareInSlices(Renderer& r, bool dropTexts) {
    std::vector<DrawSprite> art;
    const int w = platform_.width(), h = platform_.height();
    artInView(art, w, h);
    if (overlayArt_) overlayArt_(art, w, h);
    r.prepareInSlices(art);
    textInView(textsLater_, w, h);
    textsLaterNext_ = 0;
    textsDropped_ = !dropTexts;
    inSlices_ = true;
}

void ArtPreloader::makeSome(double ms) {
    Renderer* r = platform_.renderer();
    if (!inSlices_ || !r) {
        inSlices_ = false;
        return;
    }
    if (r->makeAhead(ms)) return;
    if (textsLaterNext_ < textsLater_.size() || !textsDropped_) {
        const size_t to = std::min(textsLater_.size(), textsLaterNext_ + kTextsAheadPerFrame * 4);
        someTexts_.assign(textsLater_.begin() + long(textsLaterNext_), textsLater_.begin() + long(to));
        textsLaterNext_ = to;
        r->prepareText(someTexts_, !textsDropped_);
        textsDropped_ = true;
        if (to < textsLater_.size()) return;
    }
    textsLater_.clear();
    textsLaterNext_ = 0;
    inSlices_ = false;
    r->settle();
}

// Behind the closed curtain: the scene's art is made now, not at its first
// frames (or, after the first frame, in the background).
void ArtPreloader::prepare(bool inBackground) {
    Renderer* r = platform_.renderer();
    if (!r) return;
    if (inBackground && r->makesArtInSlices()) {
        // The first scene's frames wait for their art behind its curtain.
        prepareInSlices(*r, false);
        return;
    }
    std::vector<DrawSprite> art;
    const int w = platform_.width(), h = platform_.height();
    artInView(art, w, h);
    if (overlayArt_) overlayArt_(art, w, h);
    textsLater_.clear();
    textsLaterNext_ = 0;
    if (inBackground) {
        // Texts are rendered here on the thread that draws: a few each frame.
        r->prepareInBackground(art);
        textInView(textsLater_, w, h);
        return;
    }
    r->prepare(art, true);
    std::vector<DrawText> words;
    textInView(words, w, h);
    r->prepareText(words, true);
    // The new textures' first draws are done now, while the curtain is
    // closed, not in the first frames the scene shows.
    r->settle();
}

// ---------------------------------------------------------------- what

// The main camera's pixels per world unit; without one, the default view's.
float ArtPreloader::pixelsPerUnit(int screenW, int screenH) {
    Camera* cam = Camera::mainOf(world_);
    return cam ? cam->pixelsPerUnit(screenW, screenH) : float(screenH) / 6.8f;
}

void ArtPreloader::artInView(std::vector<DrawSprite>& out, int screenW, int screenH) {
    out.clear();
    auto add = [&](const Sprite* sp, float w, float h) { addArt(out, sp, w, h); };
    const float ppu = pixelsPerUnit(screenW, screenH);
    // Pictures held by a component's fields (sprites swapped in later) show at
    // the size of the object's own renderer; on a UI element at the canvas's
    // scale; else at their natural size in the world. Images are laid out below.
    std::vector<const Sprite*> held;
    std::vector<const Template*> templates;
    for (Component* c : world_.components()) {
        if (!c || c->destroyPending() || c->sceneObject().leftOut()) continue;
        for (const FieldInfo& f : c->type().fields)
            if (f.templates && (!f.showsHere || f.showsHere())) f.templates(*c, templates);
        if (dynamic_cast<Image*>(c) || dynamic_cast<SpriteRenderer*>(c)) continue;
        held.clear();
        for (const FieldInfo& f : c->type().fields)
            if (f.art && (!f.showsHere || f.showsHere())) f.art(*c, held);
        if (held.empty()) continue;
        const SceneObject& go = c->sceneObject();
        const bool ui = go.getComponent<RectTransform>() || go.getComponent<Image>();
        Vec3 sc{1, 1, 1};
        if (!ui && go.getComponent<SpriteRenderer>()) sc = c->transform().lossyScale();
        for (const Sprite* sp : held) {
            if (ui) add(sp, sp->widthPx * float(screenH) / kUiHeight, sp->heightPx * float(screenH) / kUiHeight);
            else add(sp, sp->worldWidth() * sc.x * ppu, sp->worldHeight() * sc.y * ppu);
        }
    }
    // Sprite renderers where they stand now; sliced ones at their picture's size.
    Camera* cam = Camera::mainOf(world_);
    for (SpriteRenderer* sr : world_.all<SpriteRenderer>()) {
        if (!sr->sprite || sr->destroyPending() || sr->sceneObject().leftOut()) continue;
        const Sprite& sp = *sr->sprite;
        const Transform& t = sr->transform();
        const Vec3 sc = t.lossyScale();
        const float w = sp.worldWidth() * sc.x * ppu, h = sp.worldHeight() * sc.y * ppu;
        const size_t before = out.size();
        add(&sp, w, h);
        if (out.size() == before || !cam || sr->sliced()) continue;
        DrawSprite& d = out.back();
        d.at = cam->worldToScreen(t.position());
        d.angle = t.eulerAngles().z;
        d.placed = w > 0 && h > 0 && !sr->flipX && !sr->flipY;
    }
    // A mesh's picture at the size of the mesh; its canvas once the game made one.
    for (MeshRenderer* mr : world_.all<MeshRenderer>()) {
        const Sprite* tex = mr->drawnTexture();
        if (!tex || mr->sceneObject().leftOut()) continue;
        mr->worldVertices(corners_);
        if (corners_.empty()) continue;
        Vec3 lo = corners_[0], hi = corners_[0];
        for (const Vec3& p : corners_) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
        }
        add(tex, (hi.x - lo.x) * ppu, (hi.y - lo.y) * ppu);
    }
    for (auto& [go, most] : grownScales())
        artOfTree(*go, {most.x, most.y, go->transform.localScale.z}, out, screenW, screenH);
    std::sort(templates.begin(), templates.end());
    templates.erase(std::unique(templates.begin(), templates.end()), templates.end());
    const float uiK = float(screenH) / kUiHeight;
    for (const Template* t : templates)
        for (const TemplatePicture& p : picturesOf(*t, assets_)) {
            const Sprite& sp = *p.sprite;
            if (p.ui) add(&sp, sp.widthPx * p.scale.x * uiK, sp.heightPx * p.scale.y * uiK);
            else add(&sp, sp.worldWidth() * p.scale.x * ppu, sp.worldHeight() * p.scale.y * ppu);
        }
    for (ParticleSystem* ps : world_.all<ParticleSystem>()) {
        if (!ps->sprite || ps->sceneObject().leftOut()) continue;
        float s = std::max(ps->size.x, ps->size.y) * std::max(1.f, ps->endSize) * ppu;
        add(ps->sprite.get(), s, s * ps->sprite->heightPx / std::max(1.f, ps->sprite->widthPx));
    }
    for (Canvas* canvas : world_.all<Canvas>()) {
        draw_.layout().forEachRect(
            *canvas, screenW, screenH,
            [&](SceneObject& go, const UiRect& r) {
                auto* im = go.getComponent<Image>();
                if (!im || !im->sprite) return;
                float w = r.box.w, h = r.box.h;
                if (im->preserveAspect && im->sprite->widthPx > 0 && im->sprite->heightPx > 0) {
                    float k = std::min(w / im->sprite->widthPx, h / im->sprite->heightPx);
                    w = im->sprite->widthPx * k;
                    h = im->sprite->heightPx * k;
                }
                const size_t before = out.size();
                add(im->sprite.get(), w, h);
                if (out.size() == before || im->fillMethod != FillMethod::None) return;
                DrawSprite& d = out.back();  // drawn about the rectangle's centre, as build() does
                d.at = {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
                d.angle = r.angle;
                d.placed = w > 0 && h > 0 && !im->flipX;
            },
            true);
    }
}

std::unordered_map<SceneObject*, Vec2> ArtPreloader::grownScales() {
    std::unordered_map<SceneObject*, Vec2> grown;
    auto grow = [&](SceneObject& go, float sx, float sy) {
        const Vec3 ls = go.transform.localScale;
        if (!(sx > std::abs(ls.x) * 1.001f) && !(sy > std::abs(ls.y) * 1.001f)) return;
        auto [it, fresh] = grown.emplace(&go, Vec2{std::abs(ls.x), std::abs(ls.y)});
        it->second = {std::max(it->second.x, sx), std::max(it->second.y, sy)};
    };
    for (Animator* a : world_.all<Animator>()) {
        for (const auto& [state, clip] : a->states) {
            if (!clip) continue;
            for (const AnimTrack& tr : clip->tracks) {
                const bool sx = tr.property == AnimProperty::Scale || tr.property == AnimProperty::ScaleX;
                const bool sy = tr.property == AnimProperty::Scale || tr.property == AnimProperty::ScaleY;
                if (!sx && !sy) continue;
                float most = 0;
                for (const auto& key : tr.keys) most = std::max(most, std::abs(key.second));
                SceneObject* target = tr.path.empty() ? &a->sceneObject() : a->sceneObject().find(tr.path);
                if (target) grow(*target, sx ? most : 0, sy ? most : 0);
            }
        }
    }
    for (Component* c : world_.components()) {
        if (!c || c->destroyPending()) continue;
        const float g = c->drawnGrowth();
        if (g > 1) {
            const Vec3 ls = c->sceneObject().transform.localScale;
            grow(c->sceneObject(), std::abs(ls.x) * g, std::abs(ls.y) * g);
        }
    }
    return grown;
}

void ArtPreloader::textInView(std::vector<DrawText>& out, int screenW, int screenH) {
    out.clear();
    const auto grown = grownScales();
    for (Canvas* canvas : world_.all<Canvas>()) {
        const float k = float(screenH) / canvas->referenceHeight;
        draw_.layout().forEachRect(
            *canvas, screenW, screenH,
            [&](SceneObject& go, const UiRect& r) {
                auto* tx = go.getComponent<Text>();
                if (!tx || tx->text.empty() || !(r.box.w > 0) || !(r.box.h > 0)) return;
                DrawText d;
                DrawSystem::textAsDrawn(d, *tx, r, k);
                d.color.a = d.outline.a = 1;  // a text that fades in is drawn as it will show
                out.push_back(d);
                // Under a pulse or a growing animation: at its largest too (smaller draws use that).
                float f = 1;
                for (SceneObject* p = &go; p; p = p->parent())
                    if (auto g = grown.find(p); g != grown.end()) {
                        const Vec3 ls = p->transform.localScale;
                        f *= std::max(g->second.x / std::max(std::abs(ls.x), 1e-3f), g->second.y / std::max(std::abs(ls.y), 1e-3f));
                    }
                if (f > 1.001f && f < 16) {
                    d.sizePx *= f;
                    d.outlinePx *= f;
                    d.box = {d.box.x + d.box.w * (1 - f) / 2, d.box.y + d.box.h * (1 - f) / 2, d.box.w * f, d.box.h * f};
                    out.push_back(d);
                }
            },
            true);
    }
}

void ArtPreloader::artOfTree(SceneObject& root, Vec3 rootScale, std::vector<DrawSprite>& out, int screenW, int screenH) {
    const float ppu = pixelsPerUnit(screenW, screenH);
    const float ui = float(screenH) / kUiHeight;
    Vec3 above{1, 1, 1};
    if (SceneObject* p = root.parent()) above = p->transform.lossyScale();
    auto add = [&](const Sprite* sp, float w, float h) { addArt(out, sp, w, h); };
    auto walk = [&](auto& self, SceneObject& go, Vec3 scale) -> void {
        if (go.leftOut()) return;
        if (auto* sr = go.getComponent<SpriteRenderer>(); sr && sr->sprite)
            add(sr->sprite.get(), sr->sprite->worldWidth() * scale.x * ppu, sr->sprite->worldHeight() * scale.y * ppu);
        if (auto* im = go.getComponent<Image>(); im && im->sprite) {
            Vec2 size{im->sprite->widthPx, im->sprite->heightPx};
            if (auto* rt = go.getComponent<RectTransform>(); rt && !rt->stretch) size = rt->size;
            add(im->sprite.get(), size.x * scale.x * ui, size.y * scale.y * ui);
        }
        for (size_t i = 0; i < go.childCount(); ++i) {
            SceneObject& c = *go.child(i);
            Vec3 ls = c.transform.localScale;
            self(self, c, Vec3{scale.x * ls.x, scale.y * ls.y, scale.z * ls.z});
        }
    };
    walk(walk, root, Vec3{above.x * rootScale.x, above.y * rootScale.y, above.z * rootScale.z});
}

}  // namespace eng
