#!/usr/bin/env python3
"""Plays the player's part against the game window on an X display.

    x_pointer.py ACTION...
      click X Y     pointer to window pixel X,Y, left button down and up
      drag X Y DX,DY...  left button down at X,Y, the pointer moved to X+DX,Y+DY
                    for each pair in turn, and the button up where it ends
      key NAME      a key (an X keysym name: Right, a, F11) pressed and released
      unmap | map   hide or show the window, as minimising does
      cover X Y W H another window, white, over window pixels X,Y to X+W,Y+H
      uncover       that window closed again
      resize W H    the window made W by H pixels, past any minimum it asks for
      grab FILE     the window's pixels as the X server holds them, a PPM file
      viewable      fails unless the window is mapped (shown) within a minute
      close         ask the window to close, as its close button does
      profile FILE  the game's profile file, for until
      until KEY[=VALUE]  wait until the profile holds the row KEY (with VALUE)
      settle [N]    wait until the game's loop has gone round N times (20)
                    since now: what was sent before has been played out
      SECONDS       wait

Waiting on the game's state (until, settle) instead of on the clock keeps a
loaded machine from failing a test; each wait gives up after two minutes.

Only libX11 through ctypes, so the tests need nothing built for them.
"""
import ctypes
import sqlite3
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XMapWindow.argtypes = [ctypes.c_void_p, Window]
x11.XUnmapWindow.argtypes = [ctypes.c_void_p, Window]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XMapRaised.argtypes = [ctypes.c_void_p, Window]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
x11.XWhitePixel.restype = ctypes.c_ulong
x11.XWhitePixel.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XResizeWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_uint, ctypes.c_uint]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(WindowAttributes)]
IS_VIEWABLE, Z_PIXMAP, ALL_PLANES = 2, 2, 0xFFFFFFFF


class ButtonEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("root", Window),
                ("subwindow", Window), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("button", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class KeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("root", Window),
                ("subwindow", Window), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                ("state", ctypes.c_uint), ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class ClientEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("button", ButtonEvent), ("key", KeyEvent), ("client", ClientEvent),
                ("pad", ctypes.c_long * 24)]


x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]

KEY_PRESS, KEY_RELEASE, BUTTON_PRESS, BUTTON_RELEASE, CLIENT_MESSAGE = 2, 3, 4, 5, 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PATIENCE = 120  # seconds any wait on the game's state may take
KEY_PRESS_MASK, KEY_RELEASE_MASK = 1 << 0, 1 << 1
BUTTON_PRESS_MASK, BUTTON_RELEASE_MASK, BUTTON1_MASK = 1 << 2, 1 << 3, 1 << 8


def find(display, w):
    name = ctypes.c_char_p()
    if x11.XFetchName(display, w, ctypes.byref(name)) and name.value == b"Edgewise":
        return w
    root, parent = Window(), Window()
    kids, n = ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x11.XQueryTree(display, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                          ctypes.byref(n)):
        return None
    for i in range(n.value):
        found = find(display, kids[i])
        if found:
            return found
    return None


def button(display, window, root, kind, x, y):
    e = Event()
    b = e.button
    b.type, b.display, b.window, b.root = kind, display, window, root
    b.x, b.y, b.button, b.same_screen = x, y, 1, 1
    b.state = BUTTON1_MASK if kind == BUTTON_RELEASE else 0
    mask = BUTTON_PRESS_MASK if kind == BUTTON_PRESS else BUTTON_RELEASE_MASK
    x11.XSendEvent(display, window, 1, mask, ctypes.byref(e))
    x11.XFlush(display)


def profile_row(path, key):
    """The row's value as text, or None while there is none (or no file yet)."""
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=1)
        try:
            row = db.execute("SELECT value FROM profile WHERE key = ?", (key,)).fetchone()
        finally:
            db.close()
    except sqlite3.Error:
        return None
    if row is None:
        return None
    value = row[0]
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return str(value)


def until(display, window, path, want):
    key, _, value = want.partition("=")
    deadline = time.time() + PATIENCE
    while True:
        got = profile_row(path, key)
        if got is not None and (not value or got == value):
            return
        if time.time() > deadline:
            sys.exit(f"x_pointer: the game never wrote {want} (last: {got})")
        # A game that closed takes its window along; Xlib ends us then.
        x11.XGetWindowAttributes(display, window, ctypes.byref(WindowAttributes()))
        time.sleep(0.05)


def round_trip(display, window, protocols, ping, serial):
    """Sends the window manager's ping; the game answers it from its event loop."""
    e = Event()
    c = e.client
    c.type, c.window, c.format, c.message_type = CLIENT_MESSAGE, window, 32, protocols
    c.data[0], c.data[1], c.data[2] = ping, serial, window
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(e))
    x11.XFlush(display)
    deadline = time.time() + PATIENCE
    reply = Event()
    while time.time() < deadline:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(reply))
            r = reply.client
            if (r.type == CLIENT_MESSAGE and r.message_type == protocols and r.data[0] == ping
                    and r.data[1] == serial):
                return
        time.sleep(0.005)
    sys.exit("x_pointer: the game's event loop stopped answering")


