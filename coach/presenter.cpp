#include "coach/presenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QLocale>

#include "coach/coordinates.h"
#include "coach/game_number.h"
#include "coach/verdict.h"
#include "lab/proof.h"

namespace gravlet::coach {
namespace {

// A sector's name at the head of a line.
QString SectorTitle(int sector) { return QStringLiteral("Sector ") + SectorCoordinate(sector); }

QString Count(std::uint64_t n) { return QLocale(QLocale::English).toString(qulonglong(n)); }

// In the words the board's own descriptions use: captured, sent back.
QString OutcomeName(int outcome) {
  if (outcome == lab::OutcomeHit) return QStringLiteral("captured");
  if (outcome == lab::OutcomeBack) return QStringLiteral("sent back");
  return QStringLiteral("exit ") + LaunchButtonCoordinate(outcome);
}

// A chance as a percentage, three significant figures in plain decimals:
// "0.0000131" rather than an exponent that a player or a screen reader
// would have to decipher.
QString ChancePercent(double percent) {
  if (!(percent > 0)) return QStringLiteral("0");
  const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(percent))));
  QString text = QString::number(percent, 'f', decimals);
  if (text.contains('.')) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
  }
  return text;
}

QString BitsText(double bits) { return QStringLiteral("%1 bits").arg(bits, 0, 'f', 2); }

}  // namespace

QString DescribeProbe(const ProbeRecord& probe) {
  QString text = LaunchButtonCoordinate(probe.position) + QStringLiteral(": ") +
                 OutcomeName(LabOutcome(probe.outcome, probe.exit));
  if (probe.afterDone) text += QStringLiteral(" (free, after DONE)");
  return text;
}

QString Presenter::DiscardQuestion() const {
  const std::size_t n = game_.probes().size();
  return n == 1 ? QStringLiteral("Throw away this game and its probe?")
                : QStringLiteral("Throw away this game and its %1 probes?").arg(n);
}

QString SharePercent(std::uint64_t count, std::uint64_t total) {
  if (total == 0 || count == 0) return QStringLiteral("0");
  if (count == total) return QStringLiteral("100");
  const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(total);
  if (percent < 1.0) return QStringLiteral("<1");
  if (percent > 99.0) return QStringLiteral(">99");
  return QString::number(static_cast<int>(std::lround(percent)));
}

void Presenter::SetAnalysis(std::shared_ptr<const lab::Analysis> analysis) {
  if (analysis && !analysis->outcomesCounted) {
    shares_ = std::move(analysis);
    return;
  }
  shares_.reset();
  analysis_ = std::move(analysis);
  stale_ = false;
  working_ = false;
  ranked_ = analysis_ ? lab::RankProbes(*analysis_) : std::vector<lab::ProbeChoice>{};
}

void Presenter::MarkStale() {
  stale_ = analysis_ != nullptr;
  shares_.reset();
  working_ = false;
}

// After DONE the analysis is of the probes before it: the odds as they
// stood when DONE was pressed.
const lab::Analysis* Presenter::shownOdds() const {
  if (!oddsShown_) return nullptr;
  return shares_ ? shares_.get() : analysis_.get();
}

std::optional<int> Presenter::best() const {
  const lab::Analysis* odds = rankedOdds();
  if (odds == nullptr || game_.finished() || odds->layouts == 0 || ranked_.empty() ||
      ranked_.front().bits <= 0 || game_.board().BorderUsed[ranked_.front().position] != 0) {
    return std::nullopt;
  }
  return ranked_.front().position;
}

QString Presenter::GameNumberText() const {
  return QString::fromStdString(GameName(game_.number(), game_.gravlets()));
}

QStringList Presenter::ProbeTexts() const {
  QStringList lines;
  for (const ProbeRecord& probe : game_.probes()) lines << DescribeProbe(probe);
  return lines;
}

QString Presenter::GravletsText() const {
  return QStringLiteral("Number of Gravlets: %1").arg(game_.gravlets());
}

QString Presenter::ProbesUsedText() const {
  return QStringLiteral("Probes Used: %1").arg(game_.board().ProbesUsed);
}

QString Presenter::MarkersText() const {
  return QStringLiteral("Markers %1 / %2").arg(game_.markers()).arg(game_.gravlets());
}

