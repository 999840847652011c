#include "engine/physics/Triggers.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace engine::detail {

namespace {
inline uint64_t KeyOf(uint32_t lowSerial, uint32_t highSerial) { return (uint64_t(lowSerial) << 32) | highSerial; }

// Whether two bounds overlap, touching included.
template <class Entry>
inline bool BoundsMeet(const Entry& p, const Entry& q) {
    // Without early outs: whether two neighbours' bounds meet follows no pattern a branch
    // predictor could learn.
#if defined(__SSE2__)
    // All six comparisons at once. The fourth lanes (what follows lo and hi) are masked
    // off; a NaN meets as it does in the comparisons below.
    static_assert(offsetof(Entry, hi) == offsetof(Entry, lo) + 3 * sizeof(float) && sizeof(Entry) >= 8 * sizeof(float));
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(p.lo), _mm_loadu_ps(q.hi)),
                                   _mm_cmpgt_ps(_mm_loadu_ps(q.lo), _mm_loadu_ps(p.hi)));
    return (_mm_movemask_ps(apart) & 7) == 0;
#else
    return !((p.lo[0] > q.hi[0]) | (q.lo[0] > p.hi[0]) | (p.lo[1] > q.hi[1]) | (q.lo[1] > p.hi[1]) |
             (p.lo[2] > q.hi[2]) | (q.lo[2] > p.hi[2]));
#endif
}

// The pair rule, for proxies and sweep entries alike: at least one side a trigger, two
// different objects not moving with the same body, on layers that collide.
template <class Record>
inline bool MayPair(const Record& a, const Record& b, const LayerMatrix& layers) {
    if (!a.trigger && !b.trigger) return false;
    if (a.object == b.object || (a.body >= 0 && a.body == b.body)) return false;
    return layers.Collide(a.layer, b.layer);
}

// Ground cells are squares of this size on x and z; a collider covering more than
// kMaxCells of them is kept apart and met by every search.
constexpr float kCellSize = 4.0f;
constexpr float kPerCell = 1.0f / kCellSize;  // a power of two: the same as dividing
constexpr int64_t kMaxCells = 64;
constexpr float kCellRange = 1.0e6f;  // bounds beyond this (or not finite) are not filed in cells

// floor(v / kCellSize) for |v| within kCellRange, without a call to floor.
inline int32_t CellOf(float v) {
    const float q = v * kPerCell;
    const int32_t t = int32_t(q);
    return t - int32_t(q < float(t));
}

// The cell rectangle grows by this many cells beyond what a collider needs on each side,
// up to kMaxGridCells cells; a collider that would make it larger is kept apart.
constexpr int32_t kGridMargin = 8;
constexpr int64_t kMaxGridCells = int64_t(1) << 16;
}  // namespace

// Cell k spans [k * kCellSize, (k + 1) * kCellSize): v * kPerCell is exact, so CellOf(v)
// is k just when v lies in that span. The upper range limit is checked again because it
// falls inside a cell; the lower one is a cell edge.
inline bool TriggerPairs::Filed::Holds(float lx, float hx, float lz, float hz) const {
    if (!filed || large) return false;
    const float ax = float(x0) * kCellSize, bx = float(x1) * kCellSize, az = float(z0) * kCellSize,
                bz = float(z1) * kCellSize;
    return lx >= ax && lx < ax + kCellSize && hx >= bx && hx < bx + kCellSize && lz >= az && lz < az + kCellSize &&
           hz >= bz && hz < bz + kCellSize && hx <= kCellRange && hz <= kCellRange;
}

bool TriggerEligible(const ColliderProxy& a, const ColliderProxy& b, const LayerMatrix& layers) {
    return a.live && b.live && MayPair(a, b, layers);
}

void TriggerPairs::Update(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers,
                          const std::vector<uint32_t>& touched, std::vector<TriggerEvent>& events) {
    const size_t n = proxies.size();
    _seen.resize(n);
    _entries.resize(n);
    _filed.resize(n);
    _met.resize(n, 0);
    _changed.Clear();
    if (_changed.flags.size() < n) _changed.flags.resize(n, 0);  // FindPairs reads them unchecked
    // A changed layer matrix can make or break any pair: every collider counts as changed.
    if (!_started || !(layers == _layersSeen)) {
        for (uint32_t slot = 0; slot < n; ++slot) Look(proxies[slot], slot, proxies[slot].live);
    } else {
        for (uint32_t slot : touched)
            if (slot < n) Look(proxies[slot], slot, false);
    }
    _started = true;
    _layersSeen = layers;
    std::swap(_pairs, _previous);
    _pairs.clear();
    KeepUnchangedPairs();
    FindPairs(proxies, layers);
    std::sort(_pairs.begin(), _pairs.end(), [](const Pair& l, const Pair& r) { return l.key < r.key; });
    Diff(proxies, layers, events);
}

