// What the coach's panel says: the game's number, counters and report, the
// probes so far, the odds, the verdict after DONE and what is pointed at,
// worked out from the game, what is on screen and the analysis. The odds
// switch lives here too. No widgets: the window shows these texts, and tests
// read them without one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "board/place.h"
#include "coach/coach_game.h"
#include "coach/screen_state.h"
#include "lab/analysis.h"

namespace gravlet::coach {

class Presenter {
 public:
  Presenter(const CoachGame& game, const UiState& ui) : game_(game), ui_(ui) {}

  bool oddsShown() const { return oddsShown_; }
  void SetOddsShown(bool shown) { oddsShown_ = shown; }
  // Whether the current state needs an analysis: for the odds, or after
  // DONE for the verdict.
  bool wantsAnalysis() const { return oddsShown_ || game_.finished(); }

  // The analysis of the current state, ranked here once; null forgets it.
  // One with the count and the shares alone (outcomesCounted false) shows
  // its count and tints at once, and the last outcomes and ranking stay,
  // dimmed, until the full one comes.
  void SetAnalysis(std::shared_ptr<const lab::Analysis> analysis);
  // The game moved on and the next analysis is being worked out: the last
  // one stays shown, dimmed, until it comes, so nothing flashes.
  void MarkStale();
  // The answer has taken long enough to say it is being worked out.
  void SetWorking(bool working) { working_ = working; }
  // The analysis of the current state; null while it is still to come.
  const lab::Analysis* analysis() const { return stale_ ? nullptr : analysis_.get(); }
  // The count and the tints the board shows, the last ones while the next
  // are worked out: none while switched off, or before the first has come.
  const lab::Analysis* shownOdds() const;
  // The count and the tints shown belong to the state before.
  bool oddsStale() const { return stale_ && !shares_ && shownOdds() != nullptr; }
  // The outcome chances and the ranking shown belong to the state before.
  bool rankingStale() const { return stale_ && rankedOdds() != nullptr; }
  // The unused positions, most telling first, while odds are shown.
  const std::vector<lab::ProbeChoice>& ranked() const { return ranked_; }
  // The position marked as the best on the ring: only one that tells
  // something.
  std::optional<int> best() const;

  QString GameNumberText() const;
  QString GravletsText() const;
  // The probes so far, one a line as the list shows them.
  QStringList ProbeTexts() const;
  QString ProbesUsedText() const;
  QString MarkersText() const;
  // The layouts that fit and the best positions, or that they are being
  // worked out; empty while the odds are off or after DONE.
  QString OddsText() const;
  // The same for the panel: the best positions as a table (rich text), so
  // that their bits line up; plain text when none are ranked.
  QString OddsPanelText() const;
  // After DONE, how the marking compares with what the probes told.
  QString VerdictText() const;
  // The place pointed at: a position and its probe, or its odds; a sector
  // and its share. Plain lines, as a screen reader reads them.
  QString PointedText() const;
  // Asked before a new game throws this one, with its probes, away.
  QString DiscardQuestion() const;
  // The same for the panel: the outcome chances of an unused position as a
  // table (rich text) in `columns` pairs of columns, so that a long list
  // stays short and lines up; plain text when there is no table.
  QString PointedPanelText(int columns = 2) const;
  // The outcomes of the position pointed at, most likely first, with their
  // shares: none unless the odds are shown and the position is unused.
  struct OutcomeShare {
    QString outcome;
    QString percent;
  };
  std::vector<OutcomeShare> PointedOutcomes() const;

 private:
  const CoachGame& game_;
  const UiState& ui_;
  bool oddsShown_ = false;
  std::shared_ptr<const lab::Analysis> analysis_;
  bool stale_ = false;
  // The current state's count and shares, while its full analysis is to come.
  std::shared_ptr<const lab::Analysis> shares_;
  bool working_ = false;
  std::vector<lab::ProbeChoice> ranked_;

  struct Odds {
    QStringList lines;                                // before the ranking
    std::vector<std::pair<QString, QString>> ranked;  // position, bits
  };
  Odds OddsParts() const;
  QString PointedHeading() const;
  // The analysis the outcome chances and the ranking come from.
  const lab::Analysis* rankedOdds() const { return oddsShown_ ? analysis_.get() : nullptr; }
};

// One probe as the list shows it, in the words drawn round the board, e.g.
// "Top C: exit Right 5" or "Left 2: captured"; one launched after DONE is
// marked free.
QString DescribeProbe(const ProbeRecord& probe);
// Percentage text for a share: "0" and "100" only when certain.
QString SharePercent(std::uint64_t count, std::uint64_t total);

}  // namespace gravlet::coach

namespace gravlet::lab {
struct Proof;
}  // namespace gravlet::lab

// "Why is this certain?": the texts of the panel's answer and the launch
// positions it outlines. `proof.probes` index the game's observations.
namespace gravlet::coach::why {
// The probe records of `game` that `proof` lists, in the order launched.
std::vector<const ProbeRecord*> ProbesOf(const CoachGame& game, const lab::Proof& proof);
// Every launch position the listed probes touched: both ends of an exit.
std::vector<int> PositionsOf(const CoachGame& game, const lab::Proof& proof);
// What the proof says about `sector`, the probes listed one a line.
QString ProofText(const CoachGame& game, int sector, const lab::Proof& proof);
QString PendingText(int sector);
QString NoSectorText();
}  // namespace gravlet::coach::why
