// The facts the manual page gravlet(6) states, read back against the game as
// it starts: the counts of Gravlets, the board, the score and the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "core/board.h"
#include "support/feedback.h"
#include "support/scripted_random.h"
#include "window/radar.h"

namespace gravlet {
namespace {

using gravlet::testing::RecordingFeedback;
using gravlet::testing::ScriptedRandom;
using gravlet::testing::SeededAfter;

// The page's text with its line breaks as spaces, so that a sentence wrapped
// across lines still reads as one.
std::string ManPage() {
  std::ifstream file(GRAVLET_MAN_PAGE);
  std::stringstream text;
  text << file.rdbuf();
  std::string page = text.str();
  for (char& c : page) {
    if (c == '\n') c = ' ';
  }
  return page;
}

// The first match of `pattern` in the page, its groups from 1; fails the test
// when the page no longer says it.
std::vector<std::string> Says(const std::string& page, const char* pattern) {
  std::smatch match;
  if (!std::regex_search(page, match, std::regex(pattern))) {
    ADD_FAILURE() << "the page no longer says /" << pattern << "/";
    return {};
  }
  return {match.begin() + 1, match.end()};
}

int Number(const std::string& word) {
  static const std::map<std::string, int> Words = {
      {"one", 1}, {"two", 2},   {"three", 3}, {"four", 4},        {"five", 5},
      {"six", 6}, {"seven", 7}, {"eight", 8}, {"Thirty-two", 32}, {"thirty-two", 32}};
  const auto found = Words.find(word);
  return found != Words.end() ? found->second : std::stoi(word);
}

std::string Plain(const QString& caption) { return QString(caption).remove('&').toStdString(); }

// The menus' entries as the page lists them: ".TP", ".B Menu", then ".B
// Entry" for each entry it names.
std::map<std::string, std::vector<std::string>> PageMenus(const std::string& page) {
  std::map<std::string, std::vector<std::string>> menus;
  const auto start = page.find(".SH MENUS");
  const auto end = page.find(".SH ", start + 1);
  if (start == std::string::npos) return menus;
  const std::string section = page.substr(start, end - start);
  std::string menu;
  const std::regex item(R"((\.TP)|\.B (\w+))");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), item);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      menu.clear();
    } else if (menu.empty()) {
      menu = (*it)[2];
      menus[menu];
    } else {
      menus[menu].push_back((*it)[2]);
    }
  }
  return menus;
}

class ManPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    radar_ = std::make_unique<Radar>(
        std::make_unique<RecordingFeedback>(),
        std::make_unique<ScriptedRandom>(std::vector<double>{}, SeededAfter{}));
    page_ = ManPage();
    ASSERT_FALSE(page_.empty()) << GRAVLET_MAN_PAGE;
  }

  QMenu* Menu(const std::string& title) const {
    for (QAction* action : radar_->menuBar()->actions()) {
      if (Plain(action->text()) == title) return action->menu();
    }
    return nullptr;
  }

  std::unique_ptr<Radar> radar_;
  std::string page_;
};

TEST_F(ManPageTest, GravletCountsAreTheSettingsAndTheStartOnes) {
  const auto counts = Says(page_, R"(Invisible Gravlets \((\d), (\d) or (\d)\))");
  const auto atStart = Says(page_, R"(the number of Gravlets, \d, \d or \d \((\d) at start\))");
  ASSERT_EQ(counts.size(), 3u);
  ASSERT_EQ(atStart.size(), 1u);

  QMenu* settings = Menu("Settings");
  ASSERT_NE(settings, nullptr);
  std::vector<std::string> entries, checked;
  for (QAction* action : settings->actions()) {
    entries.push_back(Plain(action->text()));
    if (action->isChecked()) checked.push_back(Plain(action->text()));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{counts[0] + " Gravlets", counts[1] + " Gravlets",
                                               counts[2] + " Gravlets"}));
  EXPECT_EQ(checked, std::vector<std::string>{atStart[0] + " Gravlets"});
  EXPECT_EQ(radar_->findChild<QLabel*>("lblNumGravlets")->text().toStdString(), atStart[0]);
  EXPECT_EQ(radar_->board().NumGravlets, std::stoi(atStart[0]));
  int hidden = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const auto [col, row] = SectorToColRow(k);
    hidden += radar_->board().Grid.occupied(row, col);
  }
  EXPECT_EQ(hidden, std::stoi(atStart[0]));
}

TEST_F(ManPageTest, BoardAndScoreAreAsThePageSays) {
  const auto field = Says(page_, R"(an (\d+) \\\(mu (\d+) quadrant)");
  const auto buttons =
      Says(page_, R"(([\w-]+) launch buttons stand round the quadrant, (\w+) on each side)");
  const auto score = Says(page_, R"(costs (\d+) points from a starting score of (\d+))");
  ASSERT_EQ(field.size(), 2u);
  ASSERT_EQ(buttons.size(), 2u);
  ASSERT_EQ(score.size(), 2u);

  EXPECT_EQ(Number(field[0]) * Number(field[1]), SectorCount);
  EXPECT_EQ(Number(buttons[0]), PositionCount);
  EXPECT_EQ(Number(buttons[1]) * 4, PositionCount);

  EXPECT_EQ(radar_->findChild<QLabel*>("lblScore")->text().toStdString(), score[1]);
  // One probe from position 0: it uses one position, or two where it leaves
  // elsewhere.
  QTest::mouseClick(radar_->BorderPic(0), Qt::LeftButton);
  int used = 0;
  for (int p = 0; p < PositionCount; ++p) used += radar_->board().BorderUsed[p] != 0;
  ASSERT_GE(used, 1);
  EXPECT_EQ(radar_->findChild<QLabel*>("lblScore")->text().toStdString(),
            std::to_string(Number(score[1]) - used * Number(score[0])));
}

TEST_F(ManPageTest, MenusAreThoseThePageNames) {
  const auto menus = PageMenus(page_);
  std::vector<std::string> titles, pageTitles;
  for (QAction* action : radar_->menuBar()->actions()) titles.push_back(Plain(action->text()));
  for (const auto& [title, entries] : menus) pageTitles.push_back(title);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(pageTitles, titles);
  for (const auto& [title, entries] : menus) {
    if (entries.empty()) continue;  // described in words, as Settings is
    QMenu* menu = Menu(title);
    ASSERT_NE(menu, nullptr) << title;
    std::vector<std::string> shown;
    for (QAction* action : menu->actions()) shown.push_back(Plain(action->text()));
    EXPECT_EQ(entries, shown) << title;
  }
}

}  // namespace
}  // namespace gravlet
