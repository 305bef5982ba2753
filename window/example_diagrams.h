// The seven fixed example screens as data: which Gravlets they show, the
// markers their probes earn and the path lines drawn beneath the pictures.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"

namespace gravlet {

enum class PathColour { Red, Yellow, Blue };  // captured, sent back, left elsewhere

struct PathLine {
  PathColour colour;
  int x1, y1, x2, y2;
};

struct ExampleDiagram {
  std::vector<int> gravlets;                   // sectors shown with ImageGravlet
  std::vector<std::pair<int, Image>> markers;  // launch position, picture
  std::vector<PathLine> lines;                 // in drawing order
  std::string (*text)();                       // the report panel's explanation
};

enum class FixedExample { DirectHit, IndirectHit, EdgeEffects, Diversion, Origin, Miss, Hidden };

const ExampleDiagram& Diagram(FixedExample example);
std::span<const FixedExample> AllFixedExamples();

}  // namespace gravlet
