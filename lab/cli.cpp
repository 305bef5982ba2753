#include "lab/cli.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <iterator>
#include <sstream>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include "lab/names.h"
#include "core/random_source.h"
#include "lab/observations.h"
#include "lab/proof.h"
#include "lab/puzzle.h"
#include "lab/report.h"
#include "lab/score.h"

namespace gravlet::lab {
namespace {

constexpr int Done = 0, NothingFits = 1, BadInput = 2;
constexpr const char* Program = "gravlet-lab";
constexpr const char* NoLayoutFits = "no layout fits these observations";
const std::string GravletsHelp =
    "Number of Gravlets, " + std::to_string(MinGravlets) + " to " + std::to_string(MaxGravlets);

struct Options {
  int gravlets = 5;
  std::string file;
  bool json = false;
  int games = 0;
  std::uint64_t seed = 0;
  std::string strategy = "greedy";
  std::string compare;  // "first,second": both strategies over the same games
  int sector = 0;
  // puzzle and grade
  std::string grade;
  std::string number;
  std::string daily;
  bool steps = false;
};

Strategy StrategyNamed(const std::string& name) {
  if (name == "random") return Strategy::Random;
  if (name == "score") return Strategy::Score;
  return Strategy::Greedy;
}

// What marking now and each probe are worth in points, for solve.
PointsReport PointsOf(int gravlets, const std::vector<Observation>& observations) {
  Deduction deduction(gravlets);
  for (const Observation& seen : observations) deduction.Observe(seen);
  return {MarkNowOf(deduction), ScoreProbes(deduction), SearchAhead(deduction)};
}

// Reads the observations from the file named, or `in`; false after saying
// what is wrong.
bool ReadObservations(const Options& options, std::istream& in, std::ostream& err,
                      std::vector<Observation>& observations) {
  std::ifstream file;
  std::istream* source = &in;
  if (!options.file.empty() && options.file != "-") {
    file.open(options.file);
    if (!file) {
      err << Program << ": cannot read " << options.file << '\n';
      return false;
    }
    source = &file;
  }
  ParseResult parsed = ParseObservations(*source);
  if (!parsed.ok()) {
    err << Program << ": " << parsed.error << '\n';
    return false;
  }
  observations = std::move(parsed.observations);
  return true;
}

// How many of the probes a smallest proof takes, and whether another set as
// small would do: "It takes 2 of the 9 probes together to prove it, and no
// other 2 do".
std::string ProofSentence(std::size_t needed, std::size_t probes, bool only) {
  const std::string n = std::to_string(needed);
  if (needed == 1) {
    if (probes == 1) return "The one probe proves it";
    return only ? "One probe proves it on its own, and no other does"
                : "One probe proves it on its own (others do too)";
  }
  if (needed == probes) return "It takes all " + n + " probes together to prove it";
  return "It takes " + n + " of the " + std::to_string(probes) + " probes together to prove it" +
         (only ? ", and no other " + n + " do" : " (other sets of " + n + " do too)");
}

int Why(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<Observation> observations;
  if (!ReadObservations(options, in, err, observations)) return BadInput;
  const Proof proof = *Prove(options.gravlets, observations, options.sector);
  const std::string sector = "sector " + std::to_string(options.sector);
  switch (proof.certainty) {
    case Certainty::NoLayout: out << NoLayoutFits << '\n'; return NothingFits;
    case Certainty::Uncertain:
      out << sector
          << " is not certain: it holds a Gravlet in some layouts that fit and not in "
             "others\n";
      return Done;
    case Certainty::Occupied: out << sector << " holds a Gravlet in every layout that fits"; break;
    case Certainty::Empty: out << sector << " is empty in every layout that fits"; break;
  }
  out << ". " << ProofSentence(proof.probes.size(), observations.size(), proof.only) << ":\n";
  for (int i : proof.probes) out << Describe(observations[i]) << '\n';
  return Done;
}

int Solve(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<Observation> observations;
  if (!ReadObservations(options, in, err, observations)) return BadInput;
  const Analysis analysis = Analyze(options.gravlets, observations);
  if (analysis.layouts == 0) {
    if (options.json) {
      out << "{\"gravlets\": " << options.gravlets << ", \"observations\": " << observations.size()
          << ", \"layouts\": 0, \"message\": \"" << NoLayoutFits << "\"}\n";
    } else {
      out << NoLayoutFits << '\n';
    }
    return NothingFits;
  }
  const PointsReport points = PointsOf(options.gravlets, observations);
  if (options.json) {
    PrintAnalysisJson(out, analysis, observations.size(), points);
  } else {
    PrintAnalysis(out, analysis, observations.size(), points);
  }
  return Done;
}

// Puzzles: `puzzle` makes one, `grade` reads any set of readings back.

// "Top C exit Right 5", "Left 3 captured", "Top C sent back".
std::string ReadingWords(const Observation& reading) {
  std::string words = PositionName(reading.position);
  if (reading.outcome == OutcomeHit) return words + " captured";
  if (reading.outcome == OutcomeBack) return words + " sent back";
  return words + " exit " + PositionName(reading.outcome);
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::vector<std::string> SectorNames(Layout sectors) {
  std::vector<std::string> names;
  for (; sectors != 0; sectors &= sectors - 1)
    names.push_back(SectorName(__builtin_ctzll(sectors)));
  return names;
}

// "Gravlet at D6; C5 and C6 empty: Top C exit Right 5 and Left 3 captured".
// The step that finds the last Gravlet empties every sector left.
std::string StepLine(const SolvingStep& step, const std::vector<Observation>& readings, bool last) {
  std::string line;
  if (step.gravlets != 0) {
    line += (__builtin_popcountll(step.gravlets) == 1 ? "Gravlet at " : "Gravlets at ") +
            Listed(SectorNames(step.gravlets));
  }
  if (step.empty != 0) {
    if (!line.empty()) line += "; ";
    line += last && step.gravlets != 0 ? "every other sector empty"
                                       : Listed(SectorNames(step.empty)) + " empty";
  }
  std::vector<std::string> read;
  for (int i : step.readings) read.push_back(ReadingWords(readings[i]));
  return line + ": " + (read.empty() ? "nothing else can be there" : Listed(read));
}

std::string GradeLine(const Grading& grading) {
  const std::string most = std::to_string(grading.largest);
  return std::string(GradeName(grading.grade)) + ": " +
         (grading.largest == 1 ? "every step needs one reading alone"
                               : "the hardest step needs " + most + " readings together") +
         " (" + std::to_string(grading.steps.size()) +
         (grading.steps.size() == 1 ? " step)" : " steps)");
}

void PrintSteps(std::ostream& out, const Grading& grading,
                const std::vector<Observation>& readings) {
  for (std::size_t i = 0; i < grading.steps.size(); ++i)
    out << i + 1 << ". " << StepLine(grading.steps[i], readings, i + 1 == grading.steps.size())
        << '\n';
  out << "The Gravlets: " << Listed(SectorNames(grading.solution)) << '\n';
}

int GradeCommand(const Options& options, bool gravletsGiven, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  std::ifstream file;
  std::istream* source = &in;
  if (!options.file.empty() && options.file != "-") {
    file.open(options.file);
    if (!file) {
      err << Program << ": cannot read " << options.file << '\n';
      return BadInput;
    }
    source = &file;
  }
  const std::string text(std::istreambuf_iterator<char>(*source), {});
  std::istringstream lines(text);
  ParseResult parsed = ParseObservations(lines);
  if (!parsed.ok()) {
    err << Program << ": " << parsed.error << '\n';
    return BadInput;
  }
  // The count comes from the option or from a puzzle's header.
  int gravlets = options.gravlets;
  const std::optional<PuzzleNumber> header = PuzzleNumberInHeader(text);
  if (header && gravletsGiven && header->gravlets != gravlets) {
    err << Program << ": the header names puzzle " << PuzzleNumberText(*header) << " of "
        << header->gravlets << " Gravlets, not " << gravlets << '\n';
    return BadInput;
  }
  if (header) gravlets = header->gravlets;
  if (!header && !gravletsGiven) {
    err << Program << ": how many Gravlets? Give --gravlets N (a puzzle's header names it)\n";
    return BadInput;
  }
  const std::vector<Observation>& readings = parsed.observations;
  const Grading grading = GradeReadings(gravlets, readings);
  if (grading.layouts == 0) {
    out << "no layout fits these readings\n";
    return NothingFits;
  }
  if (grading.layouts > 1) {
    out << grading.layouts << " layouts fit these readings; a puzzle has exactly one\n";
    return NothingFits;
  }
  out << GradeLine(grading) << '\n';
  if (!grading.spare.empty()) {
    std::vector<std::string> spare;
    for (int i : grading.spare) spare.push_back(Describe(readings[i]));
    out << "Not a puzzle as it stands: one layout still fits without "
        << (spare.size() == 1 ? "this reading: " : "any one of these readings: ") << Listed(spare)
        << '\n';
  }
  if (options.steps) PrintSteps(out, grading, readings);
  return Done;
}

int PuzzleCommand(const Options& options, bool gravletsGiven, bool seedGiven, std::ostream& out,
                  std::ostream& err) {
  std::optional<PuzzleNumber> id;
  std::string day;
  if (!options.number.empty()) {
    id = ParsePuzzleNumber(options.number);
    if (!id) {
      err << Program << ": \"" << options.number
          << "\" is not a puzzle number (like P5-2-12345: Gravlets, grade 1 to 4, number)\n";
      return BadInput;
    }
    if (gravletsGiven && id->gravlets != options.gravlets) {
      err << Program << ": puzzle " << PuzzleNumberText(*id) << " has " << id->gravlets
          << " Gravlets, not " << options.gravlets << '\n';
      return BadInput;
    }
  } else if (!options.daily.empty()) {
    id = DailyPuzzleNumber(options.daily, options.gravlets);
    if (!id) {
      err << Program << ": \"" << options.daily << "\" is not a date (YYYY-MM-DD)\n";
      return BadInput;
    }
    day = " of the day " + options.daily + ",";
  } else if (!gravletsGiven) {
    err << Program << ": how many Gravlets? Give --gravlets N\n";
    return BadInput;
  }
  std::optional<Puzzle> puzzle;
  if (id) {
    puzzle = MakePuzzle(*id);
  } else {
    std::uint64_t number = options.seed;
    if (!seedGiven) {
      // Five digits, to be read out; the header names it, so it can be made again.
      number =
          static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
          100000;
    }
    const std::optional<int> grade =
        options.grade.empty() ? std::nullopt : GradeNamed(options.grade);
    puzzle = MakePuzzle(options.gravlets, grade, static_cast<std::uint32_t>(number));
    id = PuzzleNumber{options.gravlets, grade.value_or(0), static_cast<std::uint32_t>(number)};
  }
  if (!puzzle) {
    out << "no " << (id->grade ? GradeName(id->grade) : "") << (id->grade ? " " : "")
        << "puzzle of " << id->gravlets << " Gravlets came from number " << id->number
        << "; try another\n";
    return NothingFits;
  }
  out << "# puzzle" << day << " " << PuzzleNumberText(puzzle->id) << ": " << puzzle->id.gravlets
      << " Gravlets, " << GradeName(puzzle->id.grade) << '\n';
  for (const Observation& reading : puzzle->readings) out << Describe(reading) << '\n';
  return Done;
}

}  // namespace

int RunLab(int argc, const char* const* argv, std::istream& in, std::ostream& out,
           std::ostream& err) {
  Options options;
  CLI::App app{"Exact deduction for Gravlet: what the probes so far say, and the game's numbers.",
               Program};
  app.require_subcommand(1);

  CLI::App* solve = app.add_subcommand(
      "solve",
      "Every layout that fits the observations (FILE or standard input, one a line: "
      "'3 hit', '26 back', '30 exit 13'), the sector shares and the next probes.");
  solve->add_option("-n,--gravlets", options.gravlets, GravletsHelp)
      ->required()
      ->check(CLI::Range(MinGravlets, MaxGravlets));
  solve->add_option("file", options.file, "Observations; standard input when left out or '-'");
  solve->add_flag("--json", options.json, "One JSON object; shares as fractions 0..1");

  CLI::App* why = app.add_subcommand(
      "why",
      "Whether a sector is certain to hold a Gravlet, or to be empty, after the observations "
      "(as for solve), and a smallest set of them that proves it.");
  why->add_option("-n,--gravlets", options.gravlets, GravletsHelp)
      ->required()
      ->check(CLI::Range(MinGravlets, MaxGravlets));
  why->add_option("-s,--sector", options.sector,
                  "The sector, 0 to 63, row by row from the top left")
      ->required()
      ->check(CLI::Range(0, SectorCount - 1));
  why->add_option("file", options.file, "Observations; standard input when left out or '-'");

  CLI::App* stats = app.add_subcommand(
      "stats", "How well 32 probes on a fresh board tell all C(64, N) layouts apart.");
  stats->add_option("-n,--gravlets", options.gravlets, GravletsHelp)
      ->required()
      ->check(CLI::Range(MinGravlets, MaxGravlets));
  stats->add_flag("--json", options.json, "One JSON object");

  CLI::App* play = app.add_subcommand(
      "play", "Whole games through the game itself, with the engine choosing the probes.");
  play->add_option("-k,--games", options.games, "Number of games")
      ->required()
      ->check(CLI::PositiveNumber);
  CLI::Option* seed = play->add_option(
      "-s,--seed", options.seed, "Seed of the random source; the same seed plays the same games");
  play->add_option("--strategy", options.strategy,
                   "greedy (most informative probe), random, or score (probe while it is worth "
                   "more points than marking now)")
      ->check(CLI::IsMember({"greedy", "random", "score"}));
  play->add_option("--compare", options.compare,
                   "Two strategies, as 'greedy,score': both play the same games, and the mean "
                   "of their game-by-game difference is given with its standard error")
      ->check([](const std::string& pair) -> std::string {
        const std::size_t comma = pair.find(',');
        const auto known = [](const std::string& name) {
          return name == "greedy" || name == "random" || name == "score";
        };
        if (comma == std::string::npos || !known(pair.substr(0, comma)) ||
            !known(pair.substr(comma + 1))) {
          return "expected two of greedy, random and score, as 'greedy,score'";
        }
        return "";
      })
      ->excludes("--strategy");
  play->add_option("-n,--gravlets", options.gravlets, GravletsHelp + " (default 5)")
      ->check(CLI::Range(MinGravlets, MaxGravlets));
  play->add_flag("--json", options.json, "One JSON object");

  CLI::App* puzzle = app.add_subcommand(
      "puzzle",
      "A puzzle: readings from one hidden layout that no other layout fits, none of them "
      "spare, headed by its number and grade. The same number always gives the same puzzle.");
  CLI::Option* puzzleGravlets = puzzle->add_option("-n,--gravlets", options.gravlets, GravletsHelp)
                                    ->check(CLI::Range(MinGravlets, MaxGravlets));
  puzzle->add_option("--grade", options.grade, "easy, medium, hard or fiendish (default: any)")
      ->check(CLI::IsMember({"easy", "medium", "hard", "fiendish"}));
  CLI::Option* puzzleSeed =
      puzzle
          ->add_option("-s,--seed", options.seed,
                       "The puzzle's number; drawn from the clock when left out")
          ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{UINT32_MAX}));
  CLI::Option* puzzleNumber =
      puzzle->add_option("--number", options.number, "A puzzle by its number, like P5-2-12345");
  CLI::Option* daily = puzzle->add_option(
      "--daily", options.daily, "The puzzle of the day YYYY-MM-DD (medium; 5 Gravlets unless -n)");
  puzzleNumber->excludes(puzzleSeed)->excludes(daily);
  daily->excludes(puzzleSeed);
  puzzle->get_option("--grade")->excludes(puzzleNumber)->excludes(daily);

