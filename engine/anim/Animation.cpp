// Animation clips and the Animator.
#include "anim/Animation.h"

#include <algorithm>

#include "core/Log.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace eng {

// Turns clip JSON into tracks and events, then plays them on a tree of scene objects. parse()
// admits only well-formed data, which sample() and fireEvents() rely on. play() selects a clip,
// poses its first frame and raises its starting events; advance() then moves the clock, and for
// every stretch of time it covers calls apply() before fireEvents(), so handlers see the new pose.
// Handlers run arbitrary code that may destroy the animator or call play() again.
static const std::map<std::string, AnimProperty> kProps = {
    {"x", AnimProperty::X},         {"y", AnimProperty::Y},         {"z", AnimProperty::Z},
    {"scaleX", AnimProperty::ScaleX}, {"scaleY", AnimProperty::ScaleY}, {"scale", AnimProperty::Scale},
    {"angle", AnimProperty::Angle}, {"r", AnimProperty::R},         {"g", AnimProperty::G},
    {"b", AnimProperty::B},         {"alpha", AnimProperty::Alpha}, {"fill", AnimProperty::Fill},
    {"active", AnimProperty::Active},
};

// Times outside the keys hold the first or last value. With keys (0, -1400) and (0.8, -480), t =
// 0.2 is a quarter of the way along and gives -1170.
float AnimTrack::sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    // Finds the first key strictly later than t. The two returns above ensure that it exists and
    // has a key before it. Of two inner keys with equal times, the later one becomes the start of
    // the next span, so the value jumps there.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const auto& k) { return x < k.first; });
    auto& b = *it;
    auto& a = *(it - 1);
    // Holds the earlier key instead of blending: keys (0, 0) and (1, 1) give 0 at t = 0.9 and 1
    // only at t = 1.
    if (property == AnimProperty::Active) return a.second;
    float span = b.first - a.first;
    return span > 0 ? lerp(a.second, b.second, (t - a.first) / span) : b.second;
}

AnimationClip AnimationClip::parse(const Json& j, const std::string& name, const std::string& file) {
    // Throws, so code after a failed check does not run and each later step may rely on the checks
    // before it.
    auto fail = [&](const std::string& place, const std::string& problem) { throw AssetError(file, place, problem); };
    if (!j.is_object()) fail("", "an animation is an object with \"length\" and \"tracks\"");
    AnimationClip c;
    c.name = name;
    // The order of the tests matters: contains() must come before indexing, because j is const and
    // a missing key cannot be created. A length of zero is accepted.
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() < 0)
        fail("length", "expected a length in seconds");
    c.length = j["length"].get<float>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail("loop", "expected true or false");
        c.loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) fail("tracks", "expected a list");
        for (size_t i = 0; i < j["tracks"].size(); ++i) {
            const Json& t = j["tracks"][i];
            std::string place = "tracks[" + std::to_string(i) + "]";
            if (!t.is_object()) fail(place, "expected an object");
            AnimTrack tr;
            if (t.contains("path")) {
                if (!t["path"].is_string()) fail(place + ".path", "expected a text");
                tr.path = t["path"].get<std::string>();
            }
            // Looking the name up here ensures that the at() below finds it.
            if (!t.contains("property") || !t["property"].is_string() || !kProps.count(t["property"].get<std::string>()))
                fail(place + ".property", "expected one of x y z scaleX scaleY scale angle r g b alpha fill active");
            tr.property = kProps.at(t["property"].get<std::string>());
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                fail(place + ".keys", "expected a list of [time, value]");
            for (size_t k = 0; k < t["keys"].size(); ++k) {
                const Json& kv = t["keys"][k];
                if (!kv.is_array() || kv.size() != 2 || !kv[0].is_number() || !kv[1].is_number())
                    fail(place + ".keys[" + std::to_string(k) + "]", "expected [time, value]");
                tr.keys.emplace_back(kv[0].get<float>(), kv[1].get<float>());
            }
            // Equal times pass, which is how a clip makes a sudden jump: [0, 0], [0.5, 0], [0.5,
            // 1] stays at 0 until 0.5 and is 1 from then on.
            if (!std::is_sorted(tr.keys.begin(), tr.keys.end(), [](auto& a, auto& b) { return a.first < b.first; }))
                fail(place + ".keys", "times must not go backwards");
            c.tracks.push_back(std::move(tr));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) fail("events", "expected a list");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            const Json& e = j["events"][i];
            std::string place = "events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("method") ||
                !e["method"].is_string())
                fail(place, "expected {\"time\": seconds, \"method\": name}");
            // Events keep their file order and are not sorted by time; fireEvents() raises those
            // due in one step in that order.
            c.events.push_back({e["time"].get<float>(), e["method"].get<std::string>()});
        }
    }
    return c;
}

