// Reading scene and template files; copying live subtrees.
#include "scene/SceneLoader.h"

#include <cmath>
#include <deque>
#include <exception>
#include <set>
#include <string_view>

namespace eng {

namespace {

// Where in a file something is read, a chain of steps made into text only
// for a message: "objects[2] \"Tray\".components[1] (Image)". The names and
// types it shows are the file's own texts, which outlive the read.
struct Place {
    enum class Step { Text, Name, Index, Type };
    // Points at the enclosing step, so the outer Place must stay at its address for as long as
    // this one can be asked for its text.
    const Place* up = nullptr;
    Step step = Step::Text;
    std::string_view label;  // a name, a type, ".components" or ".children"
    size_t index = 0;
    std::string text;        // Step::Text: the whole place ("objects[2]", "root")

    // Builds the outer steps first, then adds its own. A Text "objects[2]", a Name "Tray", an
    // Index ".components" with 1 and a Type "Image", each pointing up to the one before, give
    // objects[2] "Tray".components[1] (Image).
    std::string str() const {
        std::string s = up ? up->str() : std::string();
        switch (step) {
            case Step::Text: s += text; break;
            case Step::Name: s.append(" \"").append(label).append("\""); break;
            case Step::Index: s.append(label).append("[").append(std::to_string(index)).append("]"); break;
            case Step::Type: s.append(" (").append(label).append(")"); break;
        }
        return s;
    }
};

// One component whose fields still have to be read. It holds only pointers, so the parsed JSON,
// the file name, the roots list and the Place chain must all live until setFields() has run.
struct PendingFields {
    Component* component;
    const Json* data;
    SceneObject* base;  // paths resolve below this object (null: the file's roots)
    std::vector<SceneObject*>* roots;
    const Place* place;
    const std::string* file;
};

// Tells a field's load where it is in the file and which objects its paths may name. One context
// serves many keys: at() moves it to the next key before each load.
class FileContext : public LoadContext {
public:
    // The file and the place in it are the reader's own, kept while it
    // reads: they are made into a message's text only when one is given.
    const std::string* file_ = nullptr;
    SceneObject* base_ = nullptr;
    std::vector<SceneObject*>* roots_ = nullptr;
    Assets* assets_ = nullptr;
    std::string file() const override { return file_ ? *file_ : std::string(); }
    Assets* assets() override { return assets_; }
    std::string place() const override {
        std::string p = place_ ? place_->str() : std::string();
        if (!key_.empty()) p.append(".").append(key_);
        return p;
    }
    // At `key` below `place` ("Root/Child.components[2]" and "speed").
    void at(const Place& place, std::string_view key) {
        place_ = &place;
        key_ = key;
    }
    // With a base, an empty path or "." is the base itself and other paths are searched from it.
    // Without one, roots_ must be set: the text before the first slash picks a root by name and
    // the rest is searched below it. For "A/B" with two roots named A, the second is tried when
    // the first has no B. Null means nothing matched.
    SceneObject* resolveObject(const std::string& path) override {
        if (base_) {
            if (path.empty() || path == ".") return base_;
            return base_->find(path);
        }
        size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (SceneObject* r : *roots_)
            if (r->name() == head) {
                if (slash == std::string::npos) return r;
                if (SceneObject* g = r->find(path.substr(slash + 1))) return g;
            }
        return nullptr;
    }

private:
    const Place* place_ = nullptr;
    std::string_view key_;
};

// Reads object trees in two passes. object() and templ() create objects and components and queue
// the component data in pending_; setFields() then loads the queued fields. A reader serves one
// load, and whoever uses it must see that each queued entry has a base or a roots list before the
// second pass.
class Reader {
public:
    Reader(World& w, Assets& a) : world_(w), assets_(a) {}

    // A place of the file's top: "objects[2]", or "root" for a template's root.
    const Place& top(std::string text) {
        Place& p = places_.emplace_back();
        p.text = std::move(text);
        return p;
    }

