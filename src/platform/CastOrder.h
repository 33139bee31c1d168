// The order in which a machine takes in the messages to everybody of a session. Such a message
// may come straight from its sender or through the host, so two of them can arrive otherwise
// than they were caused: a joiner's answer to a move before the move itself. Each therefore
// carries its number in its sender's series and how many of every other player's its sender
// had taken in when it sent it; a machine holds it until it has taken in those too. A machine
// that joins later starts from the counts the host had when it seated it (what was sent before
// never reaches it).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

struct CastDep {
    uint32_t player;
    uint32_t count;
};

struct Cast {
    uint32_t from = 0;
    uint32_t seq = 0;
    std::vector<CastDep> deps;
    std::vector<uint32_t> direct;  // the players its sender reached itself
    std::vector<uint8_t> bytes;
};

class CastOrder {
public:
    using Deliver = std::function<void(const Cast&)>;
    // Players a message can depend on, and messages held at most (past them the newest wait
    // no more: a fair peer never comes near).
    static constexpr size_t kMaxPlayers = 16;
    static constexpr size_t kMaxHeld = 4096;

    // Numbers the next message to everybody from a player of this machine and lists what it
    // depends on.
    void Stamp(uint32_t from, uint32_t* seq, std::vector<CastDep>* deps);
    // A message that came: delivered now, or once what it depends on has come, followed by
    // whatever waited for it.
    void Take(Cast&& c, const Deliver& deliver);
    // A player who left holds nobody up any more.
    void Forget(uint32_t player, const Deliver& deliver);
    void Clear();
    // The counts so far (the host hands them to a newcomer), and a newcomer's start.
    std::vector<CastDep> Counts() const { return counts_; }
    void Start(const std::vector<CastDep>& counts);
    size_t Held() const { return held_.size(); }

    // The count of a player who left.
    static constexpr uint32_t kGone = UINT32_MAX;

private:
    uint32_t* Count(uint32_t player);
    uint32_t CountOf(uint32_t player) const;
    bool Ready(const Cast& c);
    void Deliver1(const Cast& c, const Deliver& deliver);
    std::vector<CastDep> counts_;  // messages taken in (or sent), per player
    std::deque<Cast> held_;
};

}  // namespace platform
