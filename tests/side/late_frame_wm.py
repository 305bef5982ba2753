#!/usr/bin/python3
"""A window manager that frames every top-level window but never says how
beforehand: it lists _NET_REQUEST_FRAME_EXTENTS as supported and ignores the
request (as some do), reparents a window into its frame when the window is
mapped, and sets _NET_FRAME_EXTENTS only then. A window placed with static
gravity keeps its client position, one with any other gravity has its
frame's corner put there. It focuses each window it frames, raises a window
that asks to be raised and answers no other message. Runs until the X server goes.

  late_frame_wm.py LEFT RIGHT TOP BOTTOM
"""

import sys

from Xlib import X, Xatom, Xutil, display, error
from Xlib.protocol import event


def main():
    left, right, top, bottom = (int(a) for a in sys.argv[1:5])
    d = display.Display()
    root = d.screen().root
    caught = error.CatchError(error.BadAccess)
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask,
                           onerror=caught)
    d.sync()
    if caught.get_error():
        sys.exit("late_frame_wm: another window manager is running")

    def atom(name):
        return d.intern_atom(name)

    check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
    for window in (root, check):
        window.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"late_frame_wm")
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, [atom(n) for n in (
        "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_FRAME_EXTENTS",
        "_NET_REQUEST_FRAME_EXTENTS")])
    d.sync()

    frames = {}  # client window id -> (client, frame)

    def static(client):
        hints = client.get_wm_normal_hints()
        return bool(hints and hints.flags & Xutil.PWinGravity
                    and hints.win_gravity == X.StaticGravity)

    def frame_corner(client, x, y):
        return (x - left, y - top) if static(client) else (x, y)

    def tell_place(client, frame):
        """The synthetic ConfigureNotify a framed window gets: where it is
        on the root."""
        at = frame.get_geometry()
        size = client.get_geometry()
        client.send_event(event.ConfigureNotify(
            window=client, event=client, x=at.x + left, y=at.y + top, width=size.width,
            height=size.height, border_width=0, above_sibling=X.NONE, override=False),
            event_mask=X.StructureNotifyMask)

    while True:
        e = d.next_event()
        try:
            if e.type == X.MapRequest:
                client = e.window
                if client.id in frames:
                    client.map()
                    frames[client.id][1].map()
                    continue
                at = client.get_geometry()
                x, y = frame_corner(client, at.x, at.y)
                frame = root.create_window(x, y, at.width + left + right,
                                           at.height + top + bottom, 0, X.CopyFromParent,
                                           background_pixel=d.screen().black_pixel,
                                           event_mask=X.SubstructureRedirectMask
                                           | X.SubstructureNotifyMask)
                client.change_save_set(X.SetModeInsert)
                client.reparent(frame, left, top)
                frame.map()
                client.map()
                client.change_property(atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32,
                                       [left, right, top, bottom])
                client.change_property(atom("WM_STATE"), atom("WM_STATE"), 32, [1, 0])
                client.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
                frames[client.id] = (client, frame)
                tell_place(client, frame)
            elif e.type == X.ConfigureRequest:
                client = e.window
                asked = {}
                for flag, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                                   (X.CWHeight, "height")):
                    if e.value_mask & flag:
                        asked[name] = getattr(e, name)
                if e.value_mask & X.CWStackMode:
                    asked["stack_mode"] = e.stack_mode
                if client.id not in frames:
                    client.configure(**asked)
                    continue
                frame = frames[client.id][1]
                at = client.get_geometry()
                width, height = asked.get("width", at.width), asked.get("height", at.height)
                placed = frame.get_geometry()
                x, y = placed.x, placed.y
                if static(client):  # the client's own position, asked or kept
                    x = asked.get("x", placed.x + left) - left
                    y = asked.get("y", placed.y + top) - top
                else:
                    x, y = asked.get("x", placed.x), asked.get("y", placed.y)
                restack = {"stack_mode": asked["stack_mode"]} if "stack_mode" in asked else {}
                frame.configure(x=x, y=y, width=width + left + right, height=height + top + bottom,
                                **restack)
                client.configure(width=width, height=height)
                tell_place(client, frame)
            elif e.type == X.UnmapNotify and e.window.id in frames and not e.send_event:
                frames[e.window.id][1].unmap()
            elif e.type == X.DestroyNotify and e.window.id in frames:
                frames.pop(e.window.id)[1].destroy()
            d.flush()
        except error.XError:
            pass  # a window that went meanwhile


if __name__ == "__main__":
    main()
