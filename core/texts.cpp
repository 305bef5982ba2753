/*
 * Builds the texts a game and its examples show, each returned as a new string. Paragraphs joins
 * the pieces of the longer ones with ParaBreak, and StrNum formats the numbers. The report
 * functions take plain counts and read no board, so callers must pass counts that are already
 * checked.
 */
#include "core/texts.h"

#include "core/board.h"

namespace gravlet {

// A number that is not negative gets a blank where the minus sign would stand: 3 gives " 3", -3
// gives "-3". Callers therefore write no space of their own before it, as in "placed" + StrNum(2).
std::string StrNum(long number) {
  // Inserted rather than concatenated: GCC 12 at -O3 warns wrongly about
  // overlapping copies in `" " + std::to_string(...)`.
  std::string text = std::to_string(number);
  if (number >= 0) text.insert(0, 1, ' ');
  return text;
}

std::string Paragraphs(std::initializer_list<std::string_view> paragraphs) {
  std::string joined;
  for (std::string_view paragraph : paragraphs) {
    // The break goes only between paragraphs, so one paragraph alone comes back unchanged.
    if (!joined.empty()) joined += ParaBreak;
    joined += paragraph;
  }
  return joined;
}

namespace text {

std::string NewQuadrantReport() {
  return Paragraphs({"No gravitational data available for this quadrant.",
                     "All probes ready for immediate launch.", "May the Force be with you."});
}

std::string HitReport() {
  return Paragraphs({"Signal lost.....", "Your last probe seems to have fallen into a Gravlet."});
}

// Serves both ways Trace reports a reflection: turned back at the edge, or stopped between two
// Gravlets further in.
std::string ReflectionReport() {
  return Paragraphs({"Signal Feedback.....",
                     "Radical gravitational effects have caused your last probe to exit the "
                     "quadrant at it's point of origin."});
}

std::string ExitElsewhereReport() {
  return Paragraphs({"Deviation in flight plan.....",
                     "One or more unknown mass quantities have caused your last probe to exit "
                     "the quadrant at a different location."});
}

// Expects a count that differs from numGravlets, as FinishGame ensures; equal numbers would still
// get one of the complaints.
std::string WrongCountMessage(int markCount, int numGravlets) {
  std::string first;
  if (markCount == 0) {
    first = "You haven't placed any Sector Markers.";
  } else if (markCount == 1) {
    first = "You have only placed 1 Sector Marker.";
  } else if (markCount < 4 || (markCount == 4 && numGravlets == 5)) {
    // Relies on games of 3 to 5 Gravlets: 2 or 3 markers that don't match must be too few, and 4
    // are too few only when 5 are hidden. Any other count from 4 up is too many.
    first = "You have only placed" + StrNum(markCount) + " Sector Markers.";
  } else {
    first = "You have placed too many Sector Markers.";
  }
  return first + "\r" + "Click on the Grid Squares to toggle Markers On or Off." + "\r" +
         "Mark the " + StrNum(numGravlets) + " Sectors indicating where you think" + "\r" + "the" +
         StrNum(numGravlets) + " Gravlets are located, then select 'DONE'.";
}

// Multiplies before dividing, so the fractions survive until the end: 2 of 3 gives 66, not 0.
// numGravlets must not be 0.
std::string FinalMissionReport(int correctMarkers, int numGravlets, int probesUsed) {
  const int missionPercent = correctMarkers * 100 / numGravlets;
  // Measured against the 32 launch positions. LaunchProbe charges two for a probe that exits
  // elsewhere, so 5 such probes count as 10 and show 31%.
  const int probePercent = probesUsed * 100 / PositionCount;
  std::string_view status = "Total Mission Failure!";
  if (missionPercent == 100) {
    status = "Mission Accomplished!";
  } else if (missionPercent >= 65 && missionPercent <= 99) {
    // One miss lands here in every game size: 66, 75 or 80 percent. Two misses give at most 60 and
    // keep the failure text.
    status = "Mission Unsuccessful.";
  }
  return "Mission Status:" + StrNum(missionPercent) + "% " + std::string(ParaBreak) +
         std::string(status) + std::string(ParaBreak) + StrNum(probePercent) +
         "% of your probes were launched.";
}

std::string DirectHitExample() {
  return Paragraphs({"These are direct hits.",
                     "Your probes are captured by the Gravlet directly on their path."});
}

// Trace turns a probe away from a Gravlet diagonally ahead, so the left one sends it into the
// right one.
std::string IndirectHitExample() {
  return Paragraphs({"This is an indirect hit.",
                     "Your probe is captured by the Gravlet on the right.",
                     "See how your probe's path is diverted by the Gravlet on the left."});
}

// Matches the order of tests in Trace: a Gravlet in the entry cell captures the probe before those
// beside it are looked at.
std::string EdgeEffectsExample() {
  return Paragraphs(
      {"These are special edge effects.",
       "Your probes are captured by the Gravlets directly on their path.(Red)",
       "The probes on the sides of the Gravlets return to their point of origin.(Yellow)"});
}

std::string DiversionExample() {
  return Paragraphs(
      {"These probes are diverted by gravitational effects before exiting the "
       "quadrant.",
       "The entry and exit points get matching blue markers."});
}

std::string OriginExample() {
  return Paragraphs({"These probes turn 180 degrees and return to their point of origin.",
                     "Notice the indirect path of the probe on the left."});
}

std::string MissExample() {
  return "This probe does not encounter any Gravlets so there are no gravitational effects "
         "to change it's path.";
}

std::string HiddenExample() {
  return Paragraphs({"In the upper group, the center Gravlet has the strongest attraction.",
                     "In the lower group, the center Gravlet is hidden from your probes."});
}

std::string SampleRunExample() {
  return Paragraphs({"This random sample run shows the hidden locations and probe results.",
                     "You can repeat this and study the different gravitational effects to "
                     "learn how to analyze your probe findings."});
}

// Each number brings its own blank, so 1, 2, 3 ends in "1 . 2 . 3".
std::string VersionCaption(int major, int minor, int revision) {
  return "Version " + StrNum(major) + " ." + StrNum(minor) + " ." + StrNum(revision);
}

}  // namespace text
}  // namespace gravlet