    // Creates the object under its parent, then its components, then its children. Transform, tag
    // and flags are set at once, while component fields wait in pending_, because they may name
    // objects further down the file.
    SceneObject* object(const Json& j, SceneObject* parent, const std::string& file, const Place& place,
                       SceneObject* base, std::vector<SceneObject*>* roots) {
        auto fail = [&](const std::string& where, const std::string& problem) { throw AssetError(file, where, problem); };
        if (!j.is_object()) fail(place.str(), "an object is {\"name\": ..., \"components\": [...]}");
        // Counts this call as open and takes it off again on each way out, exceptions included. An
        // entry that uses a template counts twice: once for the entry and once for the root that
        // templ() reads through object().
        struct Level {
            int& n;
            ~Level() { --n; }
        } level{++nesting_};
        if (nesting_ > SceneLoader::kMaxNesting)
            fail(place.str(), "objects nest more than " + std::to_string(SceneLoader::kMaxNesting) + " deep (templates included)");
        // Has to come before the key check below, since an entry with a template allows a
        // different set of keys.
        if (j.contains("template")) return templ(j, parent, file, place, base, roots);
        static const std::set<std::string> keys = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) fail(place.str(), "unknown key \"" + k + "\"");
        static const std::string kNoName = "Object";
        const std::string* name = &kNoName;
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) fail(place.str() + ".name", "expected a text");
            name = &n->get_ref<const std::string&>();
        }
        // The label is a view into the JSON text or the static default name, not a copy, so both
        // must outlast the messages that may use it.
        const Place& here = places_.emplace_back(Place{&place, Place::Step::Name, *name, 0, {}});
        SceneObject* go = world_.createObject(*name, parent);
        // Only a top object of a scene gets here with roots set and no parent. For a template's
        // root, roots is null and templ() does the listing instead.
        if (!parent && roots && !base) roots->push_back(go);
        transformAndFlags(*go, j, file, here);
        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) fail(here.str() + ".components", "expected a list");
            for (size_t i = 0; i < comps->size(); ++i) {
                const Json& c = (*comps)[i];
                const Place& cp = places_.emplace_back(Place{&here, Place::Step::Index, ".components", i, {}});
                const auto typeAt = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || typeAt == c.end() || !typeAt->is_string())
                    fail(cp.str(), "a component is {\"type\": Name, field: value...}");
                const std::string& type = typeAt->get_ref<const std::string&>();
                const TypeInfo* info = TypeRegistry::get().find(type);
                if (!info) fail(cp.str(), "unknown component type \"" + type + "\"");
                // Types are compared by address, so this relies on the registry and the component
                // handing out the same TypeInfo object.
                if (info->unique)
                    for (auto& existing : go->components())
                        if (&existing->type() == info) fail(cp.str(), "a second " + type + " on one object");
                Component* comp = go->addComponent(*info);
                // Set now rather than queued, which is why setFields() skips this key along with
                // "type".
                if (auto on = c.find("enabled"); on != c.end()) {
                    if (!on->is_boolean()) fail(cp.str() + ".enabled", "expected true or false");
                    comp->setEnabled(on->get<bool>());
                }
                const Place& typed = places_.emplace_back(Place{&cp, Place::Step::Type, type, 0, {}});
                // Takes the address of the JSON element, the Place and the file name. The caller's
                // document and file string must therefore stay put until setFields() is done.
                pending_.push_back({comp, &c, base, roots, &typed, &file});
            }
        }
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) fail(here.str() + ".children", "expected a list");
            for (size_t i = 0; i < kids->size(); ++i)
                object((*kids)[i], go, file, places_.emplace_back(Place{&here, Place::Step::Index, ".children", i, {}}), base, roots);
        }
        return go;
    }

    // Reads the template's tree as if it stood here, then lays this entry's own keys over its
    // root. Only name, tag, active and transform may be changed this way; any other key,
    // "components" and "children" included, is an error.
    SceneObject* templ(const Json& j, SceneObject* parent, const std::string& file, const Place& place,
                      SceneObject* base, std::vector<SceneObject*>* roots) {
        if (!j["template"].is_string()) throw AssetError(file, place.str() + ".template", "expected a template name");
        static const std::set<std::string> keys = {"template", "name", "tag", "active", "position", "rotation", "scale"};
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) throw AssetError(file, place.str(), "unknown key \"" + k + "\" beside a template");
        TemplateRef p;
        // A failure to get the template is thrown again with the file and place that asked for it,
        // the template's own message becoming the problem text.
        try {
            p = assets_.objectTemplate(j["template"].get<std::string>());
        } catch (const AssetError& e) {
            throw AssetError(file, place.str() + ".template", e.what());
        }
        held_.push_back(p);  // its file's name and data are read until the fields are set
        // Counts the templates open inside one another: sixteen may be open, the seventeenth
        // throws. The count goes down again once the root has been read.
        if (++depth_ > 16) throw AssetError(p->file, "", "templates nest too deep (a template inside itself?)");
        // Places start afresh at "root", since messages now name the template's file. Its fields
        // are queued with no base, and the loop below gives them this root. The file test leaves
        // alone the waiting fields of the file around it; the null test leaves those already
        // bound. So when a scene uses one template twice, the second pass does not move the first
        // use's fields to the second root.
        SceneObject* go = object(p->data, parent, p->file, top("root"), nullptr, nullptr);
        // The template's own references resolve below its root.
        for (auto& f : pending_)
            if (*f.file == p->file && !f.base) f.base = go;
        --depth_;
        // A template used at the top of a scene is a root like any other. Paths are resolved
        // later, in setFields(), so they must use the name given just below, if there is one.
        if (!parent && roots && !base) roots->push_back(go);
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) throw AssetError(file, place.str() + ".name", "expected a text");
            go->setName(n->get<std::string>());
        }
        // Runs after the template's own values were set, so keys present here replace them and
        // absent keys leave them as they are.
        transformAndFlags(*go, j, file, place);
        return go;
    }

    // Touches only what the JSON mentions, which lets templ() use it a second time on the same
    // object. Its context has neither a base nor roots, so only values that name no object may be
    // loaded through it.
    void transformAndFlags(SceneObject& go, const Json& j, const std::string& file, const Place& place) {
        FileContext ctx;
        ctx.file_ = &file;
        ctx.assets_ = &assets_;
        if (auto tag = j.find("tag"); tag != j.end()) {
            if (!tag->is_string()) throw AssetError(file, place.str() + ".tag", "expected a text");
            go.tag = tag->get<std::string>();
        }
        if (auto at = j.find("position"); at != j.end()) { ctx.at(place, "position"); FieldIO<Vec3>::load(*at, go.transform.localPosition, ctx); }
        if (auto turn = j.find("rotation"); turn != j.end()) { ctx.at(place, "rotation"); FieldIO<Vec3>::load(*turn, go.transform.localEulerAngles, ctx); }
        // A single number scales x and y and leaves z at 1: 2 gives {2, 2, 1}. A list of two gets
        // z set to 1 after the load, so [2, 3] gives {2, 3, 1}; a list of three keeps its own z.
        if (auto scale = j.find("scale"); scale != j.end()) {
            ctx.at(place, "scale");
            if (scale->is_number()) { float s = scale->get<float>(); go.transform.localScale = {s, s, 1}; }
            else FieldIO<Vec3>::load(*scale, go.transform.localScale, ctx);
            if (scale->is_array() && scale->size() == 2) go.transform.localScale.z = 1;
        }
        if (auto on = j.find("active"); on != j.end()) {
            if (!on->is_boolean()) throw AssetError(file, place.str() + ".active", "expected true or false");
            go.setActive(on->get<bool>());
        }
    }

    // The second pass: to be called once the whole tree exists and the bases are set, so that a
    // field may name an object that comes later in the file. Entries are loaded in the order they
    // were queued, and a key the component type does not know is an error.
    void setFields() {
        for (auto& f : pending_) {
            FileContext ctx;
            ctx.file_ = f.file;
            ctx.assets_ = &assets_;
            ctx.base_ = f.base;
            ctx.roots_ = f.roots;
            const TypeInfo& type = f.component->type();
            for (auto& [k, v] : f.data->items()) {
                if (k == "type" || k == "enabled") continue;
                ctx.at(*f.place, k);
                const FieldInfo* field = type.field(k);
                if (!field) ctx.fail(type.name + " has no field \"" + k + "\"");
                field->load(*f.component, v, ctx);
            }
        }
    }

