// The heap's blocks and their accounting, bank and sample files (broken ones included),
// samples loaded on demand and their eviction.
#include "SnqFixture.h"

namespace {

// Checks the sound heap from its raw blocks up to banks and samples read from files. After
// allocations, purges and failures the tests compare the heap's own count of used bytes with the
// sum of its block records, and check that the blocks leave no gaps. Resident blocks come from
// loading a bank and stay; transient ones come from samples loaded on demand and can be evicted.
// The heap tests build a small heap by hand, while the others start the library and let it read
// files written for the case.
uint32_t SumOfBlocks() {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < gSnqSettings.heapBlocks; ++i) sum += gSnq.heap.blocks[i].size;
    return sum;
}

// Blocks lie back to back from the heap's start, in the order of their records.
void ExpectBackToBack() {
    uint32_t end = 0;
    for (uint32_t i = 0; i < gSnqSettings.heapBlocks; ++i) {
        const SnqHeapBlock b = gSnq.heap.blocks[i];
        // A record of size 0 is not in use and has no place in the chain.
        if (b.size == 0) continue;
        EXPECT_EQ(b.address, end) << "record " << i;
        end = b.address + b.size;
    }
    EXPECT_LE(end, gSnq.heap.size);
}

class HeapTest : public SnqFixture {
protected:
    // The allocation hooks are set before the heap is created, because creating it needs them. A
    // heap of 1000 bytes keeps the sums below easy to follow.
    void SetUp() override {
        SnqFixture::SetUp();
        gSnq.allocate = [](uint32_t size) -> void* { return ::operator new(size); };
        gSnq.free = [](void* p) -> uint32_t { return ::operator delete(p), 0; };
        ASSERT_TRUE(SnqHeapCreate(1000));
    }
    void TearDown() override {
        // The heap goes before the base fixture is torn down, while the hooks that free it are
        // still set.
        SnqHeapDestroy();
        SnqFixture::TearDown();
    }
};

TEST_F(HeapTest, BlocksAddUpThroughAllocationFailuresAndPurges) {
    // A stand-in sample table owning the transient blocks, as the bank's would.
    SnqBankEntry table[8];
    for (SnqBankEntry& e : table) e = {SNQ_FREE_ENTRY, 0, 0, {}};
    gSnq.table = table;
    gSnq.entryCount = 8;
    // Allocates a block and enters its address in the table, as a purge has to find the entry that
    // owns a block in order to mark it free.
    auto transient = [&](uint32_t size, uint32_t id) {
        const int64_t at = SnqHeapAllocate(size, SNQ_BLOCK_TRANSIENT);
        EXPECT_GE(at, 0);
        table[id] = {id, size, static_cast<uint32_t>(at), {}};
        return at;
    };
    // Addresses are offsets from the heap's start, so each block begins where the last one ended:
    // 0, 300, 400, 600, with 750 bytes used in the end.
    EXPECT_EQ(SnqHeapAllocate(300, SNQ_BLOCK_RESIDENT), 0);
    EXPECT_EQ(transient(100, 1), 300);
    EXPECT_EQ(transient(200, 2), 400);
    EXPECT_EQ(transient(150, 3), 600);
    EXPECT_EQ(gSnq.heap.used, 750u);
    EXPECT_EQ(SumOfBlocks(), gSnq.heap.used);

    // Too big: nothing is counted.
    EXPECT_EQ(SnqHeapAllocate(251, SNQ_BLOCK_TRANSIENT), -1);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_HEAP_FULL);
    EXPECT_EQ(gSnq.heap.used, 750u);

    // Room counts the free bytes and every transient block; a purge evicts the newest first
    // and stops as soon as the request fits.
    EXPECT_EQ(SnqHeapQuery(SNQ_HEAP_ROOM, 0), 250 + 450);
    // 250 bytes are free. Evicting block 3 makes 400, still short of 500; evicting block 2 makes
    // 600, which is enough, so block 1 stays.
    EXPECT_EQ(SnqHeapQuery(SNQ_HEAP_PURGE, 500), 600);
    EXPECT_EQ(table[3].id, SNQ_FREE_ENTRY);
    EXPECT_EQ(table[2].id, SNQ_FREE_ENTRY);
    EXPECT_EQ(table[1].id, 1u);
    EXPECT_EQ(gSnq.heap.used, 400u);
    EXPECT_EQ(SumOfBlocks(), gSnq.heap.used);
    ExpectBackToBack();

    // The resident block is never evicted.
    EXPECT_EQ(SnqHeapQuery(SNQ_HEAP_PURGE, 1000), 700);
    EXPECT_EQ(gSnq.heap.used, 300u);
    // The new block lands directly behind the resident one, in the space the purge gave back.
    EXPECT_EQ(transient(50, 4), 300);
    ExpectBackToBack();

    // A freed last block goes back whole.
    SnqHeapFree(300);
    EXPECT_EQ(gSnq.heap.used, 300u);
    // An unknown query mode is an error, not an empty answer.
    EXPECT_EQ(SnqHeapQuery(7, 0), -1);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_PURGE_MODE);
}

