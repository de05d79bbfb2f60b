#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program asks of the system it runs on: its arguments, its folder, its console.
namespace jdrank::platform {

// The command-line arguments after the program name, as UTF-8 (on Windows read from the
// system's UTF-16 command line, whatever the local code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The folder the running program file is in; the current folder when the system does not say.
std::filesystem::path ProgramFolder();

// Lets UTF-8 text written to the console show as such (Windows consoles use the local code
// page otherwise) and lets the terminal's cursor escapes work.
void PrepareConsole();

// The machine's name on the network, as UTF-8; empty when the system does not say.
std::string HostName();

// True while a process with id `pid` runs on this machine (one of another user counts too).
bool ProcessRunning(long pid);

}  // namespace jdrank::platform