private:
    World& world_;
    Assets& assets_;
    // A deque because adding at its end leaves the earlier elements where they are; references and
    // up pointers to them are held while more are added.
    std::deque<Place> places_;       // every place a pending field or a message may name
    std::vector<TemplateRef> held_;  // the templates read in
    int depth_ = 0;
    int nesting_ = 0;  // objects open around the one being read, across templates
public:
    // Open to the loader, since copyInPlace() has to give the remaining entries their base before
    // setFields().
    std::vector<PendingFields> pending_;
};

}  // namespace

namespace {

// Opens a batch of the world for one file; a file that throws is abandoned.
struct BatchGuard {
    // Remembers how many exceptions were in flight at the start. The destructor abandons the batch
    // only if there are more by then, so a guard made while another exception is already unwinding
    // still ends its batch normally.
    explicit BatchGuard(World& w) : world(w), exceptions(std::uncaught_exceptions()) { world.beginBatch(); }
    ~BatchGuard() {
        if (std::uncaught_exceptions() > exceptions) world.abandonBatch();
        else world.endBatch();
    }
    // A copy would close the same batch a second time.
    BatchGuard(const BatchGuard&) = delete;
    BatchGuard& operator=(const BatchGuard&) = delete;
    World& world;
    int exceptions;
};

}  // namespace