  CLI::App* grade = app.add_subcommand(
      "grade",
      "How hard readings (FILE or standard input, as for solve) are to read: the grade, or how "
      "many layouts fit when more than one does.");
  CLI::Option* gradeGravlets = grade
                                   ->add_option("-n,--gravlets", options.gravlets,
                                                GravletsHelp + " (a puzzle's header names it)")
                                   ->check(CLI::Range(MinGravlets, MaxGravlets));
  grade->add_flag("--steps", options.steps, "The solving path, step by step, and the Gravlets");
  grade->add_option("file", options.file, "Readings; standard input when left out or '-'");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    err << Program << ": " << e.what() << '\n';
    return BadInput;
  }

  if (solve->parsed()) return Solve(options, in, out, err);
  if (why->parsed()) return Why(options, in, out, err);
  if (puzzle->parsed()) {
    return PuzzleCommand(options, puzzleGravlets->count() > 0, puzzleSeed->count() > 0, out, err);
  }
  if (grade->parsed()) return GradeCommand(options, gradeGravlets->count() > 0, in, out, err);
  if (stats->parsed()) {
    const Stats result = ComputeStats(options.gravlets);
    options.json ? PrintStatsJson(out, result) : PrintStats(out, result);
    return Done;
  }
  if (seed->count() == 0) {
    // Still repeatable: the summary names the seed it drew.
    options.seed = ClockSeed();
  }
  if (!options.compare.empty()) {
    const std::size_t comma = options.compare.find(',');
    const PlayComparison comparison =
        Compare(options.games, options.gravlets, StrategyNamed(options.compare.substr(0, comma)),
                StrategyNamed(options.compare.substr(comma + 1)), options.seed);
    options.json ? PrintComparisonJson(out, comparison) : PrintComparison(out, comparison);
    return Done;
  }
  const PlaySummary summary =
      Play(options.games, options.gravlets, StrategyNamed(options.strategy), options.seed);
  options.json ? PrintPlayJson(out, summary) : PrintPlay(out, summary);
  return Done;
}

}  // namespace gravlet::lab