TEST_F(HeapTest, AFullBlockTableCountsNothing) {
    // Blocks of one byte use up the records long before the bytes, so the next failure is the
    // table's and not the heap's.
    for (uint32_t i = 0; i < gSnqSettings.heapBlocks; ++i)
        ASSERT_GE(SnqHeapAllocate(1, SNQ_BLOCK_RESIDENT), 0);
    EXPECT_EQ(SnqHeapAllocate(1, SNQ_BLOCK_RESIDENT), -1);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_TABLE_FULL);
    EXPECT_EQ(gSnq.heap.used, gSnqSettings.heapBlocks);
}

// Both allocations succeed; it is the later room query that notices the order and fails. Resident
// blocks have to come first, so that everything evictable lies at the end.
TEST_F(HeapTest, AResidentBlockAfterATransientOneIsRefused) {
    ASSERT_GE(SnqHeapAllocate(10, SNQ_BLOCK_TRANSIENT), 0);
    ASSERT_GE(SnqHeapAllocate(10, SNQ_BLOCK_RESIDENT), 0);
    EXPECT_EQ(SnqHeapQuery(SNQ_HEAP_ROOM, 0), -1);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_HEAP_ORDER);
}

using BankTest = SnqFixture;

TEST_F(BankTest, ABankLoadsEverySampleResidentAndPlaysThem) {
    StartWithBank({1, 2001, 3005});
    EXPECT_EQ(gSnq.currentBank, 1);
    // The table holds the bank's three records and 30 spare entries for samples loaded on demand.
    EXPECT_EQ(gSnq.entryCount, 3u + 30u);
    SnqBankEntry e = gSnq.table[1];
    EXPECT_EQ(e.id, 2001u);
    // A 24-byte header and 2205 frames of two bytes: 4434 bytes.
    EXPECT_EQ(e.size, 24u + 2205u * 2u);
    SnqSampleHeader h;
    std::memcpy(&h, e.header, sizeof h);
    EXPECT_EQ(h.rate, 22050);
    for (uint32_t i = 0; i < gSnqSettings.heapBlocks; ++i) {
        if (gSnq.heap.blocks[i].size) {
            EXPECT_EQ(V(gSnq.heap.blocks[i].kind), SNQ_BLOCK_RESIDENT);
        }
    }
    EXPECT_EQ(SumOfBlocks(), gSnq.heap.used);
    ExpectBackToBack();
    // Instance ids start above the fixed ones.
    EXPECT_EQ(SnqPlaySample(2001, -1, -1), 5u);
}

// A faulty bank file, the samples written beside it, and the error its load should leave.
struct BrokenBank {
    const char* what;
    std::string bank;               // bytes of 1.bnk; "-" none
    std::vector<uint32_t> samples;  // written well formed
    uint32_t error;                 // of the failed load
};

class BrokenBankTest : public SnqFixture, public ::testing::WithParamInterface<BrokenBank> {};

TEST_P(BrokenBankTest, LeavesNoBankAndEverySampleSilent) {
    const BrokenBank& c = GetParam();
    for (uint32_t id : c.samples) WriteSample(id);
    if (c.bank != "-") WriteBytes(dir.file("1.bnk"), c.bank);
    // Startup does not depend on the bank, so it succeeds in each case and the failure belongs to
    // the load.
    ASSERT_EQ(SnqStartup(), 1u);
    EXPECT_EQ(SnqLoadBank(1), 0u);
    EXPECT_EQ(ErrorNumber(), c.error) << SnqLastError()->text;
    EXPECT_FALSE(gSnq.bankLoaded);
    // Sample 1 has a good file in most of these cases, yet it stays silent: without a loaded bank
    // nothing is fetched on demand.
    EXPECT_EQ(SnqPlaySample(1, -1, -1), 0u);
}