// Checks the document and the gravity before it opens the batch, so an error there leaves the
// world untouched. The settings are handed back to the caller, not applied here.
SceneSettings SceneLoader::loadScene(const std::string& relPath) {
    // Held for the whole load: the queued fields and the places point into this document.
    const std::shared_ptr<const Json> doc = assets_.sceneJson(relPath);
    const Json& j = *doc;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw AssetError(relPath, "", "a scene is {\"objects\": [...]}");
    SceneSettings settings;
    if (j.contains("gravity2D")) {
        const Json& g = j["gravity2D"];
        if (!g.is_array() || g.size() != 2 || !g[0].is_number() || !g[1].is_number() ||
            !std::isfinite(g[0].get<double>()) || !std::isfinite(g[1].get<double>()))
            throw AssetError(relPath, "gravity2D", "expected two numbers [x, y]");
        settings.gravity2D = {g[0].get<float>(), g[1].get<float>()};
    }
    // Filled while the objects are read and searched by setFields(). The queued entries keep its
    // address, so it is declared ahead of the reader.
    std::vector<SceneObject*> roots;
    Reader reader(world_, assets_);
    // Stands outside the try, so an AssetError thrown from the catch below also passes it and the
    // batch is abandoned.
    BatchGuard batch{world_};
    try {
        for (size_t i = 0; i < j["objects"].size(); ++i)
            reader.object(j["objects"][i], nullptr, relPath, reader.top("objects[" + std::to_string(i) + "]"), nullptr, &roots);
        // Comes after the last top object, so a field in objects[0] can name one in objects[5].
        reader.setFields();
    } catch (const Json::exception& e) {
        // A value of a type no check above expected: still the file's fault.
        throw AssetError(relPath, "", std::string("unexpected value (") + e.what() + ")");
    }
    return settings;
}

// The position given replaces the one in the template's data; rotation and scale stay as read. If
// the reading throws, the inner and the outer guard each abandon their batch.
SceneObject* SceneLoader::copy(const Template& tmpl, Vec3 position, SceneObject* parent) {
    // The copy wakes when the outer batch closes, so it wakes in its new place.
    BatchGuard batch{world_};
    SceneObject* go = copyInPlace(tmpl, parent);
    go->transform.setPosition(position);
    return go;
}

