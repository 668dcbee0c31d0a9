"""The few Xlib calls the end-to-end tests need, through ctypes.

Input goes through xdotool (real XTEST clicks and keys); this module only
looks at windows (which are mapped, where, their titles and owners) and does
the few things a window manager does for the user: sends a window the
WM_DELETE_WINDOW message when the user presses its close box, moves a window
the user drags by its title bar, and raises a window the user clicks on.
It needs nothing beyond Python's standard library, libX11, which xdotool
already pulls in, and libXfixes, which tells who takes the clipboard.
"""

import ctypes
import ctypes.util
from dataclasses import dataclass

_lib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
_xfixes = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong

IS_VIEWABLE = 2
CLIENT_MESSAGE = 33
ANY_PROPERTY_TYPE = 0


class _WindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", Window),
        ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
        ("window", Window), ("message_type", Atom), ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _SelectionNotify(ctypes.Structure):
    """XFixesSelectionNotifyEvent."""
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
        ("window", Window), ("subtype", ctypes.c_int), ("owner", Window),
        ("selection", Atom), ("timestamp", ctypes.c_ulong), ("selection_timestamp", ctypes.c_ulong),
    ]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("selection", _SelectionNotify), ("pad", ctypes.c_long * 24)]


_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_lib.XOpenDisplay.restype = ctypes.c_void_p
_lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_lib.XDefaultRootWindow.restype = Window
_lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_lib.XInternAtom.restype = Atom
_lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_lib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
_lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(_WindowAttributes)]
_lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(Window)]
_lib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
    ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_lib.XFree.argtypes = [ctypes.c_void_p]
_lib.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
_lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.XMoveWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int]
_lib.XRaiseWindow.argtypes = [ctypes.c_void_p, Window]
_lib.XSetErrorHandler.restype = ctypes.c_void_p
_lib.XPending.argtypes = [ctypes.c_void_p]
_lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xfixes.XFixesSelectSelectionInput.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_ulong]

XFIXES_SELECTION_NOTIFY = 0  # the event, from the extension's first event
XFIXES_SET_SELECTION_OWNER = 0  # its subtype, and the mask's bit
_lib.XSetErrorHandler.argtypes = [_ErrorHandler]


def _ignore_error(_display, _event):
    # A window may vanish between listing it and asking about it; Xlib's own
    # handler would end the test process for that.
    return 0


_ignore_error_handler = _ErrorHandler(_ignore_error)
_lib.XSetErrorHandler(_ignore_error_handler)


@dataclass(frozen=True)
class TopLevel:
    """A top-level window as the tests see it."""
    id: int
    x: int
    y: int
    width: int
    height: int
    override_redirect: bool
    title: str
    wm_class: tuple
    transient_for: int
    pid: int


