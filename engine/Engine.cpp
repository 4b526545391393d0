// The frame loop and the services it drives.
#include "Engine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "ads/AdsSdk.h"
#include "anim/Animation.h"
#include "audio/Audio.h"
#include "core/FrameStats.h"
#include "core/Log.h"
#include "core/Random.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "rate/RatePrompt.h"
#include "render/ArtPreloader.h"
#include "render/DrawSystem.h"
#include "render/Mesh.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "render/Trail.h"
#include "scene/Assets.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"
#include "tween/Tween.h"
#include "ui/Ui.h"
#include "ui/UiLayout.h"
#include "ui/UiPointer.h"

namespace eng {

static Engine* g_current = nullptr;

static void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::get();
    r.add<Camera>("Camera");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<Canvas>("Canvas");
    r.add<RectTransform>("RectTransform");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Animator>("Animator");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<TrailRenderer>("TrailRenderer");
    r.add<AudioSource>("AudioSource");
    r.add<BoxCollider>("BoxCollider");
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<PolygonCollider2D>("PolygonCollider2D");
    r.add<MeshCollider>("MeshCollider");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Rigidbody>("Rigidbody");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<Rigidbody2D>("Rigidbody2D");
}

Engine::Engine(Platform& platform, EngineOptions options) : platform_(platform), options_(std::move(options)) {
    if (g_current) programmerError("a second Engine while one exists; destroy the first");
    g_current = this;
    registerEngineTypes();
    assets_ = std::make_unique<Assets>(platform_);
    assets_->keepParsedScenes(options_.keepParsedScenes);
    settings_ = std::make_unique<Settings>(options_.settingsFile);
#ifndef __EMSCRIPTEN__
    // A window's frames do not wait for the disk (a page has no threads; a
    // headless run has no frames to keep smooth).
    if (!platform_.headless()) settings_->writeInBackground();
#endif
    rate_ = std::make_unique<RatePrompt>(*settings_);
    random_ = std::make_unique<Random>(options_.seed);
    world_ = std::make_unique<World>();
    input_ = std::make_unique<Input>();
    tweens_ = std::make_unique<TweenManager>();
    physics_ = std::make_unique<Physics>(*world_);
    audio_ = std::make_unique<AudioSystem>(platform_.audio(), *world_);
    worldServices_ = {&platform_, audio_.get(), input_.get(), assets_.get(), 0};
    world_->setServices(&worldServices_);
    scenes_ = std::make_unique<SceneManager>(*world_, *assets_);
    layout_ = std::make_unique<UiLayout>(*world_);
    draw_ = std::make_unique<DrawSystem>(*world_, *layout_);
    artAhead_ = std::make_unique<ArtPreloader>(*world_, *draw_, *assets_, platform_, [this](std::vector<DrawSprite>& art, int w, int h) {
        if (!adArt_) adArt_ = std::make_unique<AdArt>(loadAdArt());
        AdsSdk::overlayArt(art, w, h, adArt_->banner.get(), adArt_->close.get());
    });
    ui_ = std::make_unique<UiPointer>(*layout_);
    scenes_->onLoaded([this](const std::string&) { physics_->gravity2D = scenes_->sceneSettings().gravity2D; });
    AdsSdk::Options ao;
    ao.mode = AdsSdk::parseMode(options_.adsMode).value_or(AdsSdk::Mode::Fill);
    ao.clock = options_.fixedFrameTime || options_.adsInGameTime ? AdsSdk::Clock::GameTime : AdsSdk::Clock::RealTime;
    ao.seed = options_.seed;
    ao.worker = options_.adsWorker;
    ads_ = std::make_unique<AdsSdk>(ao);
    if (options_.stats) stats_ = std::make_unique<FrameStats>(options_.processStart);
    tweens_->onScale([this](SceneObject& go, Vec3 to) { artAhead_->growing(go, to); });
    draw_->setOverlay([this](DrawList& list, int w, int h) {
        if (!adArt_) adArt_ = std::make_unique<AdArt>(loadAdArt());
        ads_->appendOverlay(list, w, h, adArt_->banner.get(), adArt_->interstitial.get(), adArt_->rewarded.get(),
                            adArt_->close.get(), platform_.renderer());
    });
}

// The test ads' art, read when they are first drawn; a picture that is missing
// leaves its ad drawn plain.
Engine::AdArt Engine::loadAdArt() {
    auto art = [this](const char* name) {
        try {
            return assets_->sprite(name);
        } catch (const AssetError&) {
            return SpriteRef();
        }
    };
    return AdArt{art("ads/banner"), art("ads/interstitial"), art("ads/rewarded"), art("ads/close_button")};
}

Engine::~Engine() {
    // Objects go first: their onDestroy may still reach the services.
    tweens_->killAll();
    world_.reset();
    ads_.reset();
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) programmerError("no Engine: create one before using the engine's services");
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

