// Objects with generation-checked ids and the weak handles game code holds.
// A handle is a slot index plus the generation it was issued for; when the slot
// is freed its generation is bumped, so a stale handle resolves to nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct Id {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0: the null id
    explicit operator bool() const { return gen != 0; }
    friend bool operator==(Id a, Id b) { return a.index == b.index && a.gen == b.gen; }
    uint64_t key() const { return (uint64_t(gen) << 32) | index; }
};

class Object;

// Process-wide table of live objects. Not thread-safe: the game touches objects
// on the main thread only.
class ObjectTable {
public:
    static ObjectTable& get() {
        // Never destroyed: handles held by statics may still be read while the
        // program exits, after function-local statics are gone. Made at the
        // first ask (on the main thread, as every object is); the pointer is
        // null from the start without code to run, so asking needs no guard.
        if (!table_) [[unlikely]] table_ = new ObjectTable();
        return *table_;
    }
    Id add(Object* o);
    void remove(Id id);
    // Inline: every handle read asks it.
    Object* find(Id id) const {
        if (!id || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.gen == id.gen ? s.obj : nullptr;
    }
    size_t liveCount() const { return live_; }

private:
    struct Slot {
        Object* obj = nullptr;
        uint32_t gen = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    static inline ObjectTable* table_ = nullptr;
};

class Object {
public:
    Object() { id_ = ObjectTable::get().add(this); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectTable::get().remove(id_); }
    Id id() const { return id_; }
    // Marked for destruction at the end of the frame: receives no more calls.
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    Id id_;
    bool destroyPending_ = false;
};

// Weak reference to an Object subclass. Reads as empty once the target is gone.
// While the id's generation stands the slot holds the very object the handle
// was made for, so its typed pointer is kept and no cast is needed to read it.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) : id_(p ? p->id() : Id{}), typed_(const_cast<T*>(p)) {}
    static Handle fromId(Id id) { Handle h; h.id_ = id; return h; }

    T* get() const {
        Object* o = ObjectTable::get().find(id_);
        if (!o) return nullptr;
        if (!typed_) typed_ = dynamic_cast<T*>(o);  // made from an id: cast once
        return typed_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Id id() const { return id_; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }
    void reset() {
        id_ = {};
        typed_ = nullptr;
    }

private:
    Id id_;
    mutable T* typed_ = nullptr;
};

}  // namespace eng
