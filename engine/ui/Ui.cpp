// UI components and button bindings.
#include "ui/Ui.h"

#include "core/Log.h"
#include "render/DrawSystem.h"

namespace eng {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceHeight", &Canvas::referenceHeight).field("sortingOrder", &Canvas::sortingOrder).unique();
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchor", &RectTransform::anchor)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size)
        .field("stretch", &RectTransform::stretch)
        .unique();
}

void Image::reflect(TypeBuilder<Image>& t) {
    // An enum has no plain field form here, so this field brings its own load, dump and copy.
    // Scene files hold the fill as a word, not as a number that would shift if the enum were
    // reordered.
    FieldInfo fill;
    fill.name = "fillMethod";
    fill.load = [](Component& c, const Json& j, LoadContext& ctx) {
        static const std::map<std::string, FillMethod> kinds = {
            {"none", FillMethod::None}, {"horizontal", FillMethod::Horizontal},
            {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial360}};
        // Both tests come before the lookup below: get() throws on a value that is not a string,
        // and at() on a word missing from the table.
        if (!j.is_string() || !kinds.count(j.get<std::string>())) ctx.fail("expected none, horizontal, vertical or radial");
        static_cast<Image&>(c).fillMethod = kinds.at(j.get<std::string>());
    };
    fill.dump = [](const Component& c) {
        // Indexed by the enum's number, so the words must stand in the order of FillMethod's
        // values and match the words load accepts. A new fill method needs an entry in both
        // places.
        static const char* names[] = {"none", "horizontal", "vertical", "radial"};
        return Json(names[int(static_cast<const Image&>(c).fillMethod)]);
    };
    fill.copy = [](Component& d, const Component& s, const RemapTable&) {
        static_cast<Image&>(d).fillMethod = static_cast<const Image&>(s).fillMethod;
    };
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .custom(std::move(fill))
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .field("flipX", &Image::flipX);
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("align", &Text::align)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget);
}

// Bindings in a scene file: [{"target": "path", "call": "Component.Method"}, ...];
// a method that takes a whole number is bound with "arg": n.
void Button::reflect(TypeBuilder<Button>& t) {
    FieldInfo onClick;
    onClick.name = "onClick";
    onClick.load = [](Component& c, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list of {\"target\": path, \"call\": \"Component.Method\"}");
        auto& b = static_cast<Button&>(c);
        // Loading replaces the list, so bindings already on the button do not pile up with those
        // from the file.
        b.onClick.clear();
        for (auto& e : j) {
            if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("call") ||
                !e["call"].is_string())
                ctx.fail("expected {\"target\": path, \"call\": \"Component.Method\"}");
            std::string path = e["target"].get<std::string>(), call = e["call"].get<std::string>();
            SceneObject* go = ctx.resolveObject(path);
            if (!go) ctx.fail("click binding: no object at path '" + path + "'");
            // Split at the first dot: "Door.Open" gives component "Door" and method "Open", while
            // "A.B.C" would look for a method "B.C" on "A".
            size_t dot = call.find('.');
            if (dot == std::string::npos) ctx.fail("click binding \"" + call + "\": expected Component.Method");
            std::string comp = call.substr(0, dot), method = call.substr(dot + 1);
            const TypeInfo* type = TypeRegistry::get().find(comp);
            if (!type) ctx.fail("click binding: unknown component type '" + comp + "'");
            const MethodInfo* m = type->method(method);
            if (!m) ctx.fail("click binding: " + comp + " has no method '" + method + "'");
            bool hasArg = e.contains("arg");
            // The three checks pair the binding with the method: "arg": 3 suits only a method with
            // callWithInt, and 3.5 or "3" is refused for any. click() relies on this pairing when
            // it picks the call.
            if (hasArg && !e["arg"].is_number_integer()) ctx.fail("click binding \"" + call + "\": \"arg\" must be a whole number");
            if (m->callWithInt && !hasArg) ctx.fail("click binding \"" + call + "\" needs \"arg\": the method takes a whole number");
            if (!m->callWithInt && hasArg) ctx.fail("click binding \"" + call + "\": the method takes no \"arg\"");
            b.onClick.push_back({Handle<SceneObject>(go), comp, method, hasArg, hasArg ? e["arg"].get<int>() : 0});
        }
    };
    onClick.dump = [](const Component& c) {
        Json a = Json::array();
        for (auto& b : static_cast<const Button&>(c).onClick) {
            Json e = {{"target", objectPath(b.target.get())}, {"call", b.component + "." + b.method}};
            if (b.hasArg) e["arg"] = b.arg;
            a.push_back(std::move(e));
        }
        return a;
    };
    onClick.copy = [](Component& d, const Component& s, const RemapTable& r) {
        auto& db = static_cast<Button&>(d);
        db.onClick = static_cast<const Button&>(s).onClick;
        // The copied list still holds the source's target ids. Passing each through the remap
        // table lets the copy point at the objects that stand in for them; component and method
        // are names and carry over as they are.
        for (auto& b : db.onClick) b.target = Handle<SceneObject>::fromId(r.remap(b.target.id()));
    };
    t.field("interactable", &Button::interactable)
        .custom(std::move(onClick))
        .field("pressedTint", &Button::pressedTint)
        .field("event", &Button::event);
}