// ---------------------------------------------------------------- Animator

void Animator::reflect(TypeBuilder<Animator>& t) {
    FieldInfo states;
    states.name = "states";
    states.load = [](Component& c, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected {\"State\": \"animation name\", ...}");
        auto& a = static_cast<Animator&>(c);
        // Loaded states replace the earlier ones instead of merging with them.
        a.states.clear();
        for (auto& [k, v] : j.items()) FieldIO<AnimRef>::load(v, a.states[k], ctx);
    };
    states.dump = [](const Component& c) {
        Json j = Json::object();
        for (auto& [k, v] : static_cast<const Animator&>(c).states) j[k] = FieldIO<AnimRef>::dump(v);
        return j;
    };
    states.copy = [](Component& d, const Component& s, const RemapTable&) {
        static_cast<Animator&>(d).states = static_cast<const Animator&>(s).states;
    };
    t.custom(std::move(states)).field("defaultState", &Animator::defaultState).field("speed", &Animator::speed);
}

// An animator that is disabled here is left without a clip, which is what onEnable() looks for.
void Animator::awake() {
    if (enabled() && !defaultState.empty()) play(defaultState);
}

void Animator::onEnable() {
    // A clip already set means a state was started before, so enabling again must not restart it.
    if (!clip_ && !defaultState.empty()) play(defaultState);
}

// Needs a state that exists and has a clip; otherwise whatever was playing carries on unchanged.
void Animator::play(const std::string& state) {
    auto it = states.find(state);
    if (it == states.end() || !it->second) {
        logError("animator on '" + sceneObject().name() + "' has no state \"" + state + "\"");
        return;
    }
    // All of the new state is in place before events fire, since a handler may itself call play()
    // and its choice must stand.
    current_ = state;
    hold_ = it->second;
    clip_ = hold_.get();
    time_ = 0;
    apply(0);
    // Starting from -1 puts an event at time 0 inside the range, which excludes its lower end.
    fireEvents(-1, 0);
}

void Animator::advance(float dt) {
    if (!clip_) return;
    float from = time_;
    float to = time_ + dt * speed;
    // A finished one-shot clip stops here, so it no longer overwrites the properties it animated.
    if (!clip_->loop && from >= clip_->length) return;
    // The length test keeps the loop below finite: subtracting a zero length would never bring the
    // time down.
    if (clip_->loop && clip_->length > 0) {
        // Each pass finishes one cycle, so a long step skips no events. With length 1, going from
        // 0.9 to 1.2 fires (0.9, 1], then wraps to 0.2 and fires from -1 up to 0.2.
        while (to >= clip_->length) {
            apply(clip_->length);
            fireEvents(from, clip_->length);
            to -= clip_->length;
            from = -1;  // events at 0 fire again on the next cycle
            if (!clip_) return;
        }
        time_ = to;
        apply(to);
        fireEvents(from, to);
        return;
    }
    // Capped so that the last pose is exact and an event at the very end still fires. The time is
    // stored before the events, so a handler that calls play() keeps its fresh zero.
    time_ = std::min(to, clip_->length);
    const AnimationClip* c = clip_;
    apply(time_);
    fireEvents(from, time_);
    (void)c;
}

