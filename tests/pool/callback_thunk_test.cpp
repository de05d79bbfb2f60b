/*
 * Checks CallbackThunk, which turns an object and a method number into a plain routine taking and
 * returning void*. Build looks the number up in the object's kThunkMethods table from 1 on, and a
 * call through Address enters that method with the object and the argument. Release, or moving
 * from a thunk, gives the code back. ReservedCode adds mapped blocks to trampolines in use, so
 * each test can see code taken and returned. The x86-64 tests call through hand-written assembly
 * to check callee-saved registers and the stack pointer, and check that built code cannot be
 * written.
 */
#include "pool/callback_thunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/threading/executable_memory.h"
#include "pool/thunk_code.h"

namespace jdrank {
namespace {

// An object with a method table: entry 1 and 3 are methods, entry 2 is empty.
struct Target {
    // id scales the returned pointer, so calls bound to different targets give different results.
    int id = 0;
    // These three fields are filled by Enter on every call, so a test can see what the thunk
    // passed in.
    const void* seenObject = nullptr;
    void* seenArg = nullptr;
    int seenMethod = 0;

    // Returns arg offset by id*10+method. For example, id 5 with method 3 gives arg + 53, which
    // identifies both the object and the method from the result alone.
    static void* Enter(void* const& self, void* arg, int method) {
        auto* target = static_cast<Target*>(self);
        target->seenObject = self;
        target->seenArg = arg;
        target->seenMethod = method;
        return static_cast<char*>(arg) + target->id * 10 + method;
    }
    static void* First(void* const& self, void* arg) { return Enter(self, arg, 1); }
    static void* Third(void* const& self, void* arg) { return Enter(self, arg, 3); }
    // Method numbers index this table from 1: number 1 is First, 2 is the empty entry, and 3 is
    // Third.
    static constexpr ThunkMethod kThunkMethods[] = {&First, nullptr, &Third};
};

// Counts both kinds of code Build may take, so a change shows up whichever kind a thunk uses.
int ReservedCode() {
    return platform::MappedExecutableBlocks() + thunk_code::TrampolinesInUse();
}

// The address of this buffer is passed as the argument. Every returned offset stays inside its 64
// bytes; the largest is 53.
char buffer[64];

TEST(CallbackThunk, MethodNumbersWithoutAMethodGiveNoThunkAndReserveNothing) {
    Target target;
    const int before = ReservedCode();
    // Numbers 0 and -1 fall below the table, 2 hits its empty entry, and 4 and 1000 lie past its
    // three entries.
    for (const int number : {0, -1, 2, 4, 1000}) {
        SCOPED_TRACE(number);
        CallbackThunk thunk = CallbackThunk::Build(target, number);
        EXPECT_FALSE(thunk);
        EXPECT_EQ(thunk.Address(), nullptr);
        EXPECT_EQ(ReservedCode(), before);
    }
}

TEST(CallbackThunk, CallEntersTheBoundMethodWithTheObjectWordAndTheArgument) {
    Target first{.id = 1};
    Target second{.id = 2};
    struct Case {
        Target* target;
        int method;
    };
    // The results expected are buffer+11, +13 and +21, which shows that the thunk binds both the
    // object and the method.
    for (const Case& c : {Case{&first, 1}, Case{&first, 3}, Case{&second, 1}}) {
        SCOPED_TRACE(c.target->id * 10 + c.method);
        CallbackThunk thunk = CallbackThunk::Build(*c.target, c.method);
        ASSERT_TRUE(thunk);
        // Address gives a routine with one void* argument, called here like an ordinary function.
        void* result = thunk.Address()(buffer);
        EXPECT_EQ(result, buffer + c.target->id * 10 + c.method);
        EXPECT_EQ(c.target->seenObject, c.target);
        EXPECT_EQ(c.target->seenArg, buffer);
        EXPECT_EQ(c.target->seenMethod, c.method);
    }
}

TEST(CallbackThunk, ReleaseGivesTheCodeBackOnce) {
    Target target;
    const int before = ReservedCode();
    CallbackThunk thunk = CallbackThunk::Build(target, 1);
    EXPECT_EQ(ReservedCode(), before + 1);
    // Moving keeps the count at one more than before; only the moved-to thunk owns the code
    // afterwards.
    CallbackThunk moved = std::move(thunk);
    EXPECT_FALSE(thunk);  // NOLINT(bugprone-use-after-move): a moved-from thunk is empty
    EXPECT_TRUE(moved);
    thunk.Release();  // an empty thunk releases nothing
    EXPECT_EQ(ReservedCode(), before + 1);
    // Release empties the thunk and drops the count by exactly one, back to where it started.
    moved.Release();
    EXPECT_FALSE(moved);
    EXPECT_EQ(ReservedCode(), before);
}

// Entered on a new thread, releases its own thunk and returns: the return must not pass through
// the released code.
struct SelfReleasing {
    CallbackThunk thunk;
    // Run is method 1, the only entry in the table. After Release the thunk is empty, which the
    // test reads once the thread is joined.
    static void* Run(void* const& self, void* arg) {
        static_cast<SelfReleasing*>(self)->thunk.Release();
        return arg;
    }
    static constexpr ThunkMethod kThunkMethods[] = {&Run};
};

TEST(CallbackThunk, StartsAThreadWhoseMethodMayReleaseTheThunk) {
    SelfReleasing target;
    target.thunk = CallbackThunk::Build(target, 1);
    ASSERT_TRUE(target.thunk);
    // The thread starts directly at the thunk with buffer as its argument; join makes the Release
    // visible before the check.
    std::thread thread(target.thunk.Address(), buffer);
    thread.join();
    EXPECT_FALSE(target.thunk);
}

// BuildTrampoline hands out free trampolines until none is left and then returns null. Each one
// handed out is distinct, and a released one is the next one handed out.
TEST(CallbackThunk, TrampolinesBindUntilAllAreTakenAndComeBackOnRelease) {
    Target target{.id = 4};
    const int before = thunk_code::TrampolinesInUse();
    std::vector<CallbackThunk::Routine> routines;
    while (auto routine = thunk_code::BuildTrampoline(&target, &Target::Third))
        routines.push_back(routine);
    EXPECT_EQ(thunk_code::TrampolinesInUse(), static_cast<int>(routines.size()));
    EXPECT_GE(routines.size(), 8u);
    EXPECT_EQ(std::set(routines.begin(), routines.end()).size(), routines.size());
    // The last trampoline is bound to Third on a target with id 4, so it returns buffer + 43.
    EXPECT_EQ(routines.back()(buffer), buffer + 43);
    EXPECT_EQ(target.seenObject, &target);

    thunk_code::ReleaseTrampoline(routines.front());
    // The only free trampoline is the one just released, so it comes back, now bound to First.
    EXPECT_EQ(thunk_code::BuildTrampoline(&target, &Target::First), routines.front());
    for (auto routine : routines)
        thunk_code::ReleaseTrampoline(routine);
    EXPECT_EQ(thunk_code::TrampolinesInUse(), before);
}

#if defined(__x86_64__) && !defined(_WIN32)

// Calls `routine(arg)` with known values in every callee-saved register and reports, in
// after[0..5], RBX, RBP, R12 to R15 as the call left them and, in after[6..7], the stack pointer
// before and after the call.
extern "C" void* jdrank_call_with_marked_registers(CallbackThunk::Routine routine, void* arg,
                                                   std::uint64_t* after);
// System V arguments arrive as routine in RDI, arg in RSI and after in RDX. The routine moves to
// RAX so that RDI can carry arg. RDX is pushed so it survives the call. Seven pushes after the
// return address leave RSP 16-byte aligned at the call. The stack pointer is stored in after[6]
// before the call and in after[7] after it.
asm(R"(
    .text
    .p2align 4
    .globl jdrank_call_with_marked_registers
    .hidden jdrank_call_with_marked_registers
    .type jdrank_call_with_marked_registers, @function
jdrank_call_with_marked_registers:
    push %rbp
    push %rbx
    push %r12
    push %r13
    push %r14
    push %r15
    push %rdx
    mov %rsp, 48(%rdx)
    mov %rdi, %rax
    mov %rsi, %rdi
    movabs $0x1111111111111111, %rbx
    movabs $0x2222222222222222, %rbp
    movabs $0x3333333333333333, %r12
    movabs $0x4444444444444444, %r13
    movabs $0x5555555555555555, %r14
    movabs $0x6666666666666666, %r15
    call *%rax
    mov (%rsp), %rdx
    mov %rbx, 0(%rdx)
    mov %rbp, 8(%rdx)
    mov %r12, 16(%rdx)
    mov %r13, 24(%rdx)
    mov %r14, 32(%rdx)
    mov %r15, 40(%rdx)
    mov %rsp, 56(%rdx)
    pop %rdx
    pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rbx
    pop %rbp
    ret
    .size jdrank_call_with_marked_registers, .-jdrank_call_with_marked_registers
)");

TEST(CallbackThunk, CallLeavesCalleeSavedRegistersAndTheStackAsTheyWere) {
    Target target{.id = 5};
    CallbackThunk thunk = CallbackThunk::Build(target, 3);
    ASSERT_TRUE(thunk);
    std::uint64_t after[8] = {};
    // Target id 5 with method 3 returns buffer + 53. Equal after[6] and after[7] show that the
    // thunk left the stack pointer where it was.
    EXPECT_EQ(jdrank_call_with_marked_registers(thunk.Address(), buffer, after), buffer + 53);
    EXPECT_EQ(after[0], 0x1111111111111111u);
    EXPECT_EQ(after[1], 0x2222222222222222u);
    EXPECT_EQ(after[2], 0x3333333333333333u);
    EXPECT_EQ(after[3], 0x4444444444444444u);
    EXPECT_EQ(after[4], 0x5555555555555555u);
    EXPECT_EQ(after[5], 0x6666666666666666u);
    EXPECT_EQ(after[6], after[7]);
    EXPECT_EQ(target.seenArg, buffer);
}

TEST(CallbackThunkDeathTest, CodeIsNotWritableOnceBuilt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Target target;
    CallbackThunk thunk = CallbackThunk::Build(target, 1);
    ASSERT_TRUE(thunk);
    auto* code = reinterpret_cast<volatile unsigned char*>(thunk.Address());
    // The write happens only in the child process, which must fault; the parent's code is
    // untouched, as the next check reads.
    EXPECT_DEATH(code[0] = 0xC3, "");
    EXPECT_EQ(code[0], 0x48);  // still the thunk's first byte
}

#elif defined(__x86_64__) && defined(_WIN32)

// Windows x64: calls `routine(arg)` with known values in every callee-saved general register
// and the caller's home area for four arguments below the return address, and reports in
// after[0..7] RBX, RBP, RDI, RSI, R12 to R15 as the call left them and, in after[8..9], the
// stack pointer before and after the call.
extern "C" void* jdrank_call_with_marked_registers(CallbackThunk::Routine routine, void* arg,
                                                   std::uint64_t* after);
// Microsoft x64 arguments arrive as routine in RCX, arg in RDX and after in R8. RDI and RSI are
// callee-saved here, so they are marked too. Nine pushes plus the 32-byte home area keep RSP
// 16-byte aligned at the call, and the saved R8 sits just above that area at 32(%rsp). The stack
// pointer is stored in after[8] and after[9].
asm(R"(
    .text
    .p2align 4
    .globl jdrank_call_with_marked_registers
    .def jdrank_call_with_marked_registers; .scl 2; .type 32; .endef
jdrank_call_with_marked_registers:
    push %rbp
    push %rbx
    push %rdi
    push %rsi
    push %r12
    push %r13
    push %r14
    push %r15
    push %r8
    sub $32, %rsp
    mov %rsp, 64(%r8)
    mov %rcx, %rax
    mov %rdx, %rcx
    movabs $0x1111111111111111, %rbx
    movabs $0x2222222222222222, %rbp
    movabs $0x7777777777777777, %rdi
    movabs $0x8888888888888888, %rsi
    movabs $0x3333333333333333, %r12
    movabs $0x4444444444444444, %r13
    movabs $0x5555555555555555, %r14
    movabs $0x6666666666666666, %r15
    call *%rax
    mov 32(%rsp), %r8
    mov %rbx, 0(%r8)
    mov %rbp, 8(%r8)
    mov %rdi, 16(%r8)
    mov %rsi, 24(%r8)
    mov %r12, 32(%r8)
    mov %r13, 40(%r8)
    mov %r14, 48(%r8)
    mov %r15, 56(%r8)
    mov %rsp, 72(%r8)
    add $32, %rsp
    pop %r8
    pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rsi
    pop %rdi
    pop %rbx
    pop %rbp
    ret
)");

TEST(CallbackThunk, CallLeavesCalleeSavedRegistersAndTheStackAsTheyWere) {
    Target target{.id = 5};
    const int mappedBefore = platform::MappedExecutableBlocks();
    CallbackThunk thunk = CallbackThunk::Build(target, 3);
    ASSERT_TRUE(thunk);
    EXPECT_EQ(platform::MappedExecutableBlocks(), mappedBefore + 1);  // machine code is used
    std::uint64_t after[10] = {};
    EXPECT_EQ(jdrank_call_with_marked_registers(thunk.Address(), buffer, after), buffer + 53);
    const std::uint64_t expected[8] = {
        0x1111111111111111u, 0x2222222222222222u, 0x7777777777777777u, 0x8888888888888888u,
        0x3333333333333333u, 0x4444444444444444u, 0x5555555555555555u, 0x6666666666666666u};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after[i], expected[i]) << "register " << i;
    EXPECT_EQ(after[8], after[9]);
    EXPECT_EQ(target.seenArg, buffer);
    EXPECT_EQ(target.seenObject, &target);
}

TEST(CallbackThunk, CodeIsReadAndExecuteOnlyOnceBuilt) {
    Target target;
    CallbackThunk thunk = CallbackThunk::Build(target, 1);
    ASSERT_TRUE(thunk);
    MEMORY_BASIC_INFORMATION info{};
    // VirtualQuery reports the protection of the page holding the thunk. PAGE_EXECUTE_READ means
    // the page cannot be written once Build returns.
    ASSERT_NE(VirtualQuery(reinterpret_cast<const void*>(thunk.Address()), &info, sizeof info), 0u);
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
}

#endif

}  // namespace
}  // namespace jdrank
