// The words a player reads off the coach's board, worked out from where the
// pictures stand (board/geometry) rather than from the launch numbering: the
// sectors' distinct left edges, left to right, are the columns A to H, their
// distinct top edges, top down, the rows 1 to 8; a launch button lies on the
// side of the field it stands beyond, in line with one column or row.
#pragma once

#include <algorithm>
#include <set>

#include <QRect>
#include <QString>

#include "board/geometry.h"
#include "core/board.h"

namespace gravlet::testing {

inline int Rank(const std::set<int>& edges, int edge) {
  const auto at = edges.find(edge);
  return at == edges.end() ? -1 : static_cast<int>(std::distance(edges.begin(), at));
}

struct FieldEdges {
  std::set<int> lefts, tops;
  QRect field;
  FieldEdges() {
    for (int k = 0; k < SectorCount; ++k) {
      const QRect r = GameLayout.Rect(Place::SectorAt(k));
      lefts.insert(r.left());
      tops.insert(r.top());
      field |= r;
    }
  }
  QString Column(int left) const { return QString(QChar(u'A' + Rank(lefts, left))); }
  QString Row(int top) const { return QString::number(Rank(tops, top) + 1); }
};

inline QString SectorWords(int k) {
  const FieldEdges edges;
  const QRect r = GameLayout.Rect(Place::SectorAt(k));
  return edges.Column(r.left()) + edges.Row(r.top());
}

inline QString LaunchButtonWords(int p) {
  const FieldEdges edges;
  const QRect r = GameLayout.Rect(Place::ButtonAt(p));
  if (r.bottom() < edges.field.top()) return "Top " + edges.Column(r.left());
  if (r.top() > edges.field.bottom()) return "Bottom " + edges.Column(r.left());
  if (r.right() < edges.field.left()) return "Left " + edges.Row(r.top());
  if (r.left() > edges.field.right()) return "Right " + edges.Row(r.top());
  return QStringLiteral("inside the field?");
}

}  // namespace gravlet::testing
