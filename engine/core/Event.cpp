/*
 * Hands out subscription ids from an atomic counter that starts at 1, since 0 means no
 * subscription.
 */
#include "engine/core/Event.h"

namespace engine::detail {

uint64_t NextSubscriptionId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