void Button::lockedPress() {
    if (interactable || !isActiveAndEnabled()) return;
    // A listener may destroy this button. The handle lives on the stack and tells after each call
    // whether members may still be touched.
    Handle<Button> self(this);
    // Run from a copy: a listener that adds or clears locked listeners would otherwise change the
    // vector being walked, and could destroy the function that is running.
    auto listeners = lockedListeners_;
    for (auto& f : listeners) {
        f();
        if (!self) return;
    }
}

void Button::click() {
    // Tested once, on entry: a handler that turns interactable off does not stop the rest of this
    // click.
    if (!interactable || !isActiveAndEnabled()) return;
    Handle<Button> self(this);
    std::vector<ClickBinding> bindings = onClick;  // a handler may change the list
    for (auto& b : bindings) {
        SceneObject* go = b.target.get();
        // A target that is gone or about to go is passed over without a log entry, and the later
        // bindings still run.
        if (!go || go->destroyPending()) continue;
        // The component is looked up by name on every click, so one added to or removed from the
        // target since loading is taken into account.
        const TypeInfo* type = TypeRegistry::get().find(b.component);
        Component* target = type ? go->getComponent(type->cpp) : nullptr;
        if (!target) {
            logError("button '" + sceneObject().name() + "': '" + go->name() + "' has no " + b.component);
            continue;
        }
        if (const MethodInfo* m = type->method(b.method)) {
            if (b.hasArg && m->callWithInt) m->callWithInt(*target, b.arg);
            else m->call(*target);
        }
        if (!self) return;
    }
    // Copied only after the bindings have run, so a listener added by a binding runs in this same
    // click, while one added by another listener waits for the next.
    auto listeners = listeners_;
    for (auto& f : listeners) {
        f();
        if (!self) return;
    }
    // Reached only if the button outlived every handler; when one destroys it, the early returns
    // above skip this signal.
    clicked.raise();
}

namespace {
Signal nothing;  // what a missing button "raises": never
}

Signal::Await pressed(Button& b) { return Signal::Await{&b.clicked}; }

// A null object is accepted and logged as 'nothing'. The caller still gets an Await it can wait
// on, tied to the shared signal above.
Signal::Await pressed(SceneObject* buttonObject) {
    Button* b = buttonObject ? buttonObject->getComponent<Button>() : nullptr;
    if (!b) logError(std::string("pressed(): '") + (buttonObject ? buttonObject->name() : "nothing") + "' has no button");
    return Signal::Await{b ? &b->clicked : &nothing};
}

// Gathers the buttons the world holds at the time of the call; one made later, or given its event
// name later, is not waited for.
FirstOf uiEventOf(World& world, const std::vector<std::string>& names) {
    FirstOf f;
    for (Button* b : world.all<Button>()) {
        if (b->event.empty()) continue;
        size_t i = 0;
        for (const std::string& n : names) {
            if (b->event == n) {
                // signals and places grow together, so entry k of one belongs to entry k of the
                // other. For names "next", "replay", a button with event "replay" adds place 1,
                // and two "next" buttons both add place 0.
                f.signals.push_back(&b->clicked);
                f.places.push_back(i);
            }
            ++i;
        }
    }
    if (f.signals.empty()) logError("uiEvent(): no button raises any of the events awaited");
    return f;
}

}  // namespace eng
