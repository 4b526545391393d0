// Type registry and the field traits of the plain value types.
#include "core/Reflect.h"

#include <cstdio>
#include <cstdlib>

#include "core/Component.h"

namespace eng {

// Looks component types up by name or C++ type and turns JSON into the plain field values. Both
// find overloads go through described, which fills in a type's fields and methods on first use.
// The loaders report bad data through LoadContext::fail, which throws, while programmerError is
// for mistakes in the code and ends the process. The path and component helpers at the end serve
// the Handle fields in the header.
void programmerError(const std::string& message) {
    std::fprintf(stderr, "programmer error: %s\n", message.c_str());
    std::abort();
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::get() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::described(TypeInfo* t) {
    if (t && t->describe) {
        auto describe = t->describe;
        // Cleared before the call, so a lookup of the same type while it is being described
        // returns the entry as filled so far instead of starting over.
        t->describe = nullptr;
        describe(*t);
    }
    return t;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : described(it->second.get());
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : described(it->second);
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    // Sorted by name, as byName_ is an ordered map. Listing the names does not describe the types.
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

const TypeInfo& typeInfoFor(std::type_index t) {
    const TypeInfo* i = TypeRegistry::get().find(t);
    if (!i) programmerError(std::string("component type not registered: ") + t.name());
    return *i;
}

float readNumber(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    return j.get<float>();
}

void FieldIO<Vec2>::load(const Json& j, Vec2& v, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2) ctx.fail("expected [x, y]");
    // Both numbers are read before v is assigned, so a bad one throws and leaves v as it was.
    v = {readNumber(j[0], ctx), readNumber(j[1], ctx)};
}

void FieldIO<Vec3>::load(const Json& j, Vec3& v, LoadContext& ctx) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3)) ctx.fail("expected [x, y, z]");
    v = {readNumber(j[0], ctx), readNumber(j[1], ctx), j.size() == 3 ? readNumber(j[2], ctx) : 0.f};
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void FieldIO<Color>::load(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {1, 1, 1, 1};
        // Each pass reads the two digits after position i: 0, 2 and 4 give red, green and blue,
        // and 6 gives alpha when present. "#ff8000" becomes 1, 128/255, 0 with alpha left at 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) ctx.fail("bad hex digit in colour \"" + s + "\"");
            c[i / 2] = float(hi * 16 + lo) / 255.f;
        }
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail("expected a colour [r, g, b, a] or \"#rrggbb\"");
    // Numbers in a list are taken as they stand, neither divided by 255 nor clamped.
    v = {readNumber(j[0], ctx), readNumber(j[1], ctx), readNumber(j[2], ctx), j.size() == 4 ? readNumber(j[3], ctx) : 1.f};
}

std::string objectPath(const SceneObject* go) {
    if (!go) return "";
    std::string p = go->name();
    for (SceneObject* g = go->parent(); g; g = g->parent()) p = g->name() + "/" + p;
    return p;
}

SceneObject* ownerOf(Component* c) { return c ? &c->sceneObject() : nullptr; }

Component* findComponentOn(SceneObject* go, std::type_index t) {
    if (!go) return nullptr;
    for (auto& c : go->components()) {
        const Component& comp = *c;
        // typeid on the reference gives the component's real class, so the match is exact: one of
        // a class derived from t is passed over.
        if (!comp.destroyPending() && std::type_index(typeid(comp)) == t) return c.get();
    }
    return nullptr;
}

}  // namespace eng
