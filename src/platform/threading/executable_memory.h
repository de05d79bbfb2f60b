#pragma once

#include <cstddef>
#include <span>

namespace jdrank::platform {

// Maps a new block holding a copy of `code`. The block is filled while writable and then
// switched to read+execute; it is never writable and executable at once. Null on failure or
// for empty code.
void* MapExecutable(std::span<const std::byte> code);

// Releases a block made by MapExecutable from `size` bytes of code. Null does nothing.
void UnmapExecutable(void* block, std::size_t size);

// Blocks mapped by MapExecutable and not yet released.
int MappedExecutableBlocks();

}  // namespace jdrank::platform
