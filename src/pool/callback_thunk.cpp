/*
 * Turns a method table entry into a callable routine and owns that routine. Build maps
 * methodNumber 1 to methods[0], tries machine code first and falls back to a trampoline, and
 * records in trampoline_ which one it got so that Release returns the routine through the matching
 * call. Moves hand the routine over and leave the source empty, so each routine is released once.
 */
#include "pool/callback_thunk.h"

#include <utility>

#include "pool/thunk_code.h"

namespace jdrank {

CallbackThunk::CallbackThunk(CallbackThunk&& other) noexcept
    : routine_(std::exchange(other.routine_, nullptr)), trampoline_(other.trampoline_) {}

CallbackThunk& CallbackThunk::operator=(CallbackThunk&& other) noexcept {
    if (this != &other) {
        // The routine this thunk held is given back before it takes over the other's, so it is not
        // lost.
        Release();
        routine_ = std::exchange(other.routine_, nullptr);
        trampoline_ = other.trampoline_;
    }
    return *this;
}

CallbackThunk CallbackThunk::Build(const void* object, std::span<const ThunkMethod> methods,
                                   int methodNumber) {
    CallbackThunk thunk;
    if (methodNumber < 1 || static_cast<std::size_t>(methodNumber) > methods.size())
        return thunk;
    const ThunkMethod method = methods[methodNumber - 1];
    if (method == nullptr)
        return thunk;
    thunk.routine_ = thunk_code::BuildMachineCode(object, method);
    if (thunk.routine_ == nullptr) {
        thunk.routine_ = thunk_code::BuildTrampoline(object, method);
        thunk.trampoline_ = true;
    }
    return thunk;
}

void CallbackThunk::Release() {
    if (routine_ == nullptr)
        return;
    if (trampoline_)
        thunk_code::ReleaseTrampoline(routine_);
    else
        thunk_code::ReleaseMachineCode(routine_);
    routine_ = nullptr;
}

}  // namespace jdrank