// Leaves the new root at the position its data gives. Entries still without a base are the
// template's own, because templ() has bound those of the templates inside it; they get the new
// root here, before their paths are resolved.
SceneObject* SceneLoader::copyInPlace(const Template& tmpl, SceneObject* parent) {
    Reader reader(world_, assets_);
    BatchGuard batch{world_};
    SceneObject* go = reader.object(tmpl.data, parent, tmpl.file, reader.top("root"), nullptr, nullptr);
    for (auto& f : reader.pending_)
        if (!f.base) f.base = go;
    reader.setFields();
    return go;
}

// ---------------------------------------------------------------- copies

static SceneObject* copyTree(World& world, const SceneObject& src, SceneObject* parent, RemapTable& table,
                            std::vector<std::pair<Component*, const Component*>>& comps) {
    // Makes the objects and components only. Fields are left to copyObject(), which gets the pairs
    // to work through in comps and the old-to-new ids in table.
    SceneObject* go = world.createObject(src.name(), parent);
    go->tag = src.tag;
    go->transform.localPosition = src.transform.localPosition;
    go->transform.localEulerAngles = src.transform.localEulerAngles;
    go->transform.localScale = src.transform.localScale;
    go->setActive(src.activeSelf());
    table.map[src.id().key()] = go->id();
    for (auto& c : src.components()) {
        // A component about to be destroyed is left out, and so gets no entry in the table;
        // children are treated the same way below.
        if (c->destroyPending()) continue;
        Component* copy = go->addComponent(c->type());
        copy->setEnabled(c->enabled());
        table.map[c->id().key()] = copy->id();
        comps.emplace_back(copy, c.get());
    }
    for (auto& ch : src.children())
        if (!ch->destroyPending()) copyTree(world, *ch, go, table, comps);
    return go;
}

// Copies the tree first and the fields second, so the table is complete before any field is
// copied. If a component on the root refers to a child, that child's new id is already there to be
// looked up.
SceneObject* copyObject(World& world, const SceneObject& source, SceneObject* parent) {
    RemapTable table;
    std::vector<std::pair<Component*, const Component*>> comps;
    world.beginBatch();
    // Declared after the table and the pairs, so the batch ends while both still exist, also when
    // a copy throws.
    struct Close { World& w; ~Close() { w.endBatch(); } } close{world};
    SceneObject* go = copyTree(world, source, parent, table, comps);
    for (auto& [dst, src] : comps)
        for (auto& f : src->type().fields) f.copy(*dst, *src, table);
    return go;
}

// Writes the live tree with the keys object() reads. What came from a template is written out as
// plain objects, with no mention of the template.
Json dumpObject(const SceneObject& go) {
    Json j;
    j["name"] = go.name();
    j["active"] = go.activeSelf();
    j["position"] = FieldIO<Vec3>::dump(go.transform.localPosition);
    j["rotation"] = FieldIO<Vec3>::dump(go.transform.localEulerAngles);
    j["scale"] = FieldIO<Vec3>::dump(go.transform.localScale);
    Json comps = Json::array();
    for (auto& c : go.components()) {
        Json cj;
        cj["type"] = c->type().name;
        cj["enabled"] = c->enabled();
        // Fields lie beside "type" and "enabled" in one JSON object, so a field with either name
        // would overwrite that entry.
        for (auto& f : c->type().fields) cj[f.name] = f.dump(*c);
        comps.push_back(cj);
    }
    j["components"] = comps;
    Json kids = Json::array();
    for (auto& ch : go.children()) kids.push_back(dumpObject(*ch));
    j["children"] = kids;
    return j;
}

// ---------------------------------------------------------------- pictures of templates

namespace {

// Finds a template's pictures from its data alone, without creating objects in a world. Where
// Reader throws on a malformed object or an unknown component type, this passes over it and goes
// on.
class PictureReader {
public:
    PictureReader(Assets& assets, const std::string& file) : assets_(assets) {
        ctx_.file_ = &file;  // the template's, which outlives the reader
        ctx_.assets_ = &assets;
    }

