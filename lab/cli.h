// The gravlet-lab command line: solve, why, stats, play, puzzle and grade.
#pragma once

#include <iosfwd>

namespace gravlet::lab {

// Runs one command and returns its exit status: 0 done, 1 no layout fits the
// observations (for grade, also more than one; for puzzle, none of the grade
// asked for came from the number), 2 bad arguments or input (one line on
// `err`).
int RunLab(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace gravlet::lab
