#include "lab/cli.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include "core/random_source.h"
#include "lab/observations.h"
#include "lab/proof.h"
#include "lab/report.h"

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
  int sector = 0;
};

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
  out << ", proved by " << proof.probes.size() << " of the " << observations.size()
      << " probes, each of them needed:\n";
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
  if (options.json) {
    PrintAnalysisJson(out, analysis, observations.size());
  } else {
    PrintAnalysis(out, analysis, observations.size());
  }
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
      "(as for solve), and a set of them that proves it in which every one is needed.");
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
  play->add_option("--strategy", options.strategy, "greedy (most informative probe) or random")
      ->check(CLI::IsMember({"greedy", "random"}));
  play->add_option("-n,--gravlets", options.gravlets, GravletsHelp + " (default 5)")
      ->check(CLI::Range(MinGravlets, MaxGravlets));
  play->add_flag("--json", options.json, "One JSON object");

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
  if (stats->parsed()) {
    const Stats result = ComputeStats(options.gravlets);
    options.json ? PrintStatsJson(out, result) : PrintStats(out, result);
    return Done;
  }
  if (seed->count() == 0) {
    // Still repeatable: the summary names the seed it drew.
    options.seed = ClockSeed();
  }
  const PlaySummary summary =
      Play(options.games, options.gravlets,
           options.strategy == "random" ? Strategy::Random : Strategy::Greedy, options.seed);
  options.json ? PrintPlayJson(out, summary) : PrintPlay(out, summary);
  return Done;
}

}  // namespace gravlet::lab