Presenter::Odds Presenter::OddsParts() const {
  Odds odds;
  if (!oddsShown_) return odds;
  const QString working = working_ ? QStringLiteral("Working out the odds...") : QString();
  const lab::Analysis* shown = shownOdds();
  if (!shown) {
    if (working_) odds.lines.append(working);
    return odds;
  }
  if (stale_ && working_) odds.lines.append(working);
  if (game_.finished()) odds.lines.append(QStringLiteral("When DONE was pressed:"));
  odds.lines.append(QStringLiteral("Layouts that fit: %1").arg(Count(shown->layouts)));
  if (game_.finished()) return odds;
  // A position that tells nothing is no advice: with one layout left, none.
  const std::size_t telling = std::min<std::size_t>(
      5, std::count_if(ranked_.begin(), ranked_.end(),
                       [](const lab::ProbeChoice& choice) { return choice.bits > 0; }));
  if (telling > 0) odds.lines.append(QStringLiteral("Best positions:"));
  for (std::size_t i = 0; i < telling; ++i) {
    odds.ranked.push_back({LaunchButtonCoordinate(ranked_[i].position), BitsText(ranked_[i].bits)});
  }
  return odds;
}

QString Presenter::OddsText() const {
  const Odds odds = OddsParts();
  QString text = odds.lines.join('\n');
  for (const auto& [position, bits] : odds.ranked) {
    text += QStringLiteral("\n  %1: %2").arg(position, bits);
  }
  return text;
}

