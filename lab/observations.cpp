/*
 * Turns text into observations, one to a line, and an observation back into text. The parser cuts
 * off any # remark, splits the rest into words, checks them from left to right and then marks the
 * positions the line uses up. The first fault ends the parse: its reason, prefixed with the line
 * number, goes into the result's error.
 */
#include "lab/observations.h"

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>

namespace gravlet::lab {
namespace {

std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// A word from the input as an error line may show it: bytes that are not
// printable ASCII as \xHH, so that a file cannot steer the terminal, and a
// long word cut short, so that the line stays one line.
std::string Shown(const std::string& word) {
  constexpr std::size_t Longest = 40;
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < word.size() && i < Longest; ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    // The backslash is escaped too, as \x5c, so a \x in the message always stands for a byte of
    // the input.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      shown += {'\\', 'x', Hex[byte >> 4], Hex[byte & 15]};
    }
  }
  if (word.size() > Longest) shown += "...";
  return shown;
}

// Why `word` is not a launch position, or empty when it is one.
std::string ReadPosition(const std::string& word, const char* what, int& position) {
  long value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, status] = std::from_chars(word.data(), end, value);
  // An overlong number still has all its digits consumed, so it passes here and is reported as
  // outside the range; "12x" stops at the x and "+5" at once, so both are not numbers.
  if (stop != end || (status != std::errc() && status != std::errc::result_out_of_range)) {
    return std::string(what) + " \"" + Shown(word) + "\" is not a number";
  }
  if (status == std::errc::result_out_of_range || value < 0 || value >= PositionCount) {
    return std::string(what) + " " + Shown(word) + " is outside 0..31";
  }
  position = static_cast<int>(value);
  return {};
}

}  // namespace

ParseResult ParseObservations(std::istream& in) {
  ParseResult result;
  std::array<int, PositionCount> usedOn{};  // the line that used each position, 0 if none
  std::string text;
  // Blank and remark-only lines count as well, so the number matches the input.
  for (int line = 1; std::getline(in, text); ++line) {
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.empty()) continue;

    // Returns a copy of the result that still holds the observations read before the fault, so
    // error alone tells failure.
    auto fail = [&](const std::string& why) {
      result.error = "line " + std::to_string(line) + ": " + why;
      return result;
    };
    Observation seen{};
    if (std::string why = ReadPosition(tokens[0], "position", seen.position); !why.empty()) {
      return fail(why);
    }
    if (tokens.size() < 2) {
      return fail("position " + Shown(tokens[0]) + " has no outcome (hit, back or exit)");
    }
    const std::string outcome = Lower(tokens[1]);
    std::size_t used = 2;
    if (outcome == "hit") {
      seen.outcome = OutcomeHit;
    } else if (outcome == "back") {
      seen.outcome = OutcomeBack;
    } else if (outcome == "exit") {
      if (tokens.size() < 3) return fail("exit needs the position the probe left at");
      int exit = 0;
      if (std::string why = ReadPosition(tokens[2], "exit position", exit); !why.empty()) {
        return fail(why);
      }
      if (exit == seen.position) {
        return fail("a probe cannot exit at its own position " + Shown(tokens[2]) +
                    "; that is \"back\"");
      }
      // ReadPosition kept exit within 0..31, so it cannot collide with the codes for hit and back.
      seen.outcome = static_cast<Outcome>(exit);
      used = 3;
    } else {
      return fail("unknown word \"" + Shown(tokens[1]) + "\" (expected hit, back or exit)");
    }
    if (tokens.size() > used) {
      return fail("unexpected \"" + Shown(tokens[used]) + "\" after the observation");
    }

    // An exit uses up both its ends: after "3 exit 17", a later line may neither launch nor exit
    // at 3 or 17. Hit and back use only the launch position, and -1 fills the second place.
    for (int p : {seen.position, IsExit(seen.outcome) ? int{seen.outcome} : -1}) {
      if (p < 0) continue;
      if (usedOn[p] != 0) {
        return fail("position " + std::to_string(p) + " was already used on line " +
                    std::to_string(usedOn[p]));
      }
      usedOn[p] = line;
    }
    result.observations.push_back(seen);
  }
  return result;
}

// Writes the form ParseObservations reads, so the text can be parsed again.
std::string Describe(const Observation& observation) {
  const std::string position = std::to_string(observation.position);
  if (observation.outcome == OutcomeHit) return position + " hit";
  if (observation.outcome == OutcomeBack) return position + " back";
  return position + " exit " + std::to_string(observation.outcome);
}

}  // namespace gravlet::lab
