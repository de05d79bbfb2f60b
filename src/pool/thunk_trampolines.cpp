/*
 * Provides thunks from a fixed set of 64 compiled routines, where each Enter<I> reads its method
 * and object from slots[I], so a routine stands for its slot index. The method's self refers to
 * the slot's object field. BuildTrampoline claims the first slot whose taken flag it turns from
 * false to true, then writes the binding. ReleaseTrampoline finds the slot by routine address and
 * clears it, and it ignores a routine that is not in the table.
 */
#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

#include "pool/thunk_code.h"

namespace jdrank::thunk_code {

namespace {

// Each trampoline is a compiled routine that reads its binding from a slot of its own.
constexpr std::size_t kSlots = 64;

struct Slot {
    std::atomic<bool> taken{false};
    void* object = nullptr;  // the word the method's `self` refers to
    ThunkMethod method = nullptr;
};

std::array<Slot, kSlots> slots;

template <std::size_t I>
void* Enter(void* arg) {
    return slots[I].method(slots[I].object, arg);
}

template <std::size_t... I>
constexpr std::array<CallbackThunk::Routine, kSlots> MakeRoutines(std::index_sequence<I...>) {
    return {&Enter<I>...};
}

constexpr std::array<CallbackThunk::Routine, kSlots> routines =
    MakeRoutines(std::make_index_sequence<kSlots>());

}  // namespace

CallbackThunk::Routine BuildTrampoline(const void* object, ThunkMethod method) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        // exchange returns the old flag: true means another thunk holds the slot, so two
        // concurrent builds never get the same one.
        if (slots[i].taken.exchange(true))
            continue;
        slots[i].object = const_cast<void*>(object);
        slots[i].method = method;
        return routines[i];
    }
    return nullptr;
}

void ReleaseTrampoline(CallbackThunk::Routine routine) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (routines[i] == routine) {
            slots[i].method = nullptr;
            slots[i].object = nullptr;
            slots[i].taken.store(false);
            return;
        }
    }
}

int TrampolinesInUse() {
    int count = 0;
    for (const Slot& slot : slots)
        count += slot.taken.load() ? 1 : 0;
    return count;
}

}  // namespace jdrank::thunk_code