QString Presenter::OddsPanelText() const {
  const Odds odds = OddsParts();
  if (odds.ranked.empty()) return odds.lines.join('\n');
  QString html;
  for (const QString& line : odds.lines)
    html += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
  html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
  for (const auto& [position, bits] : odds.ranked) {
    html += QStringLiteral("<tr><td>%1</td><td width=\"12\"></td><td align=\"right\">%2</td></tr>")
                .arg(position.toHtmlEscaped(), bits.toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

QString Presenter::VerdictText() const {
  if (!game_.finished()) return {};
  if (!analysis()) return working_ ? QStringLiteral("Working out the verdict...") : QString();
  const Verdict v = Judge(*analysis_, game_.markedAtDone(), game_.observations());
  QString text;
  if (v.forced && v.markingFitted) {
    text = QStringLiteral(
        "At DONE one layout fitted your probes: the markers were forced, and you placed them "
        "right.");
  } else if (v.forced) {
    text = QStringLiteral(
        "At DONE one layout fitted your probes: the markers were forced, but your marking was "
        "another layout, so it missed what the probes had proved.");
  } else {
    text = QStringLiteral("At DONE %1 layouts fitted your probes, so the markers were not forced. ")
               .arg(Count(v.layouts));
    if (v.markingFitted) {
      text += QStringLiteral("The chance that your marking was right: 1 in %1 (%2%).")
                  .arg(Count(v.layouts))
                  .arg(ChancePercent(100.0 * v.chanceRight));
    } else {
      text += QStringLiteral("Your marking did not fit the probes, so it could not be right.");
    }
  }
  text += QStringLiteral(" Markers expected on a Gravlet: %1 of %2.")
              .arg(v.expectedCorrect, 0, 'f', 2)
              .arg(__builtin_popcountll(game_.markedAtDone()));
  return text;
}

std::vector<Presenter::OutcomeShare> Presenter::PointedOutcomes() const {
  const lab::Analysis* odds = rankedOdds();
  if (!ui_.pointed || ui_.pointed->kind != Place::LaunchButton) return {};
  const int p = ui_.pointed->index;
  if (!odds || odds->Used(p) || game_.board().BorderUsed[p] != 0 || odds->layouts == 0) return {};
  std::vector<std::pair<std::uint64_t, int>> outcomes;
  for (int o = 0; o < lab::OutcomeCount; ++o) {
    if (odds->outcomes[p][o] > 0) outcomes.push_back({odds->outcomes[p][o], o});
  }
  std::stable_sort(outcomes.begin(), outcomes.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<OutcomeShare> shares;
  for (const auto& [count, outcome] : outcomes) {
    shares.push_back({OutcomeName(outcome), SharePercent(count, odds->layouts) + '%'});
  }
  return shares;
}

QString Presenter::PointedHeading() const {
  QString text;
  const lab::Analysis* odds = shownOdds();
  if (ui_.pointed && ui_.pointed->kind == Place::LaunchButton) {
    const int p = ui_.pointed->index;
    text = LaunchButtonCoordinate(p);
    for (const ProbeRecord& probe : game_.probes()) {
      if (probe.position == p) {
        text = DescribeProbe(probe);
      } else if (probe.exit == p) {
        text +=
            QStringLiteral(": exit of the probe from ") + LaunchButtonCoordinate(probe.position);
        if (probe.afterDone) text += QStringLiteral(" (free, after DONE)");
      }
    }
    const lab::Analysis* ranking = rankedOdds();
    if (ranking && !ranking->Used(p) && game_.board().BorderUsed[p] == 0 && ranking->layouts > 0) {
      text += QStringLiteral(" (%1):").arg(BitsText(lab::Bits(*ranking, p)));
    }
  } else if (ui_.pointed && ui_.pointed->kind == Place::Sector) {
    text = SectorTitle(ui_.pointed->index);
    if (odds && odds->layouts > 0) {
      text += QStringLiteral(": a Gravlet in %1% of the layouts")
                  .arg(SharePercent(odds->sectors[ui_.pointed->index], odds->layouts));
    }
  } else if (ui_.pointed) {
    text = QStringLiteral("DONE");
  }
  return text;
}

QString Presenter::PointedText() const {
  QString text = PointedHeading();
  for (const OutcomeShare& share : PointedOutcomes()) {
    text += QStringLiteral("\n  %1: %2").arg(share.outcome, share.percent);
  }
  return text;
}

QString Presenter::PointedPanelText(int columns) const {
  const std::vector<OutcomeShare> shares = PointedOutcomes();
  if (shares.empty()) return PointedHeading();
  // Filled down the columns, so the order reads as it is ranked.
  const int n = static_cast<int>(shares.size());
  const int rows = (n + columns - 1) / columns;
  QString html = QStringLiteral("<p>%1</p><table cellspacing=\"0\" cellpadding=\"1\">")
                     .arg(PointedHeading().toHtmlEscaped());
  for (int r = 0; r < rows; ++r) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < columns; ++c) {
      const int i = c * rows + r;
      if (i >= n) break;
      html += QStringLiteral("<td>%1</td><td align=\"right\">%2</td><td width=\"12\"></td>")
                  .arg(shares[i].outcome.toHtmlEscaped(), shares[i].percent.toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

}  // namespace gravlet::coach

namespace gravlet::coach::why {
namespace {

// Within a sentence.
QString SectorWithin(int sector) { return QStringLiteral("sector ") + SectorCoordinate(sector); }

}  // namespace

std::vector<const ProbeRecord*> ProbesOf(const CoachGame& game, const lab::Proof& proof) {
  // The observations are the probes launched before DONE, in order.
  std::vector<const ProbeRecord*> before;
  for (const ProbeRecord& probe : game.probes()) {
    if (!probe.afterDone) before.push_back(&probe);
  }
  std::vector<const ProbeRecord*> listed;
  for (const int i : proof.probes) {
    if (i >= 0 && i < static_cast<int>(before.size())) listed.push_back(before[i]);
  }
  return listed;
}

std::vector<int> PositionsOf(const CoachGame& game, const lab::Proof& proof) {
  std::vector<int> positions;
  for (const ProbeRecord* probe : ProbesOf(game, proof)) {
    positions.push_back(probe->position);
    if (probe->exit >= 0) positions.push_back(probe->exit);
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

QString ProofText(const CoachGame& game, int sector, const lab::Proof& proof) {
  const QString name = SectorTitle(sector);
  switch (proof.certainty) {
    case lab::Certainty::Uncertain:
      return QStringLiteral(
                 "%1 is not certain: some layouts that fit the probes so far have a "
                 "Gravlet there and some do not.")
          .arg(name);
    case lab::Certainty::NoLayout:
      return QStringLiteral("No layout fits the probes so far, so nothing about %1 can be proved.")
          .arg(SectorWithin(sector));
    case lab::Certainty::Occupied:
    case lab::Certainty::Empty: break;
  }
  const std::vector<const ProbeRecord*> probes = ProbesOf(game, proof);
  QString text = proof.certainty == lab::Certainty::Occupied
                     ? QStringLiteral("%1 holds a Gravlet in every layout that fits.").arg(name)
                     : QStringLiteral("%1 is empty in every layout that fits.").arg(name);
  text += probes.size() == 1 ? QStringLiteral(" This probe proves it:")
                             : QStringLiteral(
                                   " These %1 probes prove it; without any one of them it is not "
                                   "certain:")
                                   .arg(probes.size());
  for (const ProbeRecord* probe : probes) text += QStringLiteral("\n  ") + DescribeProbe(*probe);
  return text;
}

QString PendingText(int sector) {
  return QStringLiteral("Working out why %1 is certain...").arg(SectorWithin(sector));
}

QString NoSectorText() {
  return QStringLiteral(
      "Point at a sector, or move the cursor to one, and press W to ask why "
      "it is certain.");
}

}  // namespace gravlet::coach::why