void Engine::start() {
    platform_.setTitle(assets_->game().name);
    scenes_->readBuildList();
    std::string first = options_.firstScene.empty() ? scenes_->buildList().front() : options_.firstScene;
    if (scenes_->buildIndexOf(first) < 0) {
        std::string names;
        for (const std::string& n : scenes_->buildList()) names += (names.empty() ? "" : ", ") + n;
        throw UnknownScene("no scene \"" + first + "\" in the build list (" + names + ")");
    }
    // Nothing to start in is the build list's fault (or the chosen scene's), not a scene to wait for.
    std::string file = "scenes/" + first + ".json";
    if (!assets_->exists(file)) throw AssetError(file, "", "the scene to start in has no file");
    if (stats_) stats_->loadBegin();
    scenes_->loadNow(first);
    artAhead_->firstSceneLoaded();
    if (stats_) stats_->loadEnd(first, false);
}

void Engine::finishLoad() {
    if (!scenes_->loadPending()) return;
    uint64_t entered = scenes_->entered();
    if (stats_) stats_->loadBegin();
    scenes_->finishFrame();
    if (scenes_->entered() == entered) return;  // nothing loaded (a scene not built yet)
    artAhead_->sceneLoaded();
    if (stats_) {
        Renderer* r = platform_.renderer();
        RenderCounters c = r ? r->counters() : RenderCounters{};
        stats_->loadEnd(scenes_->current(), true, r ? &c : nullptr);
    }
}

bool Engine::waitingForArt() const { return artAhead_->waitingForArt(); }

void Engine::makeArtAhead(double ms) {
    artAhead_->makeSome(ms);
    restartClock();  // the time spent waiting is not a frame's
}

float Engine::nextFrameTime() {
    if (options_.fixedFrameTime) return options_.fixedStep;
    double now = platform_.seconds();
    double dt = lastClock_ < 0 ? options_.fixedStep : now - lastClock_;
    lastClock_ = now;
    return float(std::clamp(dt, 0.0, double(kMaxFrameTime)));
}

// ---------------------------------------------------------------- input

// The handlers are listed first (a handler may add or remove components); the
// list's room is kept from call to call, so a drag step allocates nothing.
template <class F>
static void toComponents(std::vector<Handle<Component>>& room, SceneObject& go, F&& f) {
    std::vector<Handle<Component>> comps = std::move(room);
    comps.clear();
    for (auto& c : go.components()) comps.emplace_back(c.get());
    for (auto& h : comps)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) f(*c);
    room = std::move(comps);
}

bool Engine::uiPressInProgress() const { return ui_->pressInProgress(); }

void Engine::pointerDown(Vec2 pos) {
    if (ui_->press(pos, platform_.width(), platform_.height())) return;  // the UI covers the world under it
    Camera* cam = Camera::mainOf(*world_);
    if (!cam) return;
    Vec3 wp = cam->screenToWorld(pos);
    // The boxes switched off under the press hear of it first (a "not yet").
    offUnder_.clear();
    physics_->offBoxesUnder({wp.x, wp.y}, offUnder_);
    for (auto& off : offUnder_)
        if (Collider* c = off.get(); c && !c->destroyPending()) c->pressedWhileOff.raise();
    // Then every box the press lands inside, covered or not.
    under_.clear();
    physics_->boxesUnder({wp.x, wp.y}, under_);
    for (auto& in : under_)
        if (Collider* c = in.get(); c && !c->destroyPending() && c->isActiveAndEnabled()) c->pressedInside.raise();
    Collider* c = physics_->raycast({wp.x, wp.y});
    if (!c) return;
    pressedObject_ = Handle<SceneObject>(&c->sceneObject());
    pressedCollider_ = Handle<Component>(c);
    pressFrame_ = frames_;
    toComponents(handlers_, c->sceneObject(), [](Component& comp) { comp.onPointerDown(); });
}

void Engine::pointerUp(Vec2 pos) {
    ui_->release(pos, platform_.width(), platform_.height());
    SceneObject* go = pressedObject_.get();
    bool colliderAlive = pressedCollider_.get() && !pressedCollider_->destroyPending();
    pressedObject_.reset();
    pressedCollider_.reset();
    if (go && colliderAlive && !go->destroyPending()) toComponents(handlers_, *go, [](Component& comp) { comp.onPointerUp(); });
}

