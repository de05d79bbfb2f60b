#pragma once

#include <filesystem>
#include <string>

namespace jdrank::platform {

// Creates `folder` (and its parents) when missing and makes it private to the user running this
// program: mode 0700, or on Windows an access list of its own (nothing inherited from the
// folders above) that lets only that user in, passed on to everything created inside. False
// when it cannot.
bool MakePrivateFolder(const std::filesystem::path& folder);

// What stands at a path that is to be a private folder.
enum class FolderState {
    Missing,    // nothing: it can be created
    Private,    // a folder only its owner, the user running this program, may enter
    Open,       // a folder others may enter or that another user owns
    NotAFolder  // a file or something else
};
// How `folder` stands, changing nothing. On Windows an existing folder counts as private (its
// access list is not read).
FolderState PrivateFolderState(const std::filesystem::path& folder);
// Permission bits of `folder` as an octal text ("1777"); empty on Windows or when unknown.
std::string FolderModeText(const std::filesystem::path& folder);

}  // namespace jdrank::platform