    // Multiplies the scale handed down by this object's own in x and y: {2, 2, 1} with [0.5, 3]
    // gives {1, 6, 1}. Depth grows with children and templates alike; the root is 0, and anything
    // deeper than kMaxDepth is not looked at.
    void object(const Json& j, Vec3 scale, int depth, std::vector<TemplatePicture>& out) {
        if (!j.is_object() || depth > kMaxDepth) return;
        if (auto sc = j.find("scale"); sc != j.end()) {
            if (sc->is_number()) {
                scale = {scale.x * sc->get<float>(), scale.y * sc->get<float>(), scale.z};
            } else if (sc->is_array() && sc->size() >= 2 && (*sc)[0].is_number() && (*sc)[1].is_number()) {
                scale = {scale.x * (*sc)[0].get<float>(), scale.y * (*sc)[1].get<float>(), scale.z};
            }
        }
        if (auto t = j.find("template"); t != j.end()) {
            if (t->is_string()) inner(*t, scale, depth, out);
            return;
        }
        const Json* comps = nullptr;
        if (auto c = j.find("components"); c != j.end() && c->is_array()) comps = &*c;
        // Settled in a loop of its own before any picture is collected, since the component that
        // decides it may come after the one that holds the picture. It is worked out afresh for
        // each object, not handed down to children.
        bool ui = false;
        if (comps)
            for (const Json& c : *comps)
                if (c.is_object() && (c.value("type", "") == "RectTransform" || c.value("type", "") == "Image")) ui = true;
        if (comps) {
            for (const Json& c : *comps) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                const TypeInfo* info = TypeRegistry::get().find(c["type"].get<std::string>());
                if (!info) continue;
                for (auto& [key, value] : c.items()) {
                    const FieldInfo* field = info->field(key);
                    // showsHere is optional: a field without it counts as shown, and one whose
                    // showsHere returns false is skipped for templates and pictures both.
                    if (!field || (field->showsHere && !field->showsHere())) continue;
                    // A template the copy makes copies of in turn: at its own scale.
                    if (field->templates) each(value, [&](const Json& v) { inner(v, {1, 1, 1}, depth, out); });
                    if (field->art)
                        each(value, [&](const Json& v) {
                            if (SpriteRef sp = sprite(v)) out.push_back({sp, scale, ui});
                        });
                }
            }
        }
        if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
            for (const Json& child : *ch) object(child, scale, depth + 1, out);
    }

private:
    // Templates that hold each other stop here (a copy's own load refuses them).
    static constexpr int kMaxDepth = 16;
    // Lets a field that holds one reference and a field that holds a list of them be handled by
    // the same code.
    template <class F>
    static void each(const Json& value, F&& f) {
        if (value.is_array()) {
            for (const Json& v : value) f(v);
        } else {
            f(value);
        }
    }
    void inner(const Json& name, Vec3 scale, int depth, std::vector<TemplatePicture>& out) {
        if (!name.is_string()) return;
        // A template that cannot be had adds nothing, and the walk goes on with the next value.
        try {
            TemplateRef t = assets_.objectTemplate(name.get<std::string>());
            object(t->data, scale, depth + 1, out);
        } catch (const AssetError&) {
        }
    }
    // A sprite reference as the loader reads it; null when it names no picture.
    SpriteRef sprite(const Json& v) {
        if (v.is_null()) return nullptr;
        try {
            SpriteRef sp;
            FieldIO<SpriteRef>::load(v, sp, ctx_);
            return sp;
        } catch (const AssetError&) {
            return nullptr;
        }
    }

    Assets& assets_;
    FileContext ctx_;
};

}  // namespace

// Starts at scale 1 and depth 0. An object's own pictures come before those of its children, and a
// sprite used in two places is listed twice, each time with its own scale.
std::vector<TemplatePicture> picturesOf(const Template& tmpl, Assets& assets) {
    std::vector<TemplatePicture> out;
    PictureReader(assets, tmpl.file).object(tmpl.data, {1, 1, 1}, 0, out);
    return out;
}

}  // namespace eng
