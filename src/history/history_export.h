#pragma once

#include <filesystem>
#include <optional>

#include "history/store.h"

namespace jdrank::history {

// Writes the recorded runs of `pair` (every run when none), oldest first, to `file` as CSV that
// spreadsheet programs open as UTF-8: a BOM, the history header, RFC 4180 fields, CR LF. The
// file is replaced through a temporary file, so a failed export leaves the old one.
Status ExportHistory(Store& store, const std::optional<WatchPair>& pair,
                     const std::filesystem::path& file);

}  // namespace jdrank::history
