#pragma once

#include <span>

namespace jdrank {

// A method that a thunk enters. `self` refers to a word holding the address of the object the
// thunk is bound to; `arg` is the first argument the thunk was called with; the result is the
// thunk's result.
using ThunkMethod = void* (*)(void* const& self, void* arg);

// A plain routine of one pointer argument, such as a thread start routine, that enters one
// method of one particular object.
//
// A class offers methods to thunks through its method table: a static array
// `static constexpr ThunkMethod kThunkMethods[]` whose entries are numbered from 1. Method
// number 0, a number past the end of the table and a null entry give no thunk.
//
// On x86-64 (System V and Windows x64) the thunk is a few bytes of machine code in a block of its
// own that load the method's two arguments and jump to it, so the method returns straight to the
// thunk's caller: the block is needed only to enter the method, and the method may release its own
// thunk. Elsewhere a fixed set of plain trampolines stands in, one per live thunk.
//
// A thunk must stay alive until every call made through it has entered its method.
class CallbackThunk {
  public:
    using Routine = void* (*)(void* arg);

    CallbackThunk() = default;
    ~CallbackThunk() { Release(); }
    CallbackThunk(CallbackThunk&& other) noexcept;
    CallbackThunk& operator=(CallbackThunk&& other) noexcept;
    CallbackThunk(const CallbackThunk&) = delete;
    CallbackThunk& operator=(const CallbackThunk&) = delete;

    // Binds entry `methodNumber` of `methods` to `object`; empty when there is no such method or
    // no memory for the code.
    static CallbackThunk Build(const void* object, std::span<const ThunkMethod> methods,
                               int methodNumber);
    template <class T>
    static CallbackThunk Build(T& object, int methodNumber) {
        return Build(&object, T::kThunkMethods, methodNumber);
    }

    // The routine to call; null for an empty thunk.
    Routine Address() const { return routine_; }
    explicit operator bool() const { return routine_ != nullptr; }
    // Gives the code back; the thunk is empty afterwards.
    void Release();

  private:
    Routine routine_ = nullptr;
    bool trampoline_ = false;
};

}  // namespace jdrank
