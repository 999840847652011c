#include "engine/physics/Triggers.h"

#include <algorithm>

namespace engine::detail {

namespace {
inline uint64_t KeyOf(uint32_t lowSerial, uint32_t highSerial) { return (uint64_t(lowSerial) << 32) | highSerial; }

// The pair rule, for proxies and sweep entries alike: at least one side a trigger, two
// different objects not moving with the same body, on layers that collide.
template <class Record>
inline bool MayPair(const Record& a, const Record& b, const LayerMatrix& layers) {
    if (!a.trigger && !b.trigger) return false;
    if (a.object == b.object || (a.body >= 0 && a.body == b.body)) return false;
    return layers.Collide(a.layer, b.layer);
}
}  // namespace

bool TriggerEligible(const ColliderProxy& a, const ColliderProxy& b, const LayerMatrix& layers) {
    return a.live && b.live && MayPair(a, b, layers);
}

void TriggerPairs::Update(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers,
                          const std::vector<uint32_t>& touched, std::vector<TriggerEvent>& events) {
    // A changed layer matrix can make or break any pair: every collider counts as changed.
    const bool all = !_started || !(layers == _layersSeen);
    _started = true;
    _layersSeen = layers;
    Refresh(proxies, touched, all);
    SortEntries();
    std::swap(_pairs, _previous);
    _pairs.clear();
    KeepUnchangedPairs();
    Sweep(proxies, layers);
    std::sort(_pairs.begin(), _pairs.end(), [](const Pair& l, const Pair& r) { return l.key < r.key; });
    Diff(proxies, layers, events);
}

// Marks the slot changed when what decides its pairs is not what it was (or `force`).
void TriggerPairs::Look(const ColliderProxy& p, uint32_t slot, bool force) {
    const Seen now = p.live ? Seen{p.serial, p.shapeVersion, p.shapeRevision, p.body, p.layer, p.trigger} : Seen{};
    if (!force && now == _seen[slot]) return;
    _seen[slot] = now;
    if (!_changedSlot[slot]) {
        _changedSlot[slot] = 1;
        _changedSlots.push_back(slot);
    }
}

// Brings the entries up to date: the changed ones are re-read, the ones no longer live
// leave, the newly live join at the end (the sort puts them in place).
void TriggerPairs::Refresh(const std::vector<ColliderProxy>& proxies, const std::vector<uint32_t>& touched, bool all) {
    _seen.resize(proxies.size());
    _listed.resize(proxies.size(), 0);
    _changedSlot.resize(proxies.size(), 0);
    for (uint32_t slot : _changedSlots) _changedSlot[slot] = 0;
    _changedSlots.clear();
    if (all) {
        for (uint32_t slot = 0; slot < proxies.size(); ++slot) Look(proxies[slot], slot, proxies[slot].live);
    } else {
        for (uint32_t slot : touched)
            if (slot < proxies.size()) Look(proxies[slot], slot, false);
    }
    if (_changedSlots.empty()) {
        for (Entry& e : _entries) e.changed = false;
        return;
    }
    auto fill = [&](Entry& e, uint32_t slot) {
        const ColliderProxy& p = proxies[slot];
        e = {{p.box.min.x, p.box.min.y, p.box.min.z},
             {p.box.max.x, p.box.max.y, p.box.max.z},
             slot,
             p.serial,
             p.body,
             uint8_t(p.layer),
             p.trigger,
             true,
             p.object};
    };
    size_t out = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry e = _entries[i];
        const uint32_t slot = e.slot;
        if (_seen[slot].serial != e.serial) {
            if (_listed[slot] == e.serial) _listed[slot] = 0;
            continue;
        }
        if (_changedSlot[slot])
            fill(e, slot);
        else
            e.changed = false;
        _entries[out++] = e;
    }
    _entries.resize(out);
    for (uint32_t slot : _changedSlots) {
        const uint32_t serial = _seen[slot].serial;
        if (serial == 0 || _listed[slot] == serial) continue;
        _listed[slot] = serial;
        _entries.emplace_back();
        fill(_entries.back(), slot);
    }
}

void TriggerPairs::SortEntries() {
    // Sweep along the axis on which the colliders are spread the most, so that a herd
    // strung out along one axis does not make every slot overlap every other.
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (const Entry& e : _entries)
        for (int a = 0; a < 3; ++a) {
            double c = 0.5 * (double(e.lo[a]) + double(e.hi[a]));
            sum[a] += c;
            sq[a] += c * c;
        }
    const double n = double(std::max<size_t>(_entries.size(), 1));
    double var[3];
    for (int a = 0; a < 3; ++a) var[a] = sq[a] / n - (sum[a] / n) * (sum[a] / n);
    const int axis = var[0] >= var[1] && var[0] >= var[2] ? 0 : (var[1] >= var[2] ? 1 : 2);
    auto less = [axis](const Entry& l, const Entry& r) { return l.lo[axis] < r.lo[axis]; };
    if (axis != _axis) {
        _axis = axis;
        std::sort(_entries.begin(), _entries.end(), less);
    } else {
        // Motion between steps is small: insertion sort on last step's order is near linear.
        for (size_t i = 1; i < _entries.size(); ++i) {
            if (!less(_entries[i], _entries[i - 1])) continue;
            Entry v = _entries[i];
            size_t j = i;
            while (j > 0 && less(v, _entries[j - 1])) {
                _entries[j] = _entries[j - 1];
                --j;
            }
            _entries[j] = v;
        }
    }
}

