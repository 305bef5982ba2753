#include "window/example_diagrams.h"

#include <array>

#include "core/texts.h"

namespace gravlet {
namespace {

using Lines = std::vector<PathLine>;

// A path runs along the middle of a row as two pixel rows (y, y + 1) and
// along the middle of a column as three pixel columns (x .. x + 2).
void Across(Lines& lines, PathColour colour, int x1, int x2, int y) {
  for (int dy = 0; dy < 2; ++dy) lines.push_back({colour, x1, y + dy, x2, y + dy});
}

void Down(Lines& lines, PathColour colour, int x, int y1, int y2) {
  for (int dx = 0; dx < 3; ++dx) lines.push_back({colour, x + dx, y1, x + dx, y2});
}

// The probe from position 30 weaving between the four Gravlets of Diversion,
// up to its last stroke down column 6.
void WeaveFromPosition30(Lines& lines, PathColour colour) {
  Across(lines, colour, 40, 129, 92);
  Down(lines, colour, 127, 92, 233);
  Across(lines, colour, 127, 199, 232);
  Down(lines, colour, 197, 92, 233);
  Across(lines, colour, 199, 267, 92);
}

ExampleDiagram DirectHit() {
  ExampleDiagram d{{27},
                   {{3, ImageHit}, {20, ImageHit}, {11, ImageHit}, {28, ImageHit}},
                   {},
                   &text::DirectHitExample};
  Across(d.lines, PathColour::Red, 40, 145, 162);
  Across(d.lines, PathColour::Red, 180, 321, 162);
  Down(d.lines, PathColour::Red, 161, 40, 145);
  Down(d.lines, PathColour::Red, 161, 180, 321);
  return d;
}

ExampleDiagram IndirectHit() {
  ExampleDiagram d{{10, 22}, {{20, ImageHit}}, {}, &text::IndirectHitExample};
  Down(d.lines, PathColour::Red, 162, 128, 321);
  Across(d.lines, PathColour::Red, 162, 250, 128);
  return d;
}

ExampleDiagram EdgeEffects() {
  return {{24, 32, 7},
          {{27, ImageHit},
           {28, ImageHit},
           {26, ImageReflection},
           {29, ImageReflection},
           {7, ImageHit},
           {8, ImageHit},
           {6, ImageReflection},
           {9, ImageReflection}},
          {},
          &text::EdgeEffectsExample};
}

ExampleDiagram Diversion() {
  ExampleDiagram d{
      {3, 7, 49, 53},
      {{30, ImageProbe(0)}, {13, ImageProbe(0)}, {23, ImageProbe(2)}, {24, ImageProbe(2)}},
      {},
      &text::DiversionExample};
  WeaveFromPosition30(d.lines, PathColour::Blue);
  Down(d.lines, PathColour::Blue, 267, 92, 233);
  Across(d.lines, PathColour::Blue, 267, 321, 232);
  Across(d.lines, PathColour::Blue, 40, 56, 302);
  Down(d.lines, PathColour::Blue, 54, 302, 320);
  return d;
}

ExampleDiagram Origin() {
  ExampleDiagram d{
      {3, 7, 49, 53, 55}, {{30, ImageReflection}, {17, ImageReflection}}, {}, &text::OriginExample};
  WeaveFromPosition30(d.lines, PathColour::Yellow);
  Down(d.lines, PathColour::Yellow, 267, 92, 249);
  Down(d.lines, PathColour::Yellow, 267, 286, 321);
  return d;
}

ExampleDiagram Miss() {
  ExampleDiagram d{
      {0, 28, 42, 58}, {{6, ImageProbe(4)}, {17, ImageProbe(4)}}, {}, &text::MissExample};
  Down(d.lines, PathColour::Blue, 266, 41, 320);
  return d;
}

ExampleDiagram Hidden() {
  ExampleDiagram d{{10, 18, 26, 42, 51, 58, 44},
                   {{10, ImageHit},
                    {29, ImageHit},
                    {25, ImageReflection},
                    {14, ImageProbe(6)},
                    {18, ImageProbe(6)}},
                   {},
                   &text::HiddenExample};
  Across(d.lines, PathColour::Red, 40, 110, 128);
  Across(d.lines, PathColour::Red, 145, 321, 128);
  Across(d.lines, PathColour::Yellow, 40, 110, 267);
  Across(d.lines, PathColour::Blue, 232, 321, 267);
  Down(d.lines, PathColour::Blue, 232, 267, 320);
  return d;
}

constexpr std::array kAllFixedExamples = {FixedExample::DirectHit,   FixedExample::IndirectHit,
                                          FixedExample::EdgeEffects, FixedExample::Diversion,
                                          FixedExample::Origin,      FixedExample::Miss,
                                          FixedExample::Hidden};

}  // namespace

const ExampleDiagram& Diagram(FixedExample example) {
  static const std::array<ExampleDiagram, kAllFixedExamples.size()> diagrams = {
      DirectHit(), IndirectHit(), EdgeEffects(), Diversion(), Origin(), Miss(), Hidden()};
  return diagrams[static_cast<size_t>(example)];
}

std::span<const FixedExample> AllFixedExamples() { return kAllFixedExamples; }

}  // namespace gravlet