// One missing sample fails the whole bank: the third case lists 1 and 2 but writes only 1.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenBankTest,
    ::testing::Values(BrokenBank{"no bank file", "-", {1}, SNQ_ERR_FILE_SIZE},
                      BrokenBank{"an empty bank file", "", {1}, SNQ_ERR_FILE_SIZE},
                      BrokenBank{"a sample of the bank missing", BankBytes({1, 2}), {1}, SNQ_ERR_FILE_SIZE},
                      BrokenBank{
                          "a bank too big for the heap", std::string(300000, '\0'), {}, SNQ_ERR_HEAP_FULL}),
    ByDescription());

TEST_F(BankTest, TheListEndsAtTheFirstFreeRecordAndACutRecordIsFree) {
    WriteSample(1);
    // Records after the end marker name samples that do not exist; the last is cut short.
    std::string bank = BankBytes({1, SNQ_FREE_ENTRY, 77, 78}) + std::string(10, '\x05');
    WriteBytes(dir.file("1.bnk"), bank);
    ASSERT_EQ(SnqStartup(), 1u);
    ASSERT_EQ(SnqLoadBank(1), 1u) << SnqLastError()->text;
    // Four whole records count, even those behind the end marker; the ten bytes of the cut one do
    // not add a fifth.
    EXPECT_EQ(gSnq.entryCount, 4u + 30u);
    // Samples 77 and 78 have no files, so the load would have failed had their records been used.
    for (uint32_t e = 1; e < gSnq.entryCount; ++e) EXPECT_EQ(V(gSnq.table[e].id), SNQ_FREE_ENTRY) << e;
}

TEST_F(BankTest, BankNumbersAreWrittenWholeAndOutOfRangeLeavesTheBank) {
    StartWithBank({1});
    char name[300];
    // Cut to 16 bits, 65537 would become 1 and name the wrong bank; 40000 would likewise turn
    // negative as a signed 16-bit number.
    ASSERT_TRUE(SnqFileName(SNQ_KIND_BANK, 65537, name, sizeof name));
    EXPECT_EQ(std::string(name), dir.folder() + "65537.bnk");
    ASSERT_TRUE(SnqFileName(SNQ_KIND_SAMPLE, 40000, name, sizeof name));
    EXPECT_EQ(std::string(name), dir.folder() + "40000.snq");
    EXPECT_FALSE(SnqFileName(2, 1, name, sizeof name));
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_FILE_KIND);
    EXPECT_FALSE(SnqFileName(SNQ_KIND_BANK, 1, name, 8));  // never beyond the buffer

    // Bank 65537 is not bank 1's file.
    EXPECT_EQ(SnqLoadBank(65537), 0u);
    // The failed load above had a number in range and so dropped the bank; it has to be loaded
    // again before the next step.
    ASSERT_EQ(SnqLoadBank(1), 1u);
    // These numbers are refused before the current bank is touched, so it remains loaded and
    // playable.
    for (int32_t bad : {0, -1, 100000000}) {
        EXPECT_EQ(SnqLoadBank(bad), 0u) << bad;
        EXPECT_TRUE(gSnq.bankLoaded) << bad;
    }
    EXPECT_NE(SnqPlaySample(1, -1, -1), 0u);
}

struct BadSample {
    const char* what;
    std::string bytes;
};

class BadSampleTest : public SnqFixture, public ::testing::WithParamInterface<BadSample> {};

// A bad sample does not fail its bank, unlike a missing one. It is refused when played, with an
// error number and a text, and its good neighbour still plays.
TEST_P(BadSampleTest, IsRefusedWithADiagnosticWhileTheRestPlay) {
    WriteSample(1);
    WriteBytes(dir.file("9.snq"), GetParam().bytes);
    WriteBank(1, {1, 9});
    ASSERT_EQ(SnqStartup(), 1u);
    ASSERT_EQ(SnqLoadBank(1), 1u) << SnqLastError()->text;
    EXPECT_EQ(SnqPlaySample(9, -1, -1), 0u);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_UNPLAYABLE);
    EXPECT_NE(std::string(SnqLastError()->text), "");
    EXPECT_NE(SnqPlaySample(1, -1, -1), 0u);
}

SampleLayout WithRate(int32_t rate, uint32_t upper = 0, uint32_t lower = 0) {
    SampleLayout s;
    s.rate = rate;
    s.upper = upper;
    s.lower = lower;
    return s;
}

