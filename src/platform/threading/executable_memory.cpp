/*
 * Places machine code in fresh anonymous pages with mmap, copies it in while they are writable,
 * then switches them to read and execute. An atomic counter tracks the blocks still mapped.
 */
#include "platform/threading/executable_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>

namespace jdrank::platform {

namespace {
std::atomic<int> mappedBlocks{0};
}

void* MapExecutable(std::span<const std::byte> code) {
    if (code.empty())
        return nullptr;
    void* block =
        mmap(nullptr, code.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    std::memcpy(block, code.data(), code.size());
    // On failure the mapping is removed and the counter is not raised.
    if (mprotect(block, code.size(), PROT_READ | PROT_EXEC) != 0) {
        munmap(block, code.size());
        return nullptr;
    }
    // A processor that does not keep instruction and data caches coherent needs this.
    __builtin___clear_cache(static_cast<char*>(block), static_cast<char*>(block) + code.size());
    ++mappedBlocks;
    return block;
}

void UnmapExecutable(void* block, std::size_t size) {
    if (block == nullptr)
        return;
    // munmap needs the same size that was mapped, so callers must pass the code size given to
    // MapExecutable.
    munmap(block, size);
    --mappedBlocks;
}

int MappedExecutableBlocks() {
    return mappedBlocks.load();
}

}  // namespace jdrank::platform
