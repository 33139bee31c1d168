// The order in which messages to everybody are taken in: a sender's series in order, an answer
// after what it answers, a newcomer from the host's counts, a player who left holding nobody up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CastOrder.h"

using namespace platform;

namespace {

// One message as a case lists it: from is the sender's number, seq its place in that sender's
// series, and deps how far other players' series must have been taken in first. {B, 1, {{A, 2}}}
// is B's first message, which has to wait until A's second is in.
struct Arrival {
    uint32_t from;
    uint32_t seq;
    std::vector<CastDep> deps;
};

// Players 1, 2, 3 print as A, B, C, so message 3 of player 2 becomes "B3".
std::string Name(const Cast& c) {
    return std::string(1, static_cast<char>('A' + c.from - 1)) + std::to_string(c.seq);
}

// Offers the arrivals one by one and writes down what the callback hands over, so the result is
// the order of taking, not of arriving. One Take may hand over nothing or several: with A2, A3, A1
// the first two add nothing and the third adds "A1 A2 A3 ". The order object keeps its state, so a
// second Play continues where the first ended.
std::string Play(CastOrder& order, const std::vector<Arrival>& arrivals) {
    std::string taken;
    for (const Arrival& a : arrivals) {
        Cast c;
        c.from = a.from;
        c.seq = a.seq;
        c.deps = a.deps;
        order.Take(std::move(c), [&](const Cast& in) { taken += Name(in) + " "; });
    }
    return taken;
}

constexpr uint32_t A = 1, B = 2, C = 3;

}  // namespace

TEST(CastOrder, TakesMessagesInTheOrderTheyWereCaused) {
    struct Case {
        const char* what;
        std::vector<CastDep> start;
        std::vector<Arrival> arrivals;
        const char* taken;
    };
    const Case cases[] = {
        {"in order", {}, {{A, 1, {}}, {A, 2, {}}, {B, 1, {{A, 2}}}}, "A1 A2 B1 "},
        {"a sender's later message waits for its earlier",
         {},
         {{A, 2, {}}, {A, 3, {}}, {A, 1, {}}},
         "A1 A2 A3 "},
        {"an answer waits for what it answers",
         {},
         {{B, 1, {{A, 1}}}, {C, 1, {{A, 1}, {B, 1}}}, {A, 1, {}}},
         "A1 B1 C1 "},
        {"a newcomer starts from the host's counts",
         {{A, 5}, {B, 2}},
         {{B, 3, {{A, 6}}}, {A, 6, {}}},
         "A6 B3 "},
        {"what a newcomer never got holds nothing up", {{A, 5}}, {{B, 1, {{A, 4}}}}, "B1 "},
    };
    for (const Case& k : cases) {
        CastOrder order;
        order.Start(k.start);
        EXPECT_EQ(Play(order, k.arrivals), k.taken) << k.what;
        // The names alone would not show a message still waiting behind the ones taken.
        EXPECT_EQ(order.Held(), 0u) << k.what;
    }
}

TEST(CastOrder, APlayerWhoLeftHoldsNobodyUp) {
    CastOrder order;
    // B1 names A2, which never arrives, so it stays held until A is forgotten.
    EXPECT_EQ(Play(order, {{A, 1, {}}, {B, 1, {{A, 2}}}}), "A1 ");
    EXPECT_EQ(order.Held(), 1u);
    std::string taken;
    order.Forget(A, [&](const Cast& in) { taken += Name(in) + " "; });
    EXPECT_EQ(taken, "B1 ");
    EXPECT_EQ(order.Held(), 0u);
    // What the gone player still sent goes as it comes, and is no one's dependency.
    EXPECT_EQ(Play(order, {{A, 7, {}}, {C, 1, {{A, 9}}}}), "A7 C1 ");
}

TEST(CastOrder, StampNumbersTheSeriesAndListsWhatWasTakenIn) {
    CastOrder order;
    Play(order, {{A, 1, {}}, {A, 2, {}}, {B, 1, {}}});
    uint32_t seq = 0;
    std::vector<CastDep> deps;
    // Stamp counts the series of C itself: the first call gives 1 and the second 2, with no Take
    // between them. The list names A at 2 and B at 1, the furthest taken of each.
    order.Stamp(C, &seq, &deps);
    EXPECT_EQ(seq, 1u);
    ASSERT_EQ(deps.size(), 2u);
    EXPECT_EQ(deps[0].player, A);
    EXPECT_EQ(deps[0].count, 2u);
    EXPECT_EQ(deps[1].player, B);
    EXPECT_EQ(deps[1].count, 1u);
    order.Stamp(C, &seq, &deps);
    EXPECT_EQ(seq, 2u);
}