// Only -1 means a random rate, so -5 is plainly invalid. A random rate also needs a lower limit
// above zero and not above the upper one.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSampleTest,
    ::testing::Values(BadSample{"shorter than its header", std::string(10, '\x01')},
                      BadSample{"a header and no sound", SampleBytes(SampleLayout{22050, 0, 0, 1, 0, 0, 0})},
                      BadSample{"a rate of zero", SampleBytes(WithRate(0))},
                      BadSample{"a negative rate", SampleBytes(WithRate(-5))},
                      BadSample{"a rate beyond the driver", SampleBytes(WithRate(500000))},
                      BadSample{"random limits the wrong way round", SampleBytes(WithRate(-1, 11025, 22050))},
                      BadSample{"a random limit of zero", SampleBytes(WithRate(-1, 22050, 0))}),
    ByDescription());

TEST_F(BankTest, AFormatTheDriverDoesNotTakeIsRefused) {
    StartWithBank({1});
    // The accepted formats change after the bank is in, so the refusal comes from a check made at
    // play time.
    SnqSetSampleFormat(SNQ_8BIT | SNQ_16BIT | SNQ_MONO);
    EXPECT_EQ(SnqPlaySample(1, -1, -1), 0u);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_UNPLAYABLE);
}

TEST_F(BankTest, OnDemandSamplesAreEvictedNewestFirstAndResidentOnesStay) {
    SampleLayout big;
    big.frames = 20000;  // 40024 bytes each
    StartWithBank({1}, big);
    // The bytes of the bank alone, to tell at the end that samples loaded on demand are still
    // held.
    const uint32_t residentUsed = gSnq.heap.used;
    for (uint32_t id = 100; id < 104; ++id) WriteSample(id, big);
    // The heap (200000 bytes) holds the bank and three more; the fourth evicts the newest.
    for (uint32_t id = 100; id < 103; ++id) ASSERT_NE(SnqFindSample(id), nullptr) << id;
    // Four samples take 160096 of the 200000 bytes, leaving 39904, just short of another 40024.
    // Evicting 102 alone makes enough room.
    ASSERT_NE(SnqFindSample(103), nullptr) << SnqLastError()->text;
    // Looks through the table directly, since SnqFindSample would load a missing sample and so
    // change what is being checked.
    auto held = [](uint32_t id) {
        for (uint32_t e = 0; e < gSnq.entryCount; ++e)
            if (gSnq.table[e].id == id) return true;
        return false;
    };
    EXPECT_TRUE(held(1));
    EXPECT_TRUE(held(100));
    EXPECT_TRUE(held(101));
    EXPECT_FALSE(held(102));
    EXPECT_TRUE(held(103));
    EXPECT_EQ(SumOfBlocks(), gSnq.heap.used);
    ExpectBackToBack();

    // One bigger than everything that can be purged does not load; nothing is lost.
    SampleLayout huge;
    // 180024 bytes, more than the 159976 that remain beside the resident sample. The request must
    // fail before anything is evicted for it.
    huge.frames = 90000;
    WriteSample(200, huge);
    const uint32_t before = gSnq.heap.used;
    EXPECT_EQ(SnqFindSample(200), nullptr);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_NO_ROOM);
    EXPECT_EQ(gSnq.heap.used, before);
    EXPECT_GT(before, residentUsed);
}

TEST_F(BankTest, TheSpareEntriesRunOut) {
    // Ten frames make a sample of 44 bytes, so the entries run out while the heap still has plenty
    // of room.
    StartWithBank({1}, SampleLayout{22050, 0, 0, 1, 0, 10, 0});
    for (uint32_t id = 500; id < 531; ++id) WriteSample(id, SampleLayout{22050, 0, 0, 1, 0, 10, 0});
    for (uint32_t id = 500; id < 530; ++id) ASSERT_NE(SnqFindSample(id), nullptr) << id;
    // Samples 500 to 529 fill the 30 spare entries. The next one is refused; no older sample is
    // evicted to free an entry.
    EXPECT_EQ(SnqFindSample(530), nullptr);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_NO_FREE_ENTRY);
}

TEST_F(BankTest, AFailedOnDemandReadGivesItsBlockBack) {
    StartWithBank({1});
    WriteSample(600);
    const uint32_t before = gSnq.heap.used;
    // The file is there for its size, then cannot be read.
    SnqSetFileCallbacks([](const char*, void*, uint32_t) -> uint32_t { return 0; }, SnqStandardFileSize);
    EXPECT_EQ(SnqPlaySample(600, -1, -1), 0u);
    EXPECT_EQ(ErrorNumber(), SNQ_ERR_FILE_READ);
    EXPECT_EQ(gSnq.heap.used, before);
    // The records must agree with the counter, otherwise a block could leak although the count
    // looks right.
    EXPECT_EQ(SumOfBlocks(), before);
}

}  // namespace
