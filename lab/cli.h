// The gravlet-lab command line: solve, stats and play.
#pragma once

#include <iosfwd>

namespace gravlet::lab {

// Runs one command and returns its exit status: 0 done, 1 no layout fits the
// observations, 2 bad arguments or input (one line on `err`).
int RunLab(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace gravlet::lab