void Engine::readInput(bool worldStill) {
    events_.clear();
    platform_.pollEvents(events_);
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (auto& f : inputHooks_) f(frames_, events_);
    input_->beginFrame(frames_);
    for (const InputEvent& raw : events_) {
        // The events are recorded with the platform's numbers; the game hears
        // them with the primary pointer as finger 0.
        heard_.clear();
        fingers_.translate(raw, fingers_.contested(raw) && takesPrimaryOver(raw.pos), heard_);
        for (const InputEvent& e : heard_) handleEvent(e, worldStill);
    }
    // One drag step a frame while the press lasts, from the frame after the press.
    SceneObject* go = pressedObject_.get();
    bool colliderAlive = pressedCollider_.get() && !pressedCollider_->destroyPending();
    if (go && colliderAlive && input_->pointerHeld() && pressFrame_ != frames_ && !go->destroyPending())
        toComponents(handlers_, *go, [](Component& comp) { comp.onPointerDrag(); });
}

// Another finger's press takes the primary pointer from a finger that holds
// nothing (no button, no box) when it lands on something of the UI or the world.
bool Engine::takesPrimaryOver(Vec2 pos) const {
    if (ui_->pressInProgress() || pressedObject_.get()) return false;
    if (ui_->hit(pos, platform_.width(), platform_.height())) return true;
    Camera* cam = Camera::mainOf(*world_);
    if (!cam) return false;
    Vec3 wp = cam->screenToWorld(pos);
    return physics_->raycast({wp.x, wp.y}) != nullptr;
}

void Engine::handleEvent(const InputEvent& e, bool worldStill) {
    using K = InputEvent::Kind;
    if (e.kind == K::Quit) { quit_ = true; return; }
    if (e.kind == K::Resumed) { lastClock_ = -1; return; }
    if (ads_->handlePointer(e, platform_.width(), platform_.height())) return;
    bool wasHeld = input_->pointerHeld();
    input_->apply(e);
    if (e.kind == K::Back) (worldStill ? input_->backWhileHeld : input_->back).raise();
    if (e.finger == 0) {
        if (e.kind == K::PointerDown) {
            pointerDown(e.pos);
            if (!worldStill) input_->pressed.raise();
        } else if (e.kind == K::PointerUp) {
            pointerUp(e.pos);
            if (!worldStill && wasHeld) input_->lifted.raise();
        }
    }
    input_->tell(e);
}

// ---------------------------------------------------------------- frame

bool Engine::drawsThisFrame() const { return const_cast<Platform&>(platform_).renderer() != nullptr; }

// One frame of the world's own work, from the fixed steps to the particles.
void Engine::runWorld(float dt) {
    physics_->advance(dt);
    world_->runUpdates();
    world_->runTimers();
    tweens_->update(dt);
    {
        // The same list as last frame while no component came or went.
        if (animatorsAt_ != world_->componentsVersion()) {
            animators_.assign(world_->all<Animator>().begin(), world_->all<Animator>().end());
            animatorsAt_ = world_->componentsVersion();
        }
        for (size_t i = 0; i < animators_.size(); ++i)
            if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->advance(dt);
        for (ParticleSystem* p : world_->all<ParticleSystem>())
            if (p->sceneObject().activeInTree()) p->simulate(dt);
        for (TrailRenderer* t : world_->all<TrailRenderer>())
            if (t->isActiveAndEnabled()) t->advance(dt);
    }
}

void Engine::step() {
    if (loadWaiting_) {
        if (platform_.assetsComing()) return;
        loadWaiting_ = false;
        restartClock();  // the time spent waiting is not a frame's
    } else {
        beginFrame();
        if (loadWaiting_) return;
    }
    finishLoad();
    const bool drawn = drawFrame();
    // A frame drawn counts with the renderer's counters, even when drawing was
    // turned off once it was shown (a headless screenshot).
    if (stats_) stats_->frameEnd(drawn ? &drawnCounters_ : nullptr);
    platform_.endFrame();
    tweens_->frameEnded();
    worldServices_.frame = ++frames_;
}

// The frame up to its scene load, and whether the load must wait for files.
void Engine::beginFrame() {
    if (stats_) stats_->frameBegin();
    float dt = nextFrameTime();
    for (auto& f : frameTimeHooks_) f(frames_, dt);
    const bool held = bool(holder_);
    world_->advanceTime(held ? 0.f : dt);
    ads_->advance(dt);
    for (auto& f : frameStart_) f();

    world_->runStarts();
    readInput(held);
    mainThread_.drain();
    if (held) {
        // Held: only the question runs; nothing else moves until it is answered.
        if (Component* h = holder_.get(); h && h->isActiveAndEnabled()) h->update();
    } else {
        runWorld(dt);
    }
    assets_->takeArrivedClips();
    audio_->update(dt);
    world_->flushDestroyed();
    loadWaiting_ = scenes_->loadPending() && platform_.assetsComing();
}