// Last step's pairs of two unchanged colliders hold again: same shapes, same rule.
void TriggerPairs::KeepUnchangedPairs() {
    auto unchanged = [&](uint32_t slot, uint32_t serial) {
        return slot < _seen.size() && _seen[slot].serial == serial && !_changedSlot[slot];
    };
    for (const Pair& p : _previous)
        if (unchanged(p.a, uint32_t(p.key >> 32)) && unchanged(p.b, uint32_t(p.key))) _pairs.push_back(p);
}

void TriggerPairs::Sweep(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers) {
    const int ax = _axis, a1 = (ax + 1) % 3, a2 = (ax + 2) % 3;
    const size_t n = _entries.size();
    _lo.resize(n);
    _hi.resize(n);
    _lo1.resize(n);
    _hi1.resize(n);
    _changed.clear();
    for (size_t i = 0; i < n; ++i) {
        _lo[i] = _entries[i].lo[ax];
        _hi[i] = _entries[i].hi[ax];
        _lo1[i] = _entries[i].lo[a1];
        _hi1[i] = _entries[i].hi[a1];
        if (_entries[i].changed) _changed.push_back(uint32_t(i));
    }
    if (_changed.empty()) return;
    const Entry* e = _entries.data();
    // Candidates i < j in sweep order with j starting within i's extent, as in a full
    // sweep, but only those with a changed side.
    auto test = [&](size_t i, size_t j) {
        if (_lo1[j] > _hi1[i] || _lo1[i] > _hi1[j]) return;
        const Entry& p = e[i];
        const Entry& q = e[j];
        if (p.lo[a2] > q.hi[a2] || q.lo[a2] > p.hi[a2]) return;
        if (!MayPair(p, q, layers)) return;
        // The exact test always sees the earlier-enabled collider first, so that any
        // other tester that follows the same rule agrees to the bit.
        const bool pFirst = p.serial < q.serial;
        const Entry& lo = pFirst ? p : q;
        const Entry& hi = pFirst ? q : p;
        if (!Overlap(proxies[lo.slot].shape, proxies[hi.slot].shape)) return;
        _pairs.push_back({KeyOf(lo.serial, hi.serial), lo.slot, hi.slot});
    };
    // A changed collider against every later one...
    for (uint32_t i : _changed) {
        const float end = _hi[i];
        for (size_t j = i + 1; j < n && _lo[j] <= end; ++j) test(i, j);
    }
    // ... and an unchanged one against the later changed ones.
    size_t next = 0;  // the first changed index after i
    for (size_t i = 0; i < n && next < _changed.size(); ++i) {
        if (_changed[next] <= i) {
            ++next;  // i is itself changed: its later pairs are done
            continue;
        }
        const float end = _hi[i];
        for (size_t k = next; k < _changed.size() && _lo[_changed[k]] <= end; ++k) test(i, _changed[k]);
    }
}

void TriggerPairs::Diff(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers,
                        std::vector<TriggerEvent>& events) {
    auto emit = [&](TriggerPhase phase, const Pair& p) {
        events.push_back({phase, p.a, p.b, uint32_t(p.key >> 32), uint32_t(p.key)});
    };
    // A pair that was there last step ends with an exit only while both colliders are
    // still the same ones, still live and still allowed to pair; otherwise it ends silently.
    auto exitDue = [&](const Pair& p) {
        if (p.a >= proxies.size() || p.b >= proxies.size()) return false;
        const ColliderProxy& a = proxies[p.a];
        const ColliderProxy& b = proxies[p.b];
        if (a.serial != uint32_t(p.key >> 32) || b.serial != uint32_t(p.key)) return false;
        return TriggerEligible(a, b, layers);
    };
    size_t i = 0, j = 0;
    while (i < _previous.size() || j < _pairs.size()) {
        if (j == _pairs.size() || (i < _previous.size() && _previous[i].key < _pairs[j].key)) {
            if (exitDue(_previous[i])) emit(TriggerPhase::Exit, _previous[i]);
            ++i;
        } else if (i == _previous.size() || _pairs[j].key < _previous[i].key) {
            emit(TriggerPhase::Enter, _pairs[j++]);
        } else {
            emit(TriggerPhase::Stay, _pairs[j++]);
            ++i;
        }
    }
}

}  // namespace engine::detail