// When what decides the slot's pairs is not what it was (or `force`), marks it changed,
// takes its entry from the proxy and files it where its bounds are now.
void TriggerPairs::Look(const ColliderProxy& p, uint32_t slot, bool force) {
    const Seen now = p.live ? Seen{p.serial, p.shapeVersion, p.shapeRevision, p.body, p.layer, p.trigger} : Seen{};
    if (!force && now == _seen[slot]) return;
    _seen[slot] = now;
    _changed.Add(slot);
    if (!p.live) {
        Unfile(slot);
        return;
    }
    _entries[slot] = {{p.box.min.x, p.box.min.y, p.box.min.z},
                      {p.box.max.x, p.box.max.y, p.box.max.z},
                      p.serial,
                      p.body,
                      uint8_t(p.layer),
                      p.trigger,
                      p.object};
    // Most moves stay within the cells the collider is filed under.
    if (_filed[slot].Holds(p.box.min.x, p.box.max.x, p.box.min.z, p.box.max.z)) return;
    Unfile(slot);
    File(slot, Place(_entries[slot]));
}

TriggerPairs::Filed TriggerPairs::Place(const Entry& e) {
    Filed f;
    f.filed = true;
    f.large = true;
    const float lx = e.lo[0], hx = e.hi[0], lz = e.lo[2], hz = e.hi[2];
    if (lx >= -kCellRange && hx <= kCellRange && lz >= -kCellRange && hz <= kCellRange) {
        f.x0 = CellOf(lx);
        f.x1 = CellOf(hx);
        f.z0 = CellOf(lz);
        f.z1 = CellOf(hz);
        f.large = int64_t(f.x1 - f.x0 + 1) * int64_t(f.z1 - f.z0 + 1) > kMaxCells;
    }
    return f;
}

// Grows the cell rectangle to cover f's cells, unless that would make it too large.
bool TriggerPairs::TakeIn(const Filed& f) {
    if (_cellsWide > 0 && f.x0 >= _cellX0 && f.z0 >= _cellZ0 && f.x1 < _cellX0 + _cellsWide &&
        f.z1 < _cellZ0 + _cellsDeep)
        return true;
    int64_t x0 = f.x0 - kGridMargin, z0 = f.z0 - kGridMargin, x1 = int64_t(f.x1) + kGridMargin,
            z1 = int64_t(f.z1) + kGridMargin;
    if (_cellsWide > 0) {
        x0 = std::min<int64_t>(x0, _cellX0);
        z0 = std::min<int64_t>(z0, _cellZ0);
        x1 = std::max<int64_t>(x1, int64_t(_cellX0) + _cellsWide - 1);
        z1 = std::max<int64_t>(z1, int64_t(_cellZ0) + _cellsDeep - 1);
    }
    const int64_t wide = x1 - x0 + 1, deep = z1 - z0 + 1;
    if (wide * deep > kMaxGridCells) return false;
    std::vector<std::vector<uint32_t>> cells(size_t(wide * deep));
    for (int32_t z = 0; z < _cellsDeep; ++z)
        for (int32_t x = 0; x < _cellsWide; ++x)
            cells[size_t(z + _cellZ0 - z0) * size_t(wide) + size_t(x + _cellX0 - x0)] =
                std::move(_cells[size_t(z) * size_t(_cellsWide) + size_t(x)]);
    _cells = std::move(cells);
    _cellX0 = int32_t(x0);
    _cellZ0 = int32_t(z0);
    _cellsWide = int32_t(wide);
    _cellsDeep = int32_t(deep);
    return true;
}

void TriggerPairs::File(uint32_t slot, const Filed& place) {
    Filed f = place;
    if (!f.large && !TakeIn(f)) f.large = true;
    _filed[slot] = f;
    ++_filedCount;
    if (f.large) {
        _large.push_back(slot);
        return;
    }
    for (int32_t x = f.x0; x <= f.x1; ++x)
        for (int32_t z = f.z0; z <= f.z1; ++z) Cell(x, z).push_back(slot);
}

