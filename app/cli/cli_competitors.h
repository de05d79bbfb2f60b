#pragma once

#include <iosfwd>

#include "cli_options.h"

namespace jdrank::cli {

// The header of --competitors' CSV.
inline constexpr const char* kCompetitorsHeader =
    "shop,shopId,bestRank,bestOrganicRank,page1,products,ads,change";

// --competitors: the shops on the pages of --keyword's latest complete run (of --shop's runs
// when given), as CSV on `out` (the wanted shop's name starts with "*") or with --json as one
// JSON object. Returns the exit status: 2 without --keyword, 1 when the file cannot be read.
int PrintCompetitors(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace jdrank::cli
