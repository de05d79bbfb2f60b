#pragma once

// Checks of the fuzz targets: a broken property aborts the run, so libFuzzer records the input.
namespace jdrank::fuzz {

void Check(bool property, const char* what);

}  // namespace jdrank::fuzz