bool Engine::drawFrame() {
    Renderer* r = platform_.renderer();
    // A load whose art is made in slices shows nothing new until it is made:
    // the screen keeps the closed curtain it showed.
    if (!r || artAhead_->waitingForArt()) return false;
    static thread_local DrawList list;
    artAhead_->beforeDraw(*r);
    draw_->build(list, platform_.width(), platform_.height());
    r->draw(list);
    for (auto& f : drawn_) f(*r);
    r->present();
    if (stats_) drawnCounters_ = r->counters();
    artAhead_->afterDraw();
    return true;
}

// ---------------------------------------------------------------- game code's shortcuts

// Game code asks these of the engine that runs; engine modules are handed
// what they use instead (see WorldServices).

Camera* Camera::main() { return mainOf(Engine::current().world()); }

bool pointerOverUi(Vec2 screen) {
    Engine& e = Engine::current();
    return e.uiLayout().hit(screen, e.platform().width(), e.platform().height()) != nullptr;
}

bool uiElementSelected() { return Engine::current().uiPressInProgress(); }

int sortingLayerIndex(const std::string& name) { return sortingLayerIndex(Engine::current().assets().game(), name); }

// ---------------------------------------------------------------- links

// The marks that turn the direction of text (U+200E/F, U+202A-E, U+2066-9,
// U+061C): a link carrying them can show one address and lead to another.
static bool hasDirectionMark(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        if (b(i) == 0xD8 && b(i + 1) == 0x9C) return true;  // U+061C
        if (i + 2 >= s.size() || b(i) != 0xE2) continue;
        unsigned c1 = b(i + 1), c2 = b(i + 2);
        if (c1 == 0x80 && (c2 == 0x8E || c2 == 0x8F || (c2 >= 0xAA && c2 <= 0xAE))) return true;
        if (c1 == 0x81 && c2 >= 0xA6 && c2 <= 0xA9) return true;
    }
    return false;
}

static std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The path of a file link to a local file ("file:///x" or "file://localhost/x"), or "".
static std::string localPath(const std::string& url) {
    std::string rest = url.substr(5);  // after "file:"
    if (rest.rfind("//", 0) != 0) return "";
    rest = rest.substr(2);
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return "";
    return percentDecoded(rest.substr(0, rest.find_first_of("?#")));
}

std::string Engine::linkRefusal(const std::string& url, const std::string& assetRoot) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "it has no scheme";
    std::string scheme = url.substr(0, colon);
    for (char& ch : scheme) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme != "http" && scheme != "https" && scheme != "file" && scheme != "market")
        return "its scheme is not http, https, file or market";
    // No spaces, control characters or shell metacharacters: a link never reaches
    // a shell, and one that carries them is not a link the game makes. '&', '?',
    // '=', '#' and '%' stay: queries and escapes need them.
    for (unsigned char ch : url)
        if (ch < 0x21 || ch == 0x7f || std::strchr("`$;|<>\\\"'(){}", ch))
            return "it holds a space, a control character or a shell metacharacter";
    if (hasDirectionMark(url) || hasDirectionMark(percentDecoded(url))) return "it holds text-direction marks";
    if (scheme != "file") return "";
    namespace fs = std::filesystem;
    std::string path = localPath(url);
    if (path.empty()) return "a file link must name a local file (file:///...)";
    for (unsigned char ch : path)
        if (ch < 0x20 || ch == 0x7f) return "it holds a control character";
    if (assetRoot.empty()) return "file links lead only into the game's assets folder";
    // Inside the folder as written, and still inside once links in the path are followed.
    auto inside = [](const fs::path& p, const fs::path& root) {
        auto rel = p.lexically_relative(root);
        return !rel.empty() && rel != "." && *rel.begin() != ".." && !rel.is_absolute();
    };
    fs::path file = fs::path(path).lexically_normal(), root = fs::path(assetRoot).lexically_normal();
    std::error_code ec;
    fs::path realFile = fs::weakly_canonical(file, ec);
    fs::path realRoot = ec ? fs::path() : fs::weakly_canonical(root, ec);
    if (ec || !inside(file, root) || !inside(realFile, realRoot)) return "file links lead only into the game's assets folder";
    return "";
}

bool Engine::openUrl(const std::string& url) {
    std::string why = linkRefusal(url, options_.assetRoot);
    if (!why.empty()) {
        std::string shown;  // the link as text that cannot steer the terminal it is logged to
        for (unsigned char ch : url) {
            if (ch >= 0x20 && ch < 0x7f) shown += char(ch);
            else {
                static const char* hex = "0123456789ABCDEF";
                shown += {'%', hex[ch >> 4], hex[ch & 15]};
            }
        }
        logWarning("refused to open the link " + shown + ": " + why);
        return false;
    }
    return platform_.openUrl(url);
}

std::string Engine::assetUrl(const std::string& relPath) const {
    std::string root = options_.assetRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    std::string path = root + relPath;
    std::string out = "file://";
    for (unsigned char ch : path) {
        if (std::isalnum(ch) || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') out += char(ch);
        else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

}  // namespace eng
