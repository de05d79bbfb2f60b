#pragma once

#include <QUrl>
#include <filesystem>
#include <string>

namespace jdrank::gui {

// Opens an http, https or file address in the user's default program for it, without waiting;
// false, with nothing opened, for any other or malformed address.
bool OpenUrl(const std::string& address);

// The project's help: the README.md found in the program's folder or one of the four folders
// above it, as a file address; empty when there is none.
QUrl HelpUrl();

}  // namespace jdrank::gui
