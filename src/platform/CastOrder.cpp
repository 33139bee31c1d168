/*
 * Delivers broadcast messages in causal order from one count per player. Stamp raises the sender's
 * own count and copies the others as dependencies. Take delivers a message that Ready accepts and
 * holds the rest. Each delivery can raise a count, so the held messages are then tried again until
 * none is ready.
 */
#include "platform/CastOrder.h"

#include <algorithm>

namespace platform {

uint32_t* CastOrder::Count(uint32_t player) {
    for (CastDep& c : counts_)
        if (c.player == player) return &c.count;
    // Players long gone make room for new ones.
    if (counts_.size() >= kMaxPlayers) {
        // Only an entry marked kGone may be evicted; with 16 players still counted the result is
        // null, and callers must check it.
        const auto gone =
            std::find_if(counts_.begin(), counts_.end(), [](const CastDep& c) { return c.count == kGone; });
        if (gone == counts_.end()) return nullptr;
        counts_.erase(gone);
    }
    counts_.push_back(CastDep{player, 0});
    return &counts_.back().count;
}

uint32_t CastOrder::CountOf(uint32_t player) const {
    for (const CastDep& c : counts_)
        if (c.player == player) return c.count;
    return 0;
}

void CastOrder::Stamp(uint32_t from, uint32_t* seq, std::vector<CastDep>* deps) {
    uint32_t* own = Count(from);
    *seq = own && *own != kGone ? ++*own : 0;
    deps->clear();
    for (const CastDep& c : counts_)
        if (c.player != from && c.count && c.count != kGone) deps->push_back(c);
}

bool CastOrder::Ready(const Cast& c) {
    // Each waits for those of its sender before it (a gone player's go as they come), and
    // for what its sender had taken in.
    const uint32_t count = CountOf(c.from);
    // With count 4, number 5 passes and 6 waits; a number already passed is not held back.
    if (count != kGone && c.seq > count + 1) return false;
    // A departed player's count is kGone, the largest value, so it meets any dependency.
    for (const CastDep& d : c.deps)
        if (CountOf(d.player) < d.count) return false;
    return true;
}

void CastOrder::Deliver1(const Cast& c, const Deliver& deliver) {
    uint32_t* count = Count(c.from);
    if (count && *count != kGone && c.seq > *count) *count = c.seq;
    deliver(c);
}

void CastOrder::Take(Cast&& c, const Deliver& deliver) {
    if (!Ready(c)) {
        if (held_.size() < kMaxHeld) held_.push_back(std::move(c));
        return;
    }
    Deliver1(c, deliver);
    for (bool more = true; more;) {
        more = false;
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (!Ready(*it)) continue;
            const Cast next = std::move(*it);
            held_.erase(it);
            Deliver1(next, deliver);
            more = true;
            // The erase invalidated the iterator, and the delivery may have freed an earlier
            // message, so the scan restarts from the front.
            break;
        }
    }
}

void CastOrder::Forget(uint32_t player, const Deliver& deliver) {
    if (uint32_t* count = Count(player)) *count = kGone;
    std::deque<Cast> waiting;
    // Take may put messages back into held_, so the loop runs over a detached list, in arrival
    // order.
    waiting.swap(held_);
    for (Cast& c : waiting) Take(std::move(c), deliver);
}

void CastOrder::Clear() {
    counts_.clear();
    held_.clear();
}

void CastOrder::Start(const std::vector<CastDep>& counts) {
    Clear();
    for (const CastDep& c : counts)
        if (counts_.size() < kMaxPlayers) counts_.push_back(c);
}

}  // namespace platform
