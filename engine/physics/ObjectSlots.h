#pragma once
// A map from objects to lists of slots, looked up on every move of a watched Transform:
// open addressing on the object's address with linear probing, and deletion that shifts
// the following entries back (no tombstones). Internal to the physics module.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

template <class Key>
class ObjectSlots {
public:
    // The list of `key`, or none.
    std::vector<uint32_t>* Find(const Key* key) {
        if (_count == 0) return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            Entry& e = _table[i];
            if (e.key == key) return &e.slots;
            if (!e.key) return nullptr;
        }
    }

    // The list of `key`, made empty when it has none.
    std::vector<uint32_t>& Get(const Key* key) {
        if (std::vector<uint32_t>* slots = Find(key)) return *slots;
        if ((_count + 1) * 2 > _table.size()) Grow();
        size_t i = Home(key);
        while (_table[i].key) i = Next(i);
        ++_count;
        _table[i].key = key;
        return _table[i].slots;
    }

    void Erase(const Key* key) {
        if (_count == 0) return;
        size_t i = Home(key);
        while (_table[i].key != key) {
            if (!_table[i].key) return;
            i = Next(i);
        }
        --_count;
        // Entries after the hole that could not sit at their home because of it move into it.
        for (size_t j = Next(i);; j = Next(j)) {
            Entry& e = _table[j];
            if (!e.key) break;
            const size_t home = Home(e.key);
            // The entry at j may move to i unless its home lies cyclically in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            _table[i] = std::move(e);
            i = j;
        }
        _table[i].key = nullptr;
        _table[i].slots.clear();
    }

    size_t size() const { return _count; }

private:
    struct Entry {
        const Key* key = nullptr;
        std::vector<uint32_t> slots;
    };

    size_t Home(const Key* key) const {
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> _shift);
    }
    size_t Next(size_t i) const { return (i + 1) & (_table.size() - 1); }

    void Grow() {
        std::vector<Entry> old = std::move(_table);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        _table = std::vector<Entry>(size);
        _shift = 64;
        for (size_t s = size; s > 1; s >>= 1) --_shift;
        for (Entry& e : old) {
            if (!e.key) continue;
            size_t i = Home(e.key);
            while (_table[i].key) i = Next(i);
            _table[i] = std::move(e);
        }
    }

    std::vector<Entry> _table;  // a power of two in size, at most half full
    size_t _count = 0;
    int _shift = 64;
};

}  // namespace engine::detail
