#pragma once

#include "pool/callback_thunk.h"

// The two ways of making a thunk's routine; CallbackThunk picks one.
namespace jdrank::thunk_code {

// Machine code entering `method` on `object`; null where there is no code for this processor
// or no memory.
CallbackThunk::Routine BuildMachineCode(const void* object, ThunkMethod method);
void ReleaseMachineCode(CallbackThunk::Routine routine);

// A free trampoline bound to `method` on `object`; null when every trampoline is taken.
CallbackThunk::Routine BuildTrampoline(const void* object, ThunkMethod method);
void ReleaseTrampoline(CallbackThunk::Routine routine);
// Trampolines bound and not yet released.
int TrampolinesInUse();

}  // namespace jdrank::thunk_code
