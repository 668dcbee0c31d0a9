/*
 * xprobe's view of the X server: the top-level windows the program maps,
 * their paints (DAMAGE), the events that move them, and the clicks and keys
 * it sends (XTEST).
 */
#include "xprobe.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_WINDOWS 256

Display* dpy;
static Window root;
static int damage_event_base;
static struct window windows[MAX_WINDOWS];
static int window_count;

/* Every damage of the program's windows, kept while a listing is timed. */
struct damage
{
    double t;
    Window id;
    XRectangle r;
};
static int logging;
static Window logged_window; /* the one first_damage() looks at */
static struct damage* damage_log;
static size_t damage_count, damage_capacity;

static int ignore_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

struct window* find_window(Window id)
{
    for (int i = 0; i < window_count; i++)
        if (windows[i].id == id)
            return &windows[i];
    return NULL;
}

static struct window* add_window(Window id)
{
    struct window* w = find_window(id);
    if (w)
        return w;
    if (window_count == MAX_WINDOWS)
        die("too many windows");
    w = &windows[window_count++];
    memset(w, 0, sizeof *w);
    w->id = id;
    w->damage = XDamageCreate(dpy, id, XDamageReportRawRectangles);
    return w;
}

void reset_damage(struct window* w)
{
    w->events = 0;
    w->area = 0;
    w->x0 = w->y0 = 1 << 30;
    w->x1 = w->y1 = -(1 << 30);
}

void open_display(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        die("cannot open display");
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(dpy);
    int damage_error_base, major, minor, event_base, error_base;
    if (!XDamageQueryExtension(dpy, &damage_event_base, &damage_error_base))
        die("no DAMAGE extension");
    XDamageQueryVersion(dpy, &major, &minor);
    if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor))
        die("no XTEST extension");
    /* Qt sends its answers to pings to the root window for StructureNotify,
     * GTK for SubstructureNotify; both come here. */
    XSelectInput(dpy, root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(dpy, False);
}

/* ---- X events ------------------------------------------------------------ */

static void handle_event(XEvent* ev, double t)
{
    if (ev->type == ClientMessage) {
        ping_answer(&ev->xclient, t);
    } else if (ev->type == CreateNotify) {
        if (ev->xcreatewindow.parent == root && !ev->xcreatewindow.override_redirect)
            add_window(ev->xcreatewindow.window);
    } else if (ev->type == MapNotify) {
        struct window* w = find_window(ev->xmap.window);
        if (w) {
            w->mapped = 1;
            w->map_time = t;
            w->first_paint = 0;
            w->last_change = 0;
        }
    } else if (ev->type == UnmapNotify) {
        struct window* w = find_window(ev->xunmap.window);
        if (w) {
            w->mapped = 0;
            w->unmap_time = t;
        }
    } else if (ev->type == damage_event_base + XDamageNotify) {
        XDamageNotifyEvent* de = (XDamageNotifyEvent*)ev;
        struct window* w = find_window(de->drawable);
        if (!w || !w->mapped)
            return;
        if (w->first_paint == 0)
            w->first_paint = t;
        w->last_paint = t;
        if (de->area.width * de->area.height > CURSOR_AREA)
            w->last_change = t;
        w->events++;
        w->area += (double)de->area.width * de->area.height;
        if (logging) {
            if (damage_count == damage_capacity) {
                damage_capacity = damage_capacity ? 2 * damage_capacity : 4096;
                damage_log = realloc(damage_log, damage_capacity * sizeof *damage_log);
                if (!damage_log)
                    die("out of memory");
            }
            damage_log[damage_count].t = t;
            damage_log[damage_count].id = w->id;
            damage_log[damage_count].r = de->area;
            damage_count++;
        }
        if (de->area.x < w->x0)
            w->x0 = de->area.x;
        if (de->area.y < w->y0)
            w->y0 = de->area.y;
        if (de->area.x + de->area.width > w->x1)
            w->x1 = de->area.x + de->area.width;
        if (de->area.y + de->area.height > w->y1)
            w->y1 = de->area.y + de->area.height;
    }
}

/* Handles events and trace lines until done() says so or the deadline
 * passes; returns 1 if done() said so. */
