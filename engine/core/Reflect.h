// Reflection: each component type declares its fields and by-name methods once,
// in a static reflect(TypeBuilder<T>&). That one list serves the scene loader
// (data -> fields), subtree copies (references inside the copy are remapped),
// delayed calls by name, button bindings in scene files and the debug dump.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Errors.h"
#include "core/Math.h"
#include "core/Object.h"

namespace eng {

using Json = nlohmann::json;
class Assets;
class Component;
class SceneObject;

// What a field loader may ask of the file being read.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual SceneObject* resolveObject(const std::string& path) = 0;  // nullptr -> error reported by caller
    virtual std::string file() const = 0;
    virtual std::string place() const = 0;  // where in the file we are
    // Where sprites, sounds, templates and clips named in the file are found;
    // null where the file may name none.
    virtual Assets* assets() { return nullptr; }
    [[noreturn]] void fail(const std::string& problem) const { throw AssetError(file(), place(), problem); }
};

// Source id -> copy id, for references inside a copied subtree.
struct RemapTable {
    std::unordered_map<uint64_t, Id> map;
    Id remap(Id id) const {
        auto it = map.find(id.key());
        return it == map.end() ? id : it->second;
    }
};

// Per-type field traits. Specialised below for the plain types and in the
// asset headers (sprites, clips, templates) for asset references.
template <class T, class Enable = void>
struct FieldIO;

struct Sprite;
struct Template;

struct FieldInfo {
    std::string name;
    // Set for fields that hold pictures: appends the ones held (for art made
    // ahead of its first draw).
    std::function<void(const Component&, std::vector<const Sprite*>&)> art;
    // Set for fields that hold templates: appends the ones held (their art is
    // made ahead too, for the copies the game makes of them).
    std::function<void(const Component&, std::vector<const Template*>&)> templates;
    // Whether what the field holds (pictures, templates) can show in the scene
    // loaded now; not made ahead when it cannot (empty: it always can).
    std::function<bool()> showsHere;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<Json(const Component&)> dump;
    std::function<void(Component& dst, const Component& src, const RemapTable&)> copy;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
    // Set for a method that takes one whole number (a click binding gives it
    // with "arg"); such a method cannot be called without one.
    std::function<void(Component&, int)> callWithInt;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool unique = false;  // at most one per object
    size_t serial = 0;    // 1, 2, ... in registration order: indexes the type tests' tables
    // Whether the type (or a base below Component) has its own start() or
    // update(): the world's frame passes over only the components that do.
    bool starts = true;
    bool updates = true;
    // Fills in the fields and methods, once, when the type is first looked up
    // (TypeRegistry::find): a start describes only the types its scene uses.
    void (*describe)(TypeInfo&) = nullptr;

    const FieldInfo* field(const std::string& n) const;
    const MethodInfo* method(const std::string& n) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class C>
    TypeBuilder& field(const std::string& name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "a field of another class");
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldIO<F>::load(j, static_cast<T&>(c).*member, ctx);
        };
        f.dump = [member](const Component& c) { return FieldIO<F>::dump(static_cast<const T&>(c).*member); };
        f.copy = [member](Component& d, const Component& s, const RemapTable& r) {
            FieldIO<F>::copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, r);
        };
        if constexpr (requires(const F& v, std::vector<const Sprite*>& out) { FieldIO<F>::art(v, out); })
            f.art = [member](const Component& c, std::vector<const Sprite*>& out) {
                FieldIO<F>::art(static_cast<const T&>(c).*member, out);
            };
        if constexpr (requires(const F& v, std::vector<const Template*>& out) { FieldIO<F>::templates(v, out); })
            f.templates = [member](const Component& c, std::vector<const Template*>& out) {
                FieldIO<F>::templates(static_cast<const T&>(c).*member, out);
            };
        add(std::move(f));
        return *this;
    }

    // A static field: loaded and dumped, never copied with an object.
    template <class F>
    TypeBuilder& staticField(const std::string& name, F* ptr) {
        FieldInfo f;
        f.name = name;
        f.load = [ptr](Component&, const Json& j, LoadContext& ctx) { FieldIO<F>::load(j, *ptr, ctx); };
        f.dump = [ptr](const Component&) { return FieldIO<F>::dump(*ptr); };
        f.copy = [](Component&, const Component&, const RemapTable&) {};
        add(std::move(f));
        return *this;
    }

    TypeBuilder& custom(FieldInfo f) {
        add(std::move(f));
        return *this;
    }

    TypeBuilder& method(const std::string& name, void (T::*m)()) {
        if (info_.method(name)) programmerError("method '" + name + "' declared twice on " + info_.name);
        info_.methods.push_back({name, [m](Component& c) { (static_cast<T&>(c).*m)(); }, {}});
        return *this;
    }

    TypeBuilder& method(const std::string& name, void (T::*m)(int)) {
        if (info_.method(name)) programmerError("method '" + name + "' declared twice on " + info_.name);
        std::string type = info_.name;
        info_.methods.push_back({name,
                                 [name, type](Component&) {
                                     programmerError(type + "." + name + " takes a whole number: bind it with \"arg\"");
                                 },
                                 [m](Component& c, int v) { (static_cast<T&>(c).*m)(v); }});
        return *this;
    }

    TypeBuilder& unique() {
        info_.unique = true;
        return *this;
    }
    // What the field declared last holds shows only while `when` holds (see
    // FieldInfo::showsHere).
    TypeBuilder& showsOnlyWhen(std::function<bool()> when) {
        if (info_.fields.empty()) programmerError("showsOnlyWhen before any field of " + info_.name);
        info_.fields.back().showsHere = std::move(when);
        return *this;
    }

