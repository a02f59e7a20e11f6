#include "match/SentStatus.h"

#include <typeinfo>
#include <utility>

#include "agents/AgentStatus.h"

// A stack of blocks for each record class. At most kMostKept of a class are kept:
// a frame lets go of about as many copies as it makes, so the stacks stay small,
// and a burst of copies does not hold its memory for ever. Plain data, so it
// stays usable while the thread's other objects go: once the thread's closer has
// freed the kept blocks, blocks let go later are freed at once.
struct CSentStatus::Kept {
    static constexpr int kShelves = 16;
    static constexpr int kMostKept = 4096;
    struct Shelf {
        const std::type_info* type = nullptr;
        Block* top = nullptr;
        int count = 0;
    };
    // Frees the thread's kept blocks when the thread ends.
    struct Closer {
        ~Closer() {
            Kept& kept = OfThread();
            kept.FreeAll();
            kept.closed = true;
        }
    };

    Shelf shelves[kShelves];
    int used = 0;
    bool closed = false;

    static Kept& OfThread() {
        static constinit thread_local Kept kept;
        return kept;
    }
    Shelf* Find(const std::type_info& type) {
        for (int i = 0; i < used; ++i)
            if (*shelves[i].type == type)
                return &shelves[i];
        return nullptr;
    }
    // The shelf of a class, added when there is none; null once the thread's
    // blocks were freed or every shelf is taken.
    Shelf* FindOrAdd(const std::type_info& type) {
        if (Shelf* shelf = Find(type))
            return shelf;
        if (closed || used == kShelves)
            return nullptr;
        static thread_local Closer closer;
        (void)closer;
        shelves[used].type = &type;
        return &shelves[used++];
    }
    void FreeAll() {
        for (int i = 0; i < used; ++i)
            while (Block* block = shelves[i].top) {
                shelves[i].top = block->next;
                delete block;
            }
        used = 0;
    }
};

CSentStatus::Block* CSentStatus::Take(const CAgentStatus& status) {
    Kept::Shelf* shelf = Kept::OfThread().Find(typeid(status));
    if (shelf && shelf->top && shelf->top->status->CopyFrom(status)) {
        Block* block = shelf->top;
        shelf->top = block->next;
        --shelf->count;
        block->next = nullptr;
        block->holders = 1;
        return block;
    }
    std::unique_ptr<CAgentStatus> copy = status.CloneStatus();
    if (!copy)
        return nullptr;
    return new Block{std::move(copy), {}};
}

void CSentStatus::Free(Block* block) noexcept {
    const CAgentStatus& record = *block->status;
    Kept::Shelf* shelf = Kept::OfThread().FindOrAdd(typeid(record));
    if (!shelf || shelf->count >= Kept::kMostKept) {
        delete block;
        return;
    }
    block->next = shelf->top;
    shelf->top = block;
    ++shelf->count;
}
