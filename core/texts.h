// Every text the player sees, in one place and word for word as shown, its
// spelling slips too (such as "it's point of origin"): tests hold them exact.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace gravlet {

// Between the paragraphs of every report text.
inline constexpr std::string_view ParaBreak = "\r\n\r\n";

// A number inside a message: one space before a number that is not negative,
// a minus sign before one that is.
std::string StrNum(long number);

// Joins paragraphs with ParaBreak.
std::string Paragraphs(std::initializer_list<std::string_view> paragraphs);

namespace text {

inline constexpr std::string_view ProgramTitle = "Gravlet";

// Score panel and report panel titles.
inline constexpr std::string_view CurrentScore = "Current Score";
inline constexpr std::string_view FinalScore = "Final Score";
inline constexpr std::string_view NewQuadrant = "New Quadrant:";
inline constexpr std::string_view CurrentAnalysis = "Current Analysis:";
inline constexpr std::string_view FinalReport = "Final Report:";
inline constexpr std::string_view ExampleTitle = "Example:";

// Fixed captions of the main window.
inline constexpr std::string_view ProbesUsedCaption = "Probes Used";
inline constexpr std::string_view DoneCaption = "Click Here When Finished";
inline constexpr std::string_view NumberOfGravletsCaption = "Number of Gravlets";
inline constexpr std::string_view LaunchingProbe = "Launching Probe.....";

std::string NewQuadrantReport();
std::string HitReport();
std::string ReflectionReport();
std::string ExitElsewhereReport();

// The message box text when DONE finds the wrong number of markers; lines are
// separated by a lone carriage return.
std::string WrongCountMessage(int markCount, int numGravlets);

// The three paragraphs of the mission report.
std::string FinalMissionReport(int correctMarkers, int numGravlets, int probesUsed);

// The example screens' explanations.
std::string DirectHitExample();
std::string IndirectHitExample();
std::string EdgeEffectsExample();
std::string DiversionExample();
std::string OriginExample();
std::string MissExample();
std::string HiddenExample();
std::string SampleRunExample();

// The About window; the version itself is in core/version.h.
std::string VersionCaption(int major, int minor, int revision);
inline constexpr std::string_view ReleaseDate = "9 / 16 / 1996";
inline constexpr std::string_view AuthorPrefix = "By : ";
inline constexpr std::string_view AuthorName = "The Gravlet Team";
inline constexpr std::string_view ToolsCaption = "Built with C++ and Qt 6";
inline constexpr std::string_view CommentsCaption = "Comments:";
inline constexpr std::string_view AboutComments[] = {
    "   Gravlet.EXE",
    "Launch probes into the uncharted depths of outer space to look for hidden gravlets.",
    "Your Mission:",
    "Chart these invisible chasms of certain death so future space travelers will be able "
    "to colonize new worlds and expand the limits of known space.",
    "Score high enough, and you might even earn a free trip to the galactic core!",
};

// The rules window.
inline constexpr std::string_view RulesTitle = "Gravlet Rules";

}  // namespace text
}  // namespace gravlet
