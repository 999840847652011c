/*
 * Runs coroutines as slots in a record table. Start gives a routine a slot and resumes it; each
 * wait it then awaits files an Entry in one of five wait lists, and the frame-loop phases take the
 * due entries out and resume their slots. The scheduler's current index tells an awaiter which
 * slot is running, so waits work only inside Resume. Entries and handles name a slot together with
 * its generation, so those left over from an ended routine are recognised and ignored.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

struct RoutineAccess {
    static std::vector<uint32_t>& List(Component* c) { return c->_routines; }
};

namespace {

enum class WaitKind : uint8_t { None, Game, Real, Frame, Fixed, Until, While };

// One slot, reused after its routine ends. The generation starts at 1 because 0 in a RoutineHandle
// means no routine.
struct Record {
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stop = false;
    // Owned by the record from Start until Finish destroys it.
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost frame to resume
    Component* owner = nullptr;
    std::function<bool()> pred;
};

// Ending a routine leaves its entries in the lists; Valid filters them out later by generation.
// The time is a due time in the two heaps, while in condWaits it tells WaitUntil (0) from
// WaitWhile (1).
struct Entry {
    double time;
    uint64_t seq;
    uint32_t index;
    uint32_t generation;
    int frame;
};
struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
        // The standard heap keeps its largest element on top, so the comparison is reversed to
        // bring up the earliest time. Equal times resume in the order they were filed: of two
        // entries due at 2.0, seq 5 goes before seq 6.
        return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    }
};

constexpr uint32_t kNone = ~0u;

struct Scheduler {
    std::vector<Record> records;
    std::vector<uint32_t> free;
    uint32_t current = kNone;
    size_t live = 0;
    uint64_t seq = 0;
    std::vector<Entry> gameHeap, realHeap, frameWaits, fixedWaits, condWaits;
    std::vector<Entry> scratch;  // the waits being resumed; kept for its capacity
};

// Made before any code runs (no guard to test at each use: every wait and resume asks).
constinit Scheduler g_scheduler;

Scheduler& S() { return g_scheduler; }

bool Valid(const Entry& e) {
    auto& s = S();
    return e.index < s.records.size() && s.records[e.index].live && s.records[e.index].generation == e.generation;
}

void Finish(uint32_t index) {
    auto& s = S();
    Record& r = s.records[index];
    if (!r.live) return;
    // Everything is taken out of the record and the slot is freed before the frame is destroyed.
    // Destructors of the routine's locals run then, and may start or stop routines, which can
    // reuse this slot or move the record vector.
    Routine::Handle root = std::exchange(r.root, {});
    Component* owner = std::exchange(r.owner, nullptr);
    r.live = false;
    r.current = {};
    r.pred = {};
    // Makes old handles and entries stale; a wrap to 0 is skipped.
    if (++r.generation == 0) r.generation = 1;
    --s.live;
    s.free.push_back(index);
    if (owner) {
        auto& list = RoutineAccess::List(owner);
        auto it = std::find(list.begin(), list.end(), index);
        if (it != list.end()) list.erase(it);
    }
    // Destroying the root frame also destroys nested frames it owns.
    if (root) root.destroy();
}

void Resume(uint32_t index) {
    auto& s = S();
    if (s.records[index].stop) {
        Finish(index);
        return;
    }
    // A routine may start another while it runs. Restoring the previous index lets the outer one
    // file its later waits under its own slot.
    uint32_t prev = s.current;
    s.current = index;
    s.records[index].running = true;
    std::coroutine_handle<> h = s.records[index].current;
    h.resume();
    // The record vector may have grown while the routine ran: index again.
    Record& r = s.records[index];
    r.running = false;
    s.current = prev;
    // The root is asked, not the innermost frame: a nested routine that ends passes control to its
    // awaiter within the same resume, so only the end of the root ends the record.
    if (r.stop || !r.root || r.root.done()) Finish(index);
}

Entry Register(std::coroutine_handle<> h, double time) {
    auto& s = S();
    ENGINE_ASSERT(s.current != kNone, "a routine wait was awaited outside a running routine");
    Record& r = s.records[s.current];
    // h may belong to a nested routine, so the next resume goes straight to the frame that waits.
    r.current = h;
    return Entry{time, s.seq++, s.current, r.generation, Time::frameCount()};
}

void PushHeap(std::vector<Entry>& heap, Entry e) {
    heap.push_back(e);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

// Resumes every due entry of a timed heap, never one that suspended in this frame.
void DrainHeap(std::vector<Entry>& heap, double now, int frame) {
    // Held aside until the loop ends. A routine that awaits WaitForSeconds{0} again is due at
    // once, and putting it straight back would make the loop pop it without end.
    std::vector<Entry> deferred;
    while (!heap.empty() && Time::Reached(now, heap.front().time)) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Entry e = heap.back();
        heap.pop_back();
        if (!Valid(e)) continue;
        if (e.frame >= frame) {
            deferred.push_back(e);
            continue;
        }
        Resume(e.index);
    }
    for (auto& e : deferred) PushHeap(heap, e);
}

}  // namespace

// ---- promise and awaiters -----------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine transfers directly to the routine awaiting it. A root has no continuation,
    // and the no-op coroutine returns control to Resume.
    auto cont = h.promise().continuation;
    if (cont) {
        auto& s = S();
        if (s.current != kNone) s.records[s.current].current = cont;
        return cont;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrows the exception in flight so that Guarded deals with it. The coroutine then goes to
    // its final suspend, so a routine awaiting this one carries on.
    Guarded("a routine", [] { throw; });
}

// Files no wait entry: the nested routine begins in the same resume, and the slot now points at
// its frame.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    _h.promise().continuation = awaiting;
    auto& s = S();
    if (s.current != kNone) s.records[s.current].current = _h;
    return _h;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    // Zero or negative seconds are due immediately, yet the frame stamp still holds the routine
    // until a later frame.
    PushHeap(S().gameHeap, Register(h, Time::timeAsDouble() + double(seconds)));
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    PushHeap(S().realHeap, Register(h, Time::realtimeSinceStartupAsDouble() + double(seconds)));
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const { S().frameWaits.push_back(Register(h, 0)); }
void WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) const { S().fixedWaits.push_back(Register(h, 0)); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    Entry e = Register(h, 0);
    S().records[e.index].pred = pred;
    S().condWaits.push_back(e);
}
void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
    Entry e = Register(h, 1);  // time 1 marks "resume when the predicate turns false"
    S().records[e.index].pred = pred;
    S().condWaits.push_back(e);
}

bool RoutineHandle::IsRunning() const {
    auto& s = S();
    return generation != 0 && index < s.records.size() && s.records[index].live &&
           s.records[index].generation == generation;
}

// ---- scheduler ----------------------------------------------------------------------

namespace Routines {

RoutineHandle Start(Component* owner, Routine routine) {
    if (!routine) return {};
    auto& s = S();
    uint32_t index;
    if (!s.free.empty()) {
        index = s.free.back();
        s.free.pop_back();
    } else {
        index = uint32_t(s.records.size());
        s.records.emplace_back();
    }
    Record& r = s.records[index];
    r.live = true;
    r.stop = false;
    r.running = false;
    // Released, or the parameter's destructor would destroy the frame on return.
    r.root = routine.Release();
    r.current = r.root;
    r.owner = owner;
    ++s.live;
    if (owner) RoutineAccess::List(owner).push_back(index);
    // Taken before the first resume, which may end the routine and raise the generation; the
    // handle then correctly reads as not running.
    RoutineHandle handle{index, r.generation};
    Resume(index);  // runs up to the first wait
    return handle;
}

void Stop(RoutineHandle h) {
    if (!h.IsRunning()) return;
    auto& s = S();
    Record& r = s.records[h.index];
    if (r.running)
        r.stop = true;  // finished when it suspends
    else
        Finish(h.index);
}

void StopAll(Component* owner) {
    // Tearing a scene down asks this of every component, and most have never run one.
    if (!owner || RoutineAccess::List(owner).empty()) return;
    std::vector<uint32_t> list;
    // Emptied before any frame is destroyed, since code run by that may change the owner's list
    // during the loop.
    list.swap(RoutineAccess::List(owner));
    auto& s = S();
    for (uint32_t index : list) {
        Record& r = s.records[index];
        if (!r.live) continue;
        // The owner may be on its way out: forget it before finishing.
        r.owner = nullptr;
        if (r.running)
            r.stop = true;
        else
            Finish(index);
    }
}

void ResumeFrameWaits() {
    auto& s = S();
    const int frame = Time::frameCount();
    std::vector<Entry>& waits = s.scratch;
    // Routines that wait again append to the emptied list, not to the one being walked.
    waits.swap(s.frameWaits);
    for (const Entry& e : waits) {
        if (!Valid(e)) continue;
        if (e.frame >= frame)
            s.frameWaits.push_back(e);
        else
            Resume(e.index);
    }
    waits.clear();
    waits.swap(s.condWaits);
    for (const Entry& e : waits) {
        if (!Valid(e)) continue;
        bool due = false;
        if (e.frame < frame) {
            // Held out of the record while it runs: a predicate that stops its own
            // routine clears the record. Put back only if the routine still waits.
            std::function<bool()> pred = std::move(s.records[e.index].pred);
            bool value = false;
            // If the predicate fails, the value is picked so that the routine resumes: WaitUntil
            // gets true, and WaitWhile gets false, which the next line inverts.
            if (!Guarded("a routine condition", [&] { value = pred && pred(); })) value = e.time == 0;
            due = e.time == 0 ? value : !value;
            // The predicate may have ended its own routine.
            if (!Valid(e)) continue;
            s.records[e.index].pred = std::move(pred);
        }
        if (due)
            Resume(e.index);
        else
            s.condWaits.push_back(e);
    }
    waits.clear();
    // The heaps come last. Routines resumed above that now wait on time carry this frame's number,
    // so they are deferred.
    DrainHeap(s.gameHeap, Time::timeAsDouble(), frame);
    DrainHeap(s.realHeap, Time::realtimeSinceStartupAsDouble(), frame);
}

void ResumeFixedWaits() {
    auto& s = S();
    std::vector<Entry> waits;
    // There is no frame check here; the swap alone leaves a repeated wait for the next call.
    waits.swap(s.fixedWaits);
    for (const Entry& e : waits)
        if (Valid(e)) Resume(e.index);
}

// Counts suspended routines as well.
size_t RunningCount() { return S().live; }

void Clear() {
    auto& s = S();
    // The size is read again each turn, as finishing a routine can add records. Records and their
    // generations survive, so handles from before stay stale.
    for (uint32_t i = 0; i < s.records.size(); ++i)
        if (s.records[i].live) Finish(i);
    s.gameHeap.clear();
    s.realHeap.clear();
    s.frameWaits.clear();
    s.fixedWaits.clear();
    s.condWaits.clear();
    s.current = kNone;
}

}  // namespace Routines

}  // namespace engine