int pump_until(double deadline, int (*done)(void*), void* arg)
{
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            handle_event(&ev, now_ms());
        }
        if (done && done(arg))
            return 1;
        double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        const double ping_in = pings_tick();
        if (ping_in >= 0 && ping_in < left)
            left = ping_in;
        /* A ping sent just now was flushed, and the connection reads what
         * the server has sent meanwhile into its own queue as it writes:
         * the socket may be empty with the answers queued. Polling then
         * slept until some other event came (a text cursor's blink, half a
         * second later) or until the deadline. */
        if (XEventsQueued(dpy, QueuedAfterReading))
            continue;
        struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {trace_fd, POLLIN, 0}};
        const int count = trace_fd >= 0 ? 2 : 1;
        if (poll(fds, (nfds_t)count, (int)(left + 1)) < 0 && errno != EINTR)
            die("poll: %s", strerror(errno));
        if (count == 2 && fds[1].revents)
            read_trace();
    }
}

void pump_for(double ms)
{
    pump_until(now_ms() + ms, NULL, NULL);
}

/* A mapped top-level window other than `except`, the newest first. */
static struct window* mapped_window(Window except)
{
    for (int i = window_count - 1; i >= 0; i--)
        if (windows[i].mapped && windows[i].id != except)
            return &windows[i];
    return NULL;
}

static int has_mapped(void* except)
{
    return mapped_window(*(Window*)except) != NULL;
}

static int has_painted(void* w)
{
    return ((struct window*)w)->first_paint > 0;
}

int is_unmapped(void* w)
{
    return !((struct window*)w)->mapped;
}

/* Waits until a top-level window other than `except` is mapped and then
 * painted, at most timeout_ms after `since`; prints <prefix>map_ms and
 * <prefix>paint_ms, counted from `since`, and gives the window's id. */
Window await_window(Window except, double since, double timeout_ms, const char* prefix)
{
    const Window id = try_await_map(except, since, timeout_ms, prefix);
    if (id == None)
        die("no %swindow mapped within %.0f ms", prefix, timeout_ms);
    return await_paint(id, since, timeout_ms, prefix);
}

Window try_await_map(Window except, double since, double timeout_ms, const char* prefix)
{
    if (!pump_until(since + timeout_ms, has_mapped, (void*)&except))
        return None;
    const Window id = mapped_window(except)->id;
    printf("%smap_ms=%.3f\n", prefix, find_window(id)->map_time - since);
    return id;
}

Window await_paint(Window id, double since, double timeout_ms, const char* prefix)
{
    if (!pump_until(since + timeout_ms, has_painted, find_window(id)))
        die("%swindow not painted within %.0f ms", prefix, timeout_ms);
    printf("%spaint_ms=%.3f\n", prefix, find_window(id)->first_paint - since);
    return id;
}

long window_pid(Window id)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    const Atom atom = XInternAtom(dpy, "_NET_WM_PID", False);
    if (XGetWindowProperty(dpy, id, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

void close_window(Window id)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, id, False, NoEventMask, &ev);
    XFlush(dpy);
}

/* A left click at (x, y) of window `id`; returns the time it was sent. */
double click(Window id, int x, int y)
{
    int rx, ry;
    Window unused;
    XTranslateCoordinates(dpy, id, root, x, y, &rx, &ry, &unused);
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XSync(dpy, False);
    pump_for(50); /* let the program see the pointer arrive, as a hand would */
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    return now_ms();
}

void press_key(KeySym sym, KeySym modifier)
{
    const KeyCode key = XKeysymToKeycode(dpy, sym);
    const KeyCode held = modifier ? XKeysymToKeycode(dpy, modifier) : 0;
    if (held)
        XTestFakeKeyEvent(dpy, held, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key, False, CurrentTime);
    if (held)
        XTestFakeKeyEvent(dpy, held, False, CurrentTime);
    XFlush(dpy);
}

void press_tab(int shift)
{
    press_key(XK_Tab, shift ? XK_Shift_L : 0);
}

/* ---- the damage log -------------------------------------------------------- */

void log_damage(int on)
{
    logging = on;
}

void set_logged_window(Window id)
{
    logged_window = id;
}

size_t damage_logged(void)
{
    return damage_count;
}

static int intersects(const XRectangle* a, const XRectangle* b)
{
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}

/* The first logged damage after `since` that touches `rect` and is bigger
 * than a text cursor's blink, looking from the log's entry `from` on; 0 if
 * none. */
double first_damage_from(size_t from, double since, const XRectangle* rect)
{
    for (size_t i = from; i < damage_count; i++)
        if (damage_log[i].t > since && damage_log[i].id == logged_window &&
            intersects(&damage_log[i].r, rect) &&
            damage_log[i].r.width * damage_log[i].r.height > CURSOR_AREA)
            return damage_log[i].t;
    return 0;
}

double first_damage(double since, const XRectangle* rect)
{
    return first_damage_from(0, since, rect);
}