class Display:
    """One connection to an X server, closed before the server goes away."""

    def __init__(self, name):
        self._dpy = _lib.XOpenDisplay(name.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot connect to X display {name}")
        self.root = _lib.XDefaultRootWindow(self._dpy)
        self._atoms = {}

    def close(self):
        if self._dpy:
            _lib.XCloseDisplay(self._dpy)
            self._dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _lib.XInternAtom(self._dpy, name.encode(), 0)
        return self._atoms[name]

    def screen_size(self):
        attrs = _WindowAttributes()
        _lib.XGetWindowAttributes(self._dpy, self.root, ctypes.byref(attrs))
        return attrs.width, attrs.height

    def _property(self, window, name):
        """The property's type name, format and raw bytes, or None."""
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = _lib.XGetWindowProperty(self._dpy, window, self.atom(name), 0, 1 << 20, 0,
                                         ANY_PROPERTY_TYPE, ctypes.byref(actual_type),
                                         ctypes.byref(actual_format), ctypes.byref(count),
                                         ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if actual_format.value == 32:
                # Format-32 items come back as C longs.
                items = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
                return [items[i] & 0xFFFFFFFF for i in range(count.value)]
            unit = actual_format.value // 8
            return ctypes.string_at(data.value, count.value * unit)
        finally:
            _lib.XFree(data)

    def property(self, window, name):
        """A window property: a list of numbers for 32-bit items, else bytes; None if unset."""
        return self._property(window, name)

    def _title(self, window):
        title = self._property(window, "_NET_WM_NAME")
        if isinstance(title, bytes):
            return title.decode("utf-8", "surrogateescape")
        title = self._property(window, "WM_NAME")
        return title.decode("latin-1") if isinstance(title, bytes) else ""

    def _children(self, window):
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not _lib.XQueryTree(self._dpy, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        ids = [children[i] for i in range(count.value)]
        if children:
            _lib.XFree(children)
        return ids

    def _attributes(self, window):
        attrs = _WindowAttributes()
        return attrs if _lib.XGetWindowAttributes(self._dpy, window, ctypes.byref(attrs)) else None

    def top_levels(self, viewable_only=True):
        """The programs' top-level windows, bottom to top in stacking order.

        Without a window manager they are the root's children. Under one, the
        root's children are its frames: the programs' windows are those it
        manages, in the order it stacks them (_NET_CLIENT_LIST_STACKING), and
        above them the pop-ups it leaves alone (override-redirect).
        """
        ids = self._children(self.root)
        managed = self._property(self.root, "_NET_CLIENT_LIST_STACKING")
        if isinstance(managed, list) and managed:
            ids = managed + [wid for wid in ids
                             if (attrs := self._attributes(wid)) and attrs.override_redirect]
        result = []
        for wid in ids:
            attrs = self._attributes(wid)
            if not attrs:
                continue
            if viewable_only and attrs.map_state != IS_VIEWABLE:
                continue
            x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
            _lib.XTranslateCoordinates(self._dpy, wid, self.root, 0, 0, ctypes.byref(x),
                                       ctypes.byref(y), ctypes.byref(child))
            wm_class = self._property(wid, "WM_CLASS")
            transient = self._property(wid, "WM_TRANSIENT_FOR")
            pid = self._property(wid, "_NET_WM_PID")
            result.append(TopLevel(
                id=wid, x=x.value, y=y.value, width=attrs.width, height=attrs.height,
                override_redirect=bool(attrs.override_redirect), title=self._title(wid),
                wm_class=tuple(wm_class.decode("latin-1").split("\0")[:2]) if isinstance(wm_class, bytes) else (),
                transient_for=transient[0] if isinstance(transient, list) and transient else 0,
                pid=pid[0] if isinstance(pid, list) and pid else 0))
        return result

    def is_viewable(self, window):
        attrs = self._attributes(window)
        return bool(attrs) and attrs.map_state == IS_VIEWABLE

    def protocols(self, window):
        atoms = self._property(window, "WM_PROTOCOLS")
        return set(atoms) if isinstance(atoms, list) else set()

    def send_delete_window(self, window):
        """Does what a window manager does for a click on the close box.

        The ICCCM way: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW,
        sent to the window itself with an empty event mask, so the program
        decides what closing means (unlike XDestroyWindow or XKillClient).
        """
        event = _Event()
        message = event.client
        message.type = CLIENT_MESSAGE
        message.send_event = 1
        message.window = window
        message.message_type = self.atom("WM_PROTOCOLS")
        message.format = 32
        message.data[0] = self.atom("WM_DELETE_WINDOW")
        message.data[1] = 0  # CurrentTime
        if not _lib.XSendEvent(self._dpy, window, 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        _lib.XSync(self._dpy, 0)

    def move_window(self, window, x, y):
        """Moves a top-level window, as a window manager does at the end of a
        drag by the title bar; the program learns of it from ConfigureNotify.
        Synced, so whatever input comes next reaches the program after it."""
        _lib.XMoveWindow(self._dpy, window, x, y)
        _lib.XSync(self._dpy, 0)

    def raise_window(self, window):
        """Puts a window on top, as a window manager does when it is clicked."""
        _lib.XRaiseWindow(self._dpy, window)
        _lib.XSync(self._dpy, 0)


class SelectionTakes:
    """Each time a program takes a selection (the clipboard, by default) from
    now on, as XFixes tells it: a copy takes the clipboard anew even where the
    program held it already, so a copy is seen without putting anything there
    first. On a connection of its own, whose events nothing else reads."""

    def __init__(self, name, selection="CLIPBOARD"):
        self._display = Display(name)
        dpy = self._display._dpy
        base, error = ctypes.c_int(), ctypes.c_int()
        if not _xfixes.XFixesQueryExtension(dpy, ctypes.byref(base), ctypes.byref(error)):
            self.close()
            raise RuntimeError(f"the X server of {name} has no XFixes")
        major, minor = ctypes.c_int(5), ctypes.c_int(0)
        _xfixes.XFixesQueryVersion(dpy, ctypes.byref(major), ctypes.byref(minor))
        self._notify = base.value + XFIXES_SELECTION_NOTIFY
        _xfixes.XFixesSelectSelectionInput(dpy, self._display.root, self._display.atom(selection),
                                           1 << XFIXES_SET_SELECTION_OWNER)
        # Synced: a take that follows the constructor is one it sees.
        _lib.XSync(dpy, 0)

    def taken(self):
        """The windows that took the selection since the last call, oldest first."""
        dpy = self._display._dpy
        owners = []
        event = _Event()
        _lib.XSync(dpy, 0)
        while _lib.XPending(dpy):
            _lib.XNextEvent(dpy, ctypes.byref(event))
            notify = event.selection
            if notify.type == self._notify and notify.subtype == XFIXES_SET_SELECTION_OWNER and notify.owner:
                owners.append(notify.owner)
        return owners

    def close(self):
        self._display.close()
