// A title bar of our own for the fixed-size windows where the compositor
// leaves the title bars to the program (Wayland without server-side
// decorations, as under weston or GNOME). Qt's own bar there offers a
// maximise button on every window whatever its flags; ours offers only what
// the window may do.
#pragma once

class QWidget;

namespace gravlet {

enum class TitleButtons {
  Close,
  MinimiseAndClose,
};

// On Wayland, when the compositor does not draw title bars itself, makes
// `window` frameless and puts a plain title bar across its top (the title,
// then `buttons` at the right) and a one-pixel outline round it; a tool
// window's bar is narrower. Dragging the bar moves the window; a button lights
// up under the pointer, shows pressed while held and acts only when released
// over itself; the close button closes the window as the compositor's close
// would. The title dims while another window is active. The window's contents margins grow by the
// bar and the outline, and the children already there move by as much, so a layout or the
// children's own geometry keep the area inside unchanged. Elsewhere it does nothing. Call before
// the window's native window is created.
void AddTitleBarWhereNeeded(QWidget& window, TitleButtons buttons);

// Whether the program draws its fixed windows' title bars itself: on
// Wayland, unless the compositor draws them.
bool DrawsOwnTitleBars();

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers to draw
// title bars (xdg-decoration), which Qt then asks it to. Asked over a
// connection of our own that lasts one round trip; false without one.
bool CompositorDrawsTitleBars();

}  // namespace gravlet