private:
    void add(FieldInfo f) {
        if (info_.field(f.name)) programmerError("field '" + f.name + "' declared twice on " + info_.name);
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

// Every component type is registered once, by its name, at one init point.
class TypeRegistry {
public:
    static TypeRegistry& get();

    template <class T>
    void add(const std::string& name) {
        if (byName_.count(name)) programmerError("component type '" + name + "' registered twice");
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->cpp = typeid(T);
        info->serial = byName_.size() + 1;
        info->updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        info->starts = !std::is_same_v<decltype(&T::start), void (Component::*)()>;
        info->make = [] { return std::unique_ptr<Component>(new T()); };
        info->describe = [](TypeInfo& t) {
            TypeBuilder<T> b(t);
            T::reflect(b);
        };
        byType_[typeid(T)] = info.get();
        byName_[name] = std::move(info);
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T>
    const TypeInfo& of() const {
        const TypeInfo* i = find(typeid(T));
        if (!i) programmerError(std::string("component type not registered: ") + typeid(T).name());
        return *i;
    }
    std::vector<std::string> names() const;

private:
    // The type with its fields and methods: described now if it was not yet.
    static const TypeInfo* described(TypeInfo* t);

    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---------------------------------------------------------------- plain types

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
    static void load(const Json& j, T& v, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) ctx.fail("expected true or false");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) ctx.fail("expected a text");
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) ctx.fail("expected a whole number");
        } else {
            if (!j.is_number()) ctx.fail("expected a number");
        }
        v = j.get<T>();
    }
    static Json dump(const T& v) { return v; }
    static void copy(T& d, const T& s, const RemapTable&) { d = s; }
};

float readNumber(const Json& j, LoadContext& ctx);

template <>
struct FieldIO<Vec2> {
    static void load(const Json& j, Vec2& v, LoadContext& ctx);
    static Json dump(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(Vec2& d, const Vec2& s, const RemapTable&) { d = s; }
};
template <>
struct FieldIO<Vec3> {
    static void load(const Json& j, Vec3& v, LoadContext& ctx);
    static Json dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(Vec3& d, const Vec3& s, const RemapTable&) { d = s; }
};
template <>
struct FieldIO<Color> {
    static void load(const Json& j, Color& v, LoadContext& ctx);  // [r,g,b(,a)] or "#rrggbb(aa)"
    static Json dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(Color& d, const Color& s, const RemapTable&) { d = s; }
};

template <class T>
struct FieldIO<std::vector<T>> {
    static void load(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldIO<T>::load(j[i], v[i], ctx);
    }
    template <class Out>
        requires requires(const T& e, Out& o) { FieldIO<T>::art(e, o); }
    static void art(const std::vector<T>& v, Out& out) {
        for (auto& e : v) FieldIO<T>::art(e, out);
    }
    template <class Out>
        requires requires(const T& e, Out& o) { FieldIO<T>::templates(e, o); }
    static void templates(const std::vector<T>& v, Out& out) {
        for (auto& e : v) FieldIO<T>::templates(e, out);
    }
    static Json dump(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldIO<T>::dump(e));
        return a;
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const RemapTable& r) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldIO<T>::copy(d[i], s[i], r);
    }
};

// ---------------------------------------------------------------- references

std::string objectPath(const SceneObject* go);
SceneObject* ownerOf(Component* c);
Component* findComponentOn(SceneObject* go, std::type_index t);
template <class T>
T* componentOfType(SceneObject* go);  // defined in Component.h

template <class T>
struct FieldIO<Handle<T>> {
    static void load(const Json& j, Handle<T>& h, LoadContext& ctx) {
        if (j.is_null()) { h.reset(); return; }
        if (!j.is_string()) ctx.fail("expected an object path or null");
        SceneObject* go = ctx.resolveObject(j.get<std::string>());
        if (!go) ctx.fail("no object at path '" + j.get<std::string>() + "'");
        if constexpr (std::is_same_v<T, SceneObject>) {
            h = Handle<T>(go);
        } else {
            T* t = componentOfType<T>(go);
            if (!t) ctx.fail("object '" + j.get<std::string>() + "' has no component of the field's type");
            h = Handle<T>(t);
        }
    }
    static Json dump(const Handle<T>& h) {
        T* t = h.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return objectPath(t);
        else return objectPath(ownerOf(t));
    }
    static void copy(Handle<T>& d, const Handle<T>& s, const RemapTable& r) { d = Handle<T>::fromId(r.remap(s.id())); }
};

}  // namespace eng