// Tracks are applied in list order, so when two write the same property the later one wins.
void Animator::apply(float t) {
    for (const AnimTrack& tr : clip_->tracks) {
        SceneObject* target = tr.path.empty() ? &sceneObject() : sceneObject().find(tr.path);
        // A path that finds no object skips only its own track.
        if (!target) continue;
        float v = tr.sample(t);
        Transform& x = target->transform;
        auto setColor = [&](int channel) {
            // Indexes from the red channel, which depends on Color keeping red, green, blue and
            // alpha next to each other in that order.
            auto put = [&](Color& c) { (&c.r)[channel] = v; };
            if (auto* sr = target->getComponent<SpriteRenderer>()) put(sr->color);
            if (auto* im = target->getComponent<Image>()) put(im->color);
            if (auto* tx = target->getComponent<Text>()) put(tx->color);
        };
        switch (tr.property) {
            case AnimProperty::X: x.localPosition.x = v; break;
            case AnimProperty::Y: x.localPosition.y = v; break;
            case AnimProperty::Z: x.localPosition.z = v; break;
            case AnimProperty::ScaleX: x.localScale.x = v; break;
            case AnimProperty::ScaleY: x.localScale.y = v; break;
            case AnimProperty::Scale: x.localScale.x = x.localScale.y = v; break;
            case AnimProperty::Angle: x.localEulerAngles.z = v; break;
            case AnimProperty::R: setColor(0); break;
            case AnimProperty::G: setColor(1); break;
            case AnimProperty::B: setColor(2); break;
            case AnimProperty::Alpha: setColor(3); break;
            case AnimProperty::Fill:
                if (auto* im = target->getComponent<Image>()) im->setFillAmount(v);
                break;
            case AnimProperty::Active: target->setActive(v >= 0.5f); break;
        }
    }
}

// Listeners belong to the animator and not to a state, so they stay registered when play() changes
// the clip.
void Animator::whenEvent(const std::string& name, std::function<void()> f) {
    listeners_.emplace_back(name, std::move(f));
}

// One-shot: each listener of this event runs once, in the order they asked.
void Animator::wakeListeners(const std::string& name) {
    if (listeners_.empty()) return;
    std::vector<std::function<void()>> due;
    // Due callbacks are moved out before any runs. One that calls whenEvent() again therefore
    // waits for the next event, and cannot disturb a list that is being walked.
    std::erase_if(listeners_, [&](auto& l) {
        if (l.first != name) return false;
        due.push_back(std::move(l.second));
        return true;
    });
    Handle<Animator> self(this);
    for (auto& f : due) {
        f();
        // A callback may destroy this animator; the remaining ones are then dropped without
        // touching its members.
        if (!self) return;
    }
}

void Animator::fireEvents(float from, float to) {
    // Events in (from, to]; an event at 0 fires when the state starts.
    const AnimationClip* c = clip_;
    for (const AnimEvent& e : c->events) {
        // Leaving out the lower end keeps neighbouring steps from sharing an event: one at 0.4
        // fires in (0, 0.4] and not again in (0.4, 0.9].
        if (!(e.time > from && e.time <= to)) continue;
        bool handled = false;
        Handle<Animator> self(this);
        for (auto& comp : sceneObject().components()) {
            if (comp->destroyPending()) continue;
            if (const MethodInfo* m = comp->type().method(e.method)) {
                m->call(*comp);
                handled = true;
                // Only the first match is called. Leaving at once also means the component list is
                // not walked further after the call, which may have changed it.
                break;
            }
        }
        if (!self) return;  // the event destroyed us
        if (!handled)
            for (auto& comp : sceneObject().components()) comp->onAnimationEvent(e.method);
        if (!self) return;
        wakeListeners(e.method);
        if (!self) return;
        // The remaining events belong to the old clip, so they are dropped.
        if (clip_ != c) return;  // the event switched state
    }
}

}  // namespace eng
