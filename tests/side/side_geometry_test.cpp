// Where the side windows land for a given screen and window frame.
#include <gtest/gtest.h>

#include "side/side_geometry.h"

namespace gravlet {
namespace {

struct PlacementCase {
  QSize screen;
  QMargins frame;
  QRect rulesOuter;
  QRect rulesClient;
  QRect aboutOuter;
  QRect aboutClient;
};

TEST(SideGeometry, WindowsCentredByOuterSize) {
  const QMargins frame(4, 23, 4, 4);
  const PlacementCase cases[] = {
      {{640, 480},
       {},
       {160, 120, 320, 240},
       {160, 120, 320, 240},
       {161, 106, 318, 267},
       {161, 106, 318, 267}},
      {{800, 600},
       {},
       {200, 150, 400, 300},
       {200, 150, 400, 300},
       {241, 166, 318, 267},
       {241, 166, 318, 267}},
      // The frame comes out of the window, not on top of it.
      {{640, 480},
       frame,
       {160, 120, 320, 240},
       {164, 143, 312, 213},
       {161, 106, 318, 267},
       {165, 129, 310, 240}},
      {{800, 600},
       frame,
       {200, 150, 400, 300},
       {204, 173, 392, 273},
       {241, 166, 318, 267},
       {245, 189, 310, 240}},
      // Odd sizes: every division drops its remainder.
      {{1025, 769},
       {},
       {256, 192, 512, 384},
       {256, 192, 512, 384},
       {353, 251, 318, 267},
       {353, 251, 318, 267}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.width() << " x " << c.screen.height()
                                    << " frame top " << c.frame.top());
    const WindowPlacement rules = RulesPlacement(c.screen, c.frame);
    EXPECT_EQ(rules.outer, c.rulesOuter);
    EXPECT_EQ(rules.client, c.rulesClient);
    const WindowPlacement about = AboutPlacement(c.screen, c.frame);
    EXPECT_EQ(about.outer, c.aboutOuter);
    EXPECT_EQ(about.client, c.aboutClient);
  }
}

TEST(SideGeometry, RulesCloseButtonTwoPixelsInTextAboveIt) {
  struct Case {
    QSize client;
    QRect text;
    QRect button;
  };
  const Case cases[] = {
      {{400, 300}, {0, 0, 400, 274}, {292, 276, 106, 22}},
      {{312, 213}, {0, 0, 312, 187}, {204, 189, 106, 22}},
  };
  for (const Case& c : cases) {
    const RulesLayout layout = LayOutRules(c.client);
    EXPECT_EQ(layout.text, c.text);
    EXPECT_EQ(layout.closeButton, c.button);
  }
}

}  // namespace
}  // namespace gravlet
