/*
 * Allocates a read-write block with VirtualAlloc, copies the code, switches the block to
 * execute-read and flushes the instruction cache. It keeps the same live-block count as the other
 * platforms.
 */
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/threading/executable_memory.h"

namespace jdrank::platform {

namespace {
std::atomic<int> mappedBlocks{0};
}

void* MapExecutable(std::span<const std::byte> code) {
    if (code.empty())
        return nullptr;
    void* block = VirtualAlloc(nullptr, code.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, code.data(), code.size());
    DWORD previous = 0;
    if (!VirtualProtect(block, code.size(), PAGE_EXECUTE_READ, &previous)) {
        VirtualFree(block, 0, MEM_RELEASE);
        return nullptr;
    }
    FlushInstructionCache(GetCurrentProcess(), block, code.size());
    ++mappedBlocks;
    return block;
}

// The size is not needed here, because MEM_RELEASE with size 0 frees the whole region VirtualAlloc
// reserved.
void UnmapExecutable(void* block, std::size_t) {
    if (block == nullptr)
        return;
    VirtualFree(block, 0, MEM_RELEASE);
    --mappedBlocks;
}

int MappedExecutableBlocks() {
    return mappedBlocks.load();
}

}  // namespace jdrank::platform
