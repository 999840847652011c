#include "engine/core/Object.h"

namespace engine {
namespace detail {

ObjectTable& Objects() {
    static ObjectTable table;
    return table;
}

uint32_t ObjectTable::Add(Object* o) {
    if (!free.empty()) {
        uint32_t i = free.back();
        free.pop_back();
        slots[i].ptr = o;
        return i;
    }
    slots.push_back({o, 1});
    return uint32_t(slots.size() - 1);
}

void ObjectTable::Remove(uint32_t index) {
    // Bump the generation so every Ref to the old occupant reads as none.
    slots[index].ptr = nullptr;
    if (++slots[index].generation == 0) slots[index].generation = 1;
    free.push_back(index);
}

}  // namespace detail

Object::Object() {
    auto& t = detail::Objects();
    _slot = t.Add(this);
    _generation = t.slots[_slot].generation;
}

Object::~Object() { detail::Objects().Remove(_slot); }

}  // namespace engine
