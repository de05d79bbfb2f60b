#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/threading/executable_memory.h"
#include "pool/thunk_code.h"

namespace jdrank::thunk_code {

#if defined(__x86_64__)

namespace {

// The method takes a reference to the object word and the caller's first argument. The thunk
// moves that argument into the method's second argument register, points the first at the
// object word and jumps to the method. Nothing is pushed, so the stack (on Windows the caller's
// home area for four arguments too) is as the caller left it and the method returns straight
// to the caller.
//
// System V (first two arguments in RDI, RSI):
//   0  48 89 FE                mov  rsi, rdi
//   3  48 8D 3D 0E 00 00 00    lea  rdi, [rip + 14]      ; the object word at offset 24
// Windows x64 (first two arguments in RCX, RDX):
//   0  48 89 CA                mov  rdx, rcx
//   3  48 8D 0D 0E 00 00 00    lea  rcx, [rip + 14]      ; the object word at offset 24
// Both:
//  10  48 B8 <8 bytes>         mov  rax, method
//  20  FF E0                   jmp  rax
//  22  CC CC                   int3 padding
//  24  <8 bytes>               object address
constexpr std::size_t kMethodOffset = 12;
constexpr std::size_t kObjectOffset = 24;
#ifdef _WIN32
constexpr unsigned char kMoveArgument = 0xCA;
constexpr unsigned char kLoadObject = 0x0D;
#else
constexpr unsigned char kMoveArgument = 0xFE;
constexpr unsigned char kLoadObject = 0x3D;
#endif
// One line per instruction.
// clang-format off
constexpr std::array<unsigned char, 32> kTemplate = {
    0x48, 0x89, kMoveArgument,                        // mov  second argument, first argument
    0x48, 0x8D, kLoadObject, 0x0E, 0x00, 0x00, 0x00,  // lea  first argument, object word
    0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,               // mov  rax, method
    0xFF, 0xE0, 0xCC, 0xCC,                           // jmp  rax, padding
    0, 0, 0, 0, 0, 0, 0, 0};                          // the object word
// clang-format on

}  // namespace

CallbackThunk::Routine BuildMachineCode(const void* object, ThunkMethod method) {
    std::array<std::byte, kTemplate.size()> code;
    std::memcpy(code.data(), kTemplate.data(), kTemplate.size());
    const auto methodAddress = reinterpret_cast<std::uint64_t>(method);
    const auto objectAddress = reinterpret_cast<std::uint64_t>(object);
    std::memcpy(code.data() + kMethodOffset, &methodAddress, sizeof methodAddress);
    std::memcpy(code.data() + kObjectOffset, &objectAddress, sizeof objectAddress);
    return reinterpret_cast<CallbackThunk::Routine>(platform::MapExecutable(code));
}

void ReleaseMachineCode(CallbackThunk::Routine routine) {
    platform::UnmapExecutable(reinterpret_cast<void*>(routine), kTemplate.size());
}

#else

CallbackThunk::Routine BuildMachineCode(const void*, ThunkMethod) {
    return nullptr;
}
void ReleaseMachineCode(CallbackThunk::Routine) {}

#endif

}  // namespace jdrank::thunk_code