def main(actions):
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x_pointer: no X display")
    root = x11.XDefaultRootWindow(display)
    window = None
    deadline = time.time() + 20
    while not window and time.time() < deadline:
        window = find(display, root)
        if not window:
            time.sleep(0.05)
    if not window:
        sys.exit("x_pointer: no window named Edgewise")
    cover = None
    profile = None
    # The game answers a ping on the root window, where we listen.
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
    serial = 0
    i = 0
    while i < len(actions):
        a = actions[i]
        if a == "click":
            x, y = int(actions[i + 1]), int(actions[i + 2])
            i += 2
            # The game reads where the pointer really is, so move it there first.
            x11.XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y)
            x11.XFlush(display)
            time.sleep(0.1)
            for kind in (BUTTON_PRESS, BUTTON_RELEASE):
                button(display, window, root, kind, x, y)
                time.sleep(0.1)
        elif a == "drag":
            x, y = int(actions[i + 1]), int(actions[i + 2])
            i += 2
            x11.XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y)
            x11.XFlush(display)
            time.sleep(0.1)
            button(display, window, root, BUTTON_PRESS, x, y)
            px, py = x, y
            while i + 1 < len(actions) and "," in actions[i + 1]:
                dx, dy = (int(v) for v in actions[i + 1].split(","))
                i += 1
                time.sleep(0.05)
                px, py = x + dx, y + dy
                x11.XWarpPointer(display, 0, window, 0, 0, 0, 0, px, py)
                x11.XFlush(display)
            time.sleep(0.05)
            button(display, window, root, BUTTON_RELEASE, px, py)
        elif a == "key":
            i += 1
            code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(actions[i].encode()))
            if not code:
                sys.exit(f"x_pointer: no key {actions[i]}")
            for kind in (KEY_PRESS, KEY_RELEASE):
                e = Event()
                k = e.key
                k.type, k.display, k.window, k.root = kind, display, window, root
                k.keycode, k.same_screen = code, 1
                mask = KEY_PRESS_MASK if kind == KEY_PRESS else KEY_RELEASE_MASK
                x11.XSendEvent(display, window, 1, mask, ctypes.byref(e))
                x11.XFlush(display)
                time.sleep(0.05)
        elif a == "unmap":
            x11.XUnmapWindow(display, window)
        elif a == "map":
            x11.XMapWindow(display, window)
        elif a == "cover":
            x, y, w, h = (int(v) for v in actions[i + 1:i + 5])
            i += 4
            rx, ry, child = ctypes.c_int(), ctypes.c_int(), Window()
            x11.XTranslateCoordinates(display, window, root, x, y, ctypes.byref(rx),
                                      ctypes.byref(ry), ctypes.byref(child))
            white = x11.XWhitePixel(display, 0)
            cover = x11.XCreateSimpleWindow(display, root, rx.value, ry.value, w, h, 0, white,
                                            white)
            x11.XMapRaised(display, cover)
        elif a == "uncover":
            x11.XDestroyWindow(display, cover)
            cover = None
        elif a == "grab":
            i += 1
            attrs = WindowAttributes()
            x11.XGetWindowAttributes(display, window, ctypes.byref(attrs))
            w, h = attrs.width, attrs.height
            x11.XSync(display, 0)
            image = x11.XGetImage(display, window, 0, 0, w, h, ALL_PLANES, Z_PIXMAP)
            if not image:
                sys.exit("x_pointer: cannot read the window's pixels")
            out = bytearray()
            for yy in range(h):
                for xx in range(w):
                    p = x11.XGetPixel(image, xx, yy)
                    out += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))
            x11.XDestroyImage(image)
            with open(actions[i], "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(out))
        elif a == "resize":
            x11.XResizeWindow(display, window, int(actions[i + 1]), int(actions[i + 2]))
            i += 2
        elif a == "viewable":
            attrs = WindowAttributes()
            deadline = time.time() + 60
            x11.XGetWindowAttributes(display, window, ctypes.byref(attrs))
            while attrs.map_state != IS_VIEWABLE and time.time() < deadline:
                time.sleep(0.05)
                x11.XGetWindowAttributes(display, window, ctypes.byref(attrs))
            if attrs.map_state != IS_VIEWABLE:
                sys.exit("x_pointer: the window is not shown")
        elif a == "profile":
            i += 1
            profile = actions[i]
        elif a == "until":
            i += 1
            if not profile:
                sys.exit("x_pointer: until needs the profile first")
            until(display, window, profile, actions[i])
        elif a == "settle":
            rounds = 20
            if i + 1 < len(actions) and actions[i + 1].isdigit():
                i += 1
                rounds = int(actions[i])
            # A pause between pings, so that each is answered on another
            # round of the loop and not twice in one.
            for _ in range(rounds):
                serial += 1
                round_trip(display, window, protocols, ping, serial)
                time.sleep(0.03)
        elif a == "close":
            e = Event()
            c = e.client
            c.type, c.window, c.format = CLIENT_MESSAGE, window, 32
            c.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            c.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(e))
        else:
            time.sleep(float(a))
        x11.XFlush(display)
        i += 1


if __name__ == "__main__":
    main(sys.argv[1:])