void TriggerPairs::Unfile(uint32_t slot) {
    Filed& f = _filed[slot];
    if (!f.filed) return;
    f.filed = false;
    --_filedCount;
    auto drop = [slot](std::vector<uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    if (f.large) {
        drop(_large);
        return;
    }
    for (int32_t x = f.x0; x <= f.x1; ++x)
        for (int32_t z = f.z0; z <= f.z1; ++z) drop(Cell(x, z));
}

// Last step's pairs of two unchanged colliders hold again: same shapes, same rule.
void TriggerPairs::KeepUnchangedPairs() {
    auto unchanged = [&](uint32_t slot, uint32_t serial) {
        return slot < _seen.size() && _seen[slot].serial == serial && !_changed.Has(slot);
    };
    for (const Pair& p : _previous)
        if (unchanged(p.a, uint32_t(p.key >> 32)) && unchanged(p.b, uint32_t(p.key))) _pairs.push_back(p);
}

// Every pair with a changed side whose bounds overlap (touching counts) and that passes
// the pair rule and the exact test; a pair of two changed colliders is looked at once.
void TriggerPairs::FindPairs(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers) {
    if (_changed.list.size() * 3 > _filedCount) {
        SweepAll(proxies, layers);
        return;
    }
    _orderKept = false;
    const uint8_t* changed = _changed.flags.data();
    // The neighbours whose bounds meet, in the order met, are gathered without a branch on
    // each (which one meets is a coin toss to the predictor) and tested after the walk.
    // Each slot is gathered at most once and never the searching one: n - 1 places do.
    _hits.resize(_filed.size());
    uint32_t* hits = _hits.data();
    for (uint32_t c : _changed.list) {
        if (!_filed[c].filed) continue;  // not live
        const uint32_t search = ++_search;
        const Entry bounds = _entries[c];
        size_t k = 0;
        // Marks c as well, which is never met.
        auto meet = [&](uint32_t o) {
            const bool fresh = _met[o] != search;
            _met[o] = search;
            const bool otherSide = (changed[o] != 0) & (o < c);  // met from o's side
            hits[k] = o;
            k += (o != c) & fresh & !otherSide & BoundsMeet(bounds, _entries[o]);
        };
        for (uint32_t o : _large) meet(o);
        const Filed& f = _filed[c];
        if (f.large) {
            // A large collider meets everything filed in cells, wherever it is.
            for (const auto& list : _cells)
                for (uint32_t o : list) meet(o);
        } else {
            for (int32_t x = f.x0; x <= f.x1; ++x)
                for (int32_t z = f.z0; z <= f.z1; ++z)
                    for (uint32_t o : Cell(x, z)) meet(o);
        }
        for (size_t i = 0; i < k; ++i) Test(c, hits[i], proxies, layers);
    }
}

// Sweep and prune along x over every filed collider, for the pairs with a changed side.
void TriggerPairs::SweepAll(const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers) {
    _inOrder.resize(_filed.size(), 0);
    if (!_orderKept) {
        for (uint32_t slot : _order) _inOrder[slot] = 0;
        _order.clear();
    }
    size_t out = 0;
    for (uint32_t slot : _order)
        if (_filed[slot].filed)
            _order[out++] = slot;
        else
            _inOrder[slot] = 0;
    _order.resize(out);
    auto add = [&](uint32_t slot) {
        if (!_filed[slot].filed || _inOrder[slot]) return;
        _inOrder[slot] = 1;
        _order.push_back(slot);
    };
    if (_orderKept) {
        for (uint32_t slot : _changed.list) add(slot);
    } else {
        for (uint32_t slot = 0; slot < _filed.size(); ++slot) add(slot);
    }
    _orderKept = true;
    // Motion between steps is small: insertion sort on the last order is near linear.
    const Entry* e = _entries.data();
    for (size_t i = 1; i < _order.size(); ++i) {
        const uint32_t v = _order[i];
        const float key = e[v].lo[0];
        size_t j = i;
        while (j > 0 && key < e[_order[j - 1]].lo[0]) {
            _order[j] = _order[j - 1];
            --j;
        }
        _order[j] = v;
    }
    // The inner loop reads the bounds on x and z in sweep order, apart.
    const size_t n = _order.size();
    _x0.resize(n);
    _x1.resize(n);
    _z0.resize(n);
    _z1.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Entry& en = e[_order[i]];
        _x0[i] = en.lo[0];
        _x1[i] = en.hi[0];
        _z0[i] = en.lo[2];
        _z1[i] = en.hi[2];
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = _order[i];
        const float end = _x1[i], z0 = _z0[i], z1 = _z1[i];
        const bool changed = _changed.Has(c);
        for (size_t j = i + 1; j < n && _x0[j] <= end; ++j) {
            if (_z0[j] > z1 || z0 > _z1[j]) continue;
            const uint32_t o = _order[j];
            if ((changed || _changed.Has(o)) && BoundsMeet(e[c], e[o])) Test(c, o, proxies, layers);
        }
    }
}

void TriggerPairs::Test(uint32_t c, uint32_t o, const std::vector<ColliderProxy>& proxies, const LayerMatrix& layers) {
    const Entry& p = _entries[c];
    const Entry& q = _entries[o];
    if (!MayPair(p, q, layers)) return;
    // The exact test always sees the earlier-enabled collider first, so that any other
    // tester that follows the same rule agrees to the bit.
    const bool pFirst = p.serial < q.serial;
    const uint32_t lo = pFirst ? c : o, hi = pFirst ? o : c;
    if (!Overlap(proxies[lo].shape, proxies[hi].shape)) return;
    _pairs.push_back({KeyOf(_entries[lo].serial, _entries[hi].serial), lo, hi});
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
