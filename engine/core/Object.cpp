// Slot table behind every handle.
#include "core/Object.h"

namespace eng {

Id ObjectTable::add(Object* o) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[index].obj = o;
    ++live_;
    return Id{index, slots_[index].gen};
}

void ObjectTable::remove(Id id) {
    if (id.index >= slots_.size() || slots_[id.index].gen != id.gen) return;
    Slot& s = slots_[id.index];
    s.obj = nullptr;
    if (++s.gen == 0) s.gen = 1;  // generation 0 is the null id
    free_.push_back(id.index);
    --live_;
}

}  // namespace eng
