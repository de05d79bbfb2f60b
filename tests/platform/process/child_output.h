#pragma once

#include <string>

#include "platform/process/child_process.h"

namespace jdrank::platform {

// Reads from the child's output pipe until `size` bytes or the end of the pipe.
inline std::string ReadBytes(ChildProcess& child, std::size_t size) {
    std::string text;
    char buffer[256];
    while (text.size() < size) {
        const long got = child.Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Reads one line from the child's output pipe, its line feed included (none at the pipe's end).
inline std::string ReadLine(ChildProcess& child) {
    std::string line;
    while (!line.ends_with('\n')) {
        const std::string more = ReadBytes(child, 1);
        if (more.empty())
            break;
        line += more;
    }
    return line;
}

}  // namespace jdrank::platform
