// When a press of a mouse button on the board becomes a click: the left
// button goes down on a place and comes up over that same place; coming up
// anywhere else it only releases the press. Every button of a press is
// released exactly once, by coming up or by a cancel when the toolkit takes
// the mouse away. No toolkit here: mouse buttons are bits.
#pragma once

#include <optional>

#include "board/place.h"

namespace gravlet {

// What a button coming up did, and the button that clicks.
struct ClickRelease {
  static constexpr unsigned LeftButton = 1;
  enum Release { Ignored, Released, Clicked };
};

// The rule over what a press lands on: the board's places, or a control that
// is a target of its own.
template <typename Target>
class BasicClickRule : public ClickRelease {
 public:
  // A button goes down on `at`, with `buttonsDown` (this one included) held.
  // The first button down makes the press, on `at`; another one joins it,
  // wherever it is (the toolkit sends it where the first one went). A button
  // that goes down while others are held but no press is ours (its place
  // vanished under it) makes none. True when the place now shows pressed.
  bool Press(Target at, unsigned button, unsigned buttonsDown) {
    if (buttonsDown == button) {
      held_ = 0;
      place_ = at;
    } else if (held_ == 0) {
      return false;
    }
    held_ |= button;
    return true;
  }
  // A button comes up over `under` (nothing: over no place). A button of the
  // press releases it; the left one clicks too when `under` is the place
  // that was pressed. A button whose press was cancelled does nothing.
  Release Up(unsigned button, std::optional<Target> under) {
    if ((held_ & button) == 0) return Ignored;
    held_ &= ~button;
    return button == LeftButton && under == place_ ? Clicked : Released;
  }
  // Ends the press without a click; its buttons coming up later do nothing.
  // True when there was a press to end.
  bool Cancel() {
    if (held_ == 0) return false;
    held_ = 0;
    return true;
  }

  // The place held down while any button of its press is down.
  std::optional<Target> pressed() const { return held_ ? place_ : std::nullopt; }

 private:
  std::optional<Target> place_;
  unsigned held_ = 0;  // the buttons of the press not up yet
};

using ClickRule = BasicClickRule<Place>;

}  // namespace gravlet
