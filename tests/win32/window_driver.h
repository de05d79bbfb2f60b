#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Drives windows as a user would, by window messages: finds them, reads their texts, clicks
// their buttons, answers their message boxes. Works across threads and processes.
namespace jdrank::test {

using namespace std::chrono_literals;

std::string TextOfWindow(HWND window);
std::string ClassOf(HWND window);

// The visible top-level windows of a process (0: this one), in the system's order.
std::vector<HWND> TopWindowsOf(DWORD processId);
// The first visible top-level window of the process with this class and title; nullptr when none
// came within `timeout`.
HWND WaitForTopWindow(DWORD processId, const std::string& className, const std::string& title,
                      std::chrono::milliseconds timeout = 30s);
// A child window (at any depth) with this class and, unless empty, this text.
HWND FindChild(HWND parent, const std::string& className, const std::string& text = {});
std::vector<HWND> ChildrenOf(HWND parent, const std::string& className);

// A message box's text.
std::string MessageBoxText(HWND box);
// Presses a dialog's button (IDOK, IDYES, …) from any thread.
void PressButton(HWND dialog, int id);
// Fills the file name box of a save or open dialog and presses its OK button.
void ChooseFile(HWND dialog, const std::filesystem::path& file);

// Waits (handling this thread's messages, so that a window of this thread stays responsive)
// until `done` holds; false when `timeout` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 60s);

// The rectangle of a child in its parent's client area.
RECT ChildRect(HWND child);

}  // namespace jdrank::test
