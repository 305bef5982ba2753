#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lab/cli.h"
#include "lab/stats.h"

namespace gravlet::lab {
namespace {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

Ran RunWith(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "gravlet-lab");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunLab(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

const std::string CornerOnly =
    "# straight across: only sectors 54, 55, 62 and 63 are left\n"
    "0 exit 23\n1 exit 22\n2 exit 21\n3 exit 20\n4 exit 19\n"
    "\n"
    "31 exit 8\n30 exit 9\n29 exit 10\n28 exit 11   # row 3\n27 exit 12\n";

struct BadInput {
  const char* input;
  const char* message;
};

TEST(SolveInput, EachMistakeGetsOneLineNamingItsLineAndStatus2) {
  const BadInput cases[] = {
      {"3 hti\n", "line 1: unknown word \"hti\" (expected hit, back or exit)"},
      {"# first\n\n40 hit\n", "line 3: position 40 is outside 0..31"},
      {"-1 back\n", "line 1: position -1 is outside 0..31"},
      {"3 exit 32\n", "line 1: exit position 32 is outside 0..31"},
      {"x hit\n", "line 1: position \"x\" is not a number"},
      {"3\n", "line 1: position 3 has no outcome (hit, back or exit)"},
      {"3 exit\n", "line 1: exit needs the position the probe left at"},
      {"3 hit now\n", "line 1: unexpected \"now\" after the observation"},
      {"3 hit\n3 back\n", "line 2: position 3 was already used on line 1"},
      {"3 exit 20\n\n20 back\n", "line 3: position 20 was already used on line 1"},
      {"5 hit\n3 exit 5\n", "line 2: position 5 was already used on line 1"},
      {"3 exit 20\n20 exit 3\n", "line 2: position 20 was already used on line 1"},
      {"3 exit 3\n", "line 1: a probe cannot exit at its own position 3; that is \"back\""},
      // Words are shown with control and other non-ASCII bytes escaped, and
      // cut short when long, so that a file cannot steer the terminal.
      {"3 \x1b]0;owned\x07\n",
       "line 1: unknown word \"\\x1b]0;owned\\x07\" (expected hit, back or exit)"},
      {"x\\x41\xc3\xa9 hit\n", "line 1: position \"x\\x5cx41\\xc3\\xa9\" is not a number"},
      {"3 hit 0123456789012345678901234567890123456789TOOLONG\n",
       "line 1: unexpected \"0123456789012345678901234567890123456789...\" after the observation"},
  };
  for (const BadInput& c : cases) {
    const Ran run = RunWith({"solve", "--gravlets", "3"}, c.input);
    EXPECT_EQ(run.status, 2) << c.input;
    EXPECT_EQ(run.err, std::string("gravlet-lab: ") + c.message + "\n") << c.input;
    EXPECT_EQ(run.out, "") << c.input;
  }
}

TEST(CommandLine, BadArgumentsGetOneLineAndStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {"solve", "--gravlets", "6"},
      {"solve", "--gravlets", "2"},
      {"solve"},
      {"stats", "--gravlets", "7"},
      {"play", "--games", "0"},
      {"play", "--games", "1", "--strategy", "best"},
      {"play", "--games", "1", "--gravlets", "9"},
      {"guess"},
      {},
      {"solve", "--gravlets", "3", "/nonexistent/observations.txt"},
  };
  for (const auto& args : cases) {
    const Ran run = RunWith(args);
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.err.rfind("gravlet-lab: ", 0), 0u) << shown << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
  }
  EXPECT_NE(RunWith({"solve", "--gravlets", "6"}).err.find("--gravlets"), std::string::npos);
  EXPECT_NE(RunWith({"solve", "--gravlets", "3", "/nonexistent/observations.txt"})
                .err.find("cannot read"),
            std::string::npos);
}

TEST(Solve, NoFittingLayoutIsStatus1) {
  const Ran run = RunWith({"solve", "--gravlets", "3"}, CornerOnly + "7 back\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "no layout fits these observations\n");
  EXPECT_EQ(run.err, "");
}

// The numbers between "key": [ and ], as text.
std::vector<std::string> JsonList(const std::string& json, const std::string& key) {
  const std::size_t open = json.find("\"" + key + "\": [");
  if (open == std::string::npos) return {};
  const std::size_t from = json.find('[', open) + 1;
  std::istringstream items(json.substr(from, json.find(']', from) - from));
  std::vector<std::string> list;
  for (std::string item; std::getline(items, item, ',');)
    list.push_back(item.substr(item.find_first_not_of(' ')));
  return list;
}

TEST(Solve, JsonGivesCountSharesAndRankedProbes) {
  const Ran run = RunWith({"solve", "--gravlets", "3", "--json"}, CornerOnly + "7 hit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("{\"gravlets\": 3, \"observations\": 11, \"layouts\": 3, "),
            std::string::npos);
  const std::vector<std::string> sectors = JsonList(run.out, "sectors");
  ASSERT_EQ(sectors.size(), 64u);
  EXPECT_EQ(sectors[55], "1");
  EXPECT_EQ(sectors[54], "0.6666666667");
  EXPECT_EQ(sectors[0], "0");
  // Position 6 (hit or leave at 26) is one of the best; used ones are absent.
  // (The expected score between them is held to the rules in score_test.)
  const std::size_t six = run.out.find("{\"position\": 6, \"bits\": 0.9182958341, \"expected\": ");
  ASSERT_NE(six, std::string::npos);
  EXPECT_EQ(
      run.out.find("\"hit\": 0.6666666667, \"back\": 0, \"exits\": {\"26\": 0.3333333333}}", six),
      run.out.find("\"hit\": ", six));
  EXPECT_EQ(run.out.find("{\"position\": 7,"), std::string::npos);
  EXPECT_EQ(run.out.back(), '\n');
}

TEST(Solve, TextShowsTheMapTheCountAndTheBestProbe) {
  const Ran run = RunWith({"solve", "--gravlets", "3"}, CornerOnly);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 Gravlets, 10 observations: 4 layouts fit."), std::string::npos);
  EXPECT_NE(run.out.find("   48       0%     0%     0%     0%     0%     0%  75.0%  75.0%\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Best next probe: "), std::string::npos);
}

TEST(Stats, CommandPrintsTheTable) {
  const Stats stats = ComputeStats(3);
  const Ran run = RunWith({"stats", "--gravlets", "3", "--json"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "{\"gravlets\": 3, \"layouts\": 41664, \"signatures\": " +
                         std::to_string(stats.signatures) +
                         ", \"unique_layouts\": " + std::to_string(stats.uniqueLayouts) +
                         ", \"largest_class\": " + std::to_string(stats.largestClass) + "}\n");
}

TEST(Play, SameSeedSameGames) {
  const std::vector<std::string> args = {"play", "--games",    "5", "--seed",
                                         "42",   "--gravlets", "3", "--json"};
  const Ran first = RunWith(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(RunWith(args).out, first.out);
  EXPECT_EQ(first.out.rfind(
                "{\"games\": 5, \"gravlets\": 3, \"strategy\": \"greedy\", \"seed\": 42, ", 0),
            0u)
      << first.out;
}

}  // namespace
}  // namespace gravlet::lab
