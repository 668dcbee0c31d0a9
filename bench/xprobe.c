/*
 * xprobe: starts a program on an X server that has no window manager and
 * times it from the outside, the way a user would see it.
 *
 *   xprobe [options] -- program [arguments...]
 *
 * Before starting the program it selects SubstructureNotify on the root
 * window, so it sees every top-level window created and mapped, and puts a
 * Damage object on each one, so it sees every paint. Times are milliseconds
 * from just before the program's exec (CLOCK_MONOTONIC, the clock the
 * program's own trace uses too).
 *
 * Modes (one per run):
 *   default        map and first paint of the main window, VmRSS/VmHWM at
 *                  --settle ms after exec, then CPU time and voluntary context
 *                  switches over --idle seconds of rest.
 *   --dialog N     after settling, clicks at --click X,Y (main window
 *                  coordinates) N times; each time it times the new window's
 *                  map and first paint, with --listed the "listed" line of
 *                  the program's trace (stderr, QUENDRO_TRACE), and the last paint before
 *                  the window stays still (a blinking text cursor aside),
 *                  then closes it (WM_DELETE_WINDOW).
 *   --dialog 1 --complete
 *                  the same for a big folder, timed from the trace: the first
 *                  rows and when they are painted, the folder loaded and
 *                  sorted, the file list painted after that (the listing
 *                  complete), the memory then; with --keys MS it presses Tab
 *                  and Shift+Tab by turns every MS ms from the dialog's first
 *                  paint until half a second after the listing is complete,
 *                  moving the focus out of the name box and back, and times
 *                  each key until the name box repaints in answer.
 *   --info         after settling, clicks at --click X,Y, times the new
 *                  window, then over --idle seconds measures CPU, wakeups and
 *                  every repainted rectangle of it; then closes it and
 *                  measures rest again (over --hidden-idle seconds if given),
 *                  and once more from --hidden-late seconds after closing.
 *
 * Output: one "key=value" per line on stdout.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_WINDOWS 256
/* A blinking text cursor repaints a few pixels twice a second; anything
 * smaller than this is not taken as the window still changing. */
#define CURSOR_AREA 256

struct window
{
    Window id;
    Damage damage;
    int mapped;
    double map_time;    /* last MapNotify */
    double unmap_time;  /* last UnmapNotify */
    double first_paint; /* first damage after the last map, 0 if none yet */
    double last_paint;  /* last damage seen */
    double last_change; /* last damage bigger than a text cursor's blink */
    /* damage totals while accumulating */
    long events;
    double area;
    int x0, y0, x1, y1; /* union of damaged rectangles */
};

static Display* dpy;
static Window root;
static int damage_event_base;
static struct window windows[MAX_WINDOWS];
static int window_count;
static double t0; /* just before exec */
static pid_t child = -1;
static int trace_fd = -1; /* read end of the child's stderr */
static char trace_buf[65536];
static size_t trace_len;
static double trace_listed; /* time of the last "listed" trace line */
static long trace_listed_rows = -1;
#define MAX_TRACE_KINDS 16
static char trace_seen[MAX_TRACE_KINDS][64];
static int trace_seen_count;
static char cwd[4096];        /* the folder the program starts in */
static char caption_rect[64]; /* "x,y,w,h" of the animated caption, from the trace */
/* The file dialog's listing of the starting folder, from the trace. */
static double trace_first_rows; /* first rows inserted into the folder */
static double trace_rows;       /* last rows inserted into the folder */
static double trace_sorted;     /* last sorting of the folder */
static long trace_sorted_rows = -1;
static XRectangle filelist_rect; /* the dialog's file list (its rows' area) */
static XRectangle namebox_rect;  /* the dialog's name box */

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

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void die(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    fprintf(stderr, "xprobe: ");
    vfprintf(stderr, fmt, args);
    fprintf(stderr, "\n");
    va_end(args);
    if (child > 0)
        kill(child, SIGKILL);
    exit(2);
}

/* Windows come and go; requests on one that just went are not our fault. */
static int ignore_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

static struct window* find_window(Window id)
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

static void reset_damage(struct window* w)
{
    w->events = 0;
    w->area = 0;
    w->x0 = w->y0 = 1 << 30;
    w->x1 = w->y1 = -(1 << 30);
}

/* ---- the program's trace on its stderr ---------------------------------- */

/* Lines "quendro-trace <ns> <what> [details]" are ours; the rest is passed on. */
static void trace_line(char* line)
{
    double ns;
    char what[64];
    int used = 0;
    if (sscanf(line, "quendro-trace %lf %63s %n", &ns, what, &used) < 2) {
        fprintf(stderr, "%s\n", line);
        return;
    }
    const char* rest = line + used;
    const double t = ns / 1e6;
    /* The first of each kind, from exec: where the start-up time goes. */
    if (trace_seen_count < MAX_TRACE_KINDS) {
        int seen = 0;
        for (int i = 0; i < trace_seen_count; i++)
            seen |= strcmp(trace_seen[i], what) == 0;
        if (!seen) {
            snprintf(trace_seen[trace_seen_count++], sizeof trace_seen[0], "%s", what);
            printf("trace_%s_ms=%.3f\n", what, t - t0);
        }
    }
    if (strcmp(what, "listed") == 0 || strcmp(what, "rows") == 0 || strcmp(what, "sorted") == 0) {
        /* "<what> <rows> <folder>": only the folder the program was started in */
        char* folder = NULL;
        const long rows = strtol(rest, &folder, 10);
        while (*folder == ' ')
            folder++;
        if (cwd[0] && strcmp(folder, cwd) != 0)
            return;
        if (what[0] == 'l') {
            trace_listed = t;
            trace_listed_rows = rows;
        } else if (what[0] == 'r') {
            if (rows > 0 && trace_first_rows == 0)
                trace_first_rows = t;
            trace_rows = t;
        } else {
            trace_sorted = t;
            trace_sorted_rows = rows;
        }
    } else if (strcmp(what, "caption") == 0) {
        snprintf(caption_rect, sizeof caption_rect, "%s", rest);
        caption_rect[strcspn(caption_rect, " \n")] = 0;
    } else if (strcmp(what, "filelist") == 0 || strcmp(what, "namebox") == 0) {
        int x, y, w, h;
        if (sscanf(rest, "%d,%d,%d,%d", &x, &y, &w, &h) == 4) {
            const XRectangle r = {(short)x, (short)y, (unsigned short)w, (unsigned short)h};
            *(what[0] == 'f' ? &filelist_rect : &namebox_rect) = r;
        }
    }
}

static void read_trace(void)
{
    for (;;) {
        const ssize_t n = read(trace_fd, trace_buf + trace_len, sizeof trace_buf - 1 - trace_len);
        if (n <= 0) {
            if (n == 0) {
                close(trace_fd);
                trace_fd = -1;
            }
            return;
        }
        trace_len += (size_t)n;
        trace_buf[trace_len] = 0;
        char* start = trace_buf;
        char* end;
        while ((end = strchr(start, '\n'))) {
            *end = 0;
            trace_line(start);
            start = end + 1;
        }
        trace_len -= (size_t)(start - trace_buf);
        memmove(trace_buf, start, trace_len);
        if (trace_len == sizeof trace_buf - 1)
            trace_len = 0; /* an endless line: drop it */
    }
}

/* ---- X events ------------------------------------------------------------ */

static void handle_event(XEvent* ev, double t)
{
    if (ev->type == CreateNotify) {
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
static int pump_until(double deadline, int (*done)(void*), void* arg)
{
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            handle_event(&ev, now_ms());
        }
        if (done && done(arg))
            return 1;
        const double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        struct pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {trace_fd, POLLIN, 0}};
        const int count = trace_fd >= 0 ? 2 : 1;
        if (poll(fds, (nfds_t)count, (int)(left + 1)) < 0 && errno != EINTR)
            die("poll: %s", strerror(errno));
        if (count == 2 && fds[1].revents)
            read_trace();
    }
}

static void pump_for(double ms)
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

static int is_unmapped(void* w)
{
    return !((struct window*)w)->mapped;
}

/* Waits until a top-level window other than `except` is mapped and then
 * painted, at most timeout_ms after `since`; prints <prefix>map_ms and
 * <prefix>paint_ms, counted from `since`, and gives the window's id. */
static Window await_window(Window except, double since, double timeout_ms, const char* prefix)
{
    if (!pump_until(since + timeout_ms, has_mapped, (void*)&except))
        die("no %swindow mapped within %.0f ms", prefix, timeout_ms);
    const Window id = mapped_window(except)->id;
    printf("%smap_ms=%.3f\n", prefix, find_window(id)->map_time - since);
    if (!pump_until(since + timeout_ms, has_painted, find_window(id)))
        die("%swindow not painted within %.0f ms", prefix, timeout_ms);
    printf("%spaint_ms=%.3f\n", prefix, find_window(id)->first_paint - since);
    return id;
}

static int has_listed(void* since)
{
    return trace_listed > *(double*)since;
}

static long window_pid(Window id)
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

static void close_window(Window id)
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
static double click(Window id, int x, int y)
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

/* ---- a big folder's listing ---------------------------------------------- */

static long status_field(pid_t pid, const char* task, const char* key);

static int intersects(const XRectangle* a, const XRectangle* b)
{
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}

/* The first logged damage after `since` that touches `rect` and is bigger
 * than a text cursor's blink, looking from the log's entry `from` on; 0 if
 * none. */
static double first_damage_from(size_t from, double since, const XRectangle* rect)
{
    for (size_t i = from; i < damage_count; i++)
        if (damage_log[i].t > since && damage_log[i].id == logged_window &&
            intersects(&damage_log[i].r, rect) &&
            damage_log[i].r.width * damage_log[i].r.height > CURSOR_AREA)
            return damage_log[i].t;
    return 0;
}

static double first_damage(double since, const XRectangle* rect)
{
    return first_damage_from(0, since, rect);
}

/* A key sent: when, and where the damage log stood then. */
struct key
{
    double sent;
    size_t logged;
};

static int is_answered(void* k)
{
    const struct key* key = k;
    return first_damage_from(key->logged, key->sent, &namebox_rect) > 0;
}

/* Loaded and sorted: the folder's "listed" line has come, and the model has
 * sorted it since the last rows arrived. */
static int is_sorted(void* since)
{
    return trace_listed > *(double*)since && trace_sorted > trace_rows;
}

/* ... and the file list painted since. */
static int is_shown(void* since)
{
    return is_sorted(since) &&
           first_damage(trace_sorted > trace_listed ? trace_sorted : trace_listed, &filelist_rect) >
               0;
}

static void press_tab(int shift)
{
    const KeyCode tab = XKeysymToKeycode(dpy, XK_Tab);
    const KeyCode shift_key = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(dpy, shift_key, True, CurrentTime);
    XTestFakeKeyEvent(dpy, tab, True, CurrentTime);
    XTestFakeKeyEvent(dpy, tab, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(dpy, shift_key, False, CurrentTime);
    XFlush(dpy);
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* Times the listing of the folder in the dialog `id`, opened by a click at
 * `t`; with keys_ms > 0 presses keys meanwhile, one at a time: each is timed
 * until the name box repaints in answer, and the next follows keys_ms later. */
static void time_listing(Window id, double t, double timeout_ms, double keys_ms, pid_t pid,
                         long rss_before)
{
    const double before = t;
    double* waits = NULL;
    size_t keys = 0, capacity = 0;
    int unanswered = 0;
    if (keys_ms > 0) {
        /* As a window manager would give it the focus. */
        XSetInputFocus(dpy, id, RevertToParent, CurrentTime);
        XFlush(dpy);
        double until = t + timeout_ms;
        int shown = 0;
        while (now_ms() < until) {
            /* What happened before the key is logged before it counts as sent;
             * whatever repaints the name box after that answers it. */
            XSync(dpy, False);
            pump_for(0);
            struct key key = {now_ms(), damage_count};
            press_tab((int)(keys % 2));
            const int answered = pump_until(t + timeout_ms, is_answered, &key);
            if (keys == capacity) {
                capacity = capacity ? 2 * capacity : 1024;
                waits = realloc(waits, capacity * sizeof *waits);
                if (!waits)
                    die("out of memory");
            }
            unanswered += !answered;
            if (getenv("XPROBE_DEBUG"))
                fprintf(stderr, "key %zu at %.1f: %s %.1f\n", keys, key.sent - t,
                        answered ? "answered" : "unanswered", now_ms() - key.sent);
            waits[keys++] =
                (answered ? first_damage_from(key.logged, key.sent, &namebox_rect) : now_ms()) -
                key.sent;
            if (!answered)
                break;
            pump_for(keys_ms);
            if (!shown && is_shown((void*)&before)) {
                shown = 1;
                until = now_ms() + 500;
            }
        }
        /* The focus back in the name box. */
        if (keys % 2)
            press_tab(1);
        pump_for(100);
    } else {
        pump_until(t + timeout_ms, is_shown, (void*)&before);
    }
    if (trace_first_rows > t) {
        printf("dialog1_rows_ms=%.3f\n", trace_first_rows - t);
        const double painted = first_damage(trace_first_rows, &filelist_rect);
        if (painted > 0)
            printf("dialog1_rows_paint_ms=%.3f\n", painted - t);
    }
    if (trace_listed > t) {
        printf("dialog1_listed_ms=%.3f\n", trace_listed - t);
        printf("dialog1_listed_rows=%ld\n", trace_listed_rows);
    }
    if (is_sorted((void*)&before)) {
        const double sorted = trace_sorted > trace_listed ? trace_sorted : trace_listed;
        printf("dialog1_sorted_ms=%.3f\n", sorted - t);
        printf("dialog1_sorted_rows=%ld\n", trace_sorted_rows);
        const double shown = first_damage(sorted, &filelist_rect);
        if (shown > 0)
            printf("dialog1_complete_ms=%.3f\n", shown - t);
    }
    if (keys) {
        qsort(waits, keys, sizeof *waits, by_value);
        printf("dialog1_keys=%zu\n", keys);
        printf("dialog1_unanswered=%d\n", unanswered);
        printf("dialog1_answer_max_ms=%.3f\n", waits[keys - 1]);
        printf("dialog1_answer_p95_ms=%.3f\n", waits[(size_t)(0.95 * (double)(keys - 1))]);
        printf("dialog1_answer_median_ms=%.3f\n", waits[keys / 2]);
    }
    free(waits);
    const long rss = status_field(pid, NULL, "VmRSS");
    printf("dialog1_rss_kib=%ld\n", rss);
    printf("dialog1_hwm_kib=%ld\n", status_field(pid, NULL, "VmHWM"));
    if (rss > 0 && rss_before > 0)
        printf("dialog1_added_kib=%ld\n", rss - rss_before);
}

/* ---- /proc --------------------------------------------------------------- */

static long status_field(pid_t pid, const char* task, const char* key)
{
    char path[512], line[256];
    if (task)
        snprintf(path, sizeof path, "/proc/%d/task/%s/status", (int)pid, task);
    else
        snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    long value = -1;
    const size_t len = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, len) == 0 && line[len] == ':') {
            value = strtol(line + len + 1, NULL, 10);
            break;
        }
    fclose(f);
    return value;
}

struct usage
{
    double cpu_ticks_ms;  /* utime + stime of the whole process, clock-tick grained */
    double user_ticks_ms; /* utime alone */
    double cpu_ns;        /* time on a CPU, summed over its threads (schedstat) */
    long csw_main;        /* voluntary context switches of the main thread */
    long csw_all;         /* ... of all its threads */
    long csw_forced;      /* involuntary ones, all threads */
    int threads;
};

static struct usage usage_of(pid_t pid)
{
    struct usage u = {0};
    char path[512], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (f) {
        if (fgets(buf, sizeof buf, f)) {
            const char* p = strrchr(buf, ')');
            unsigned long utime = 0, stime = 0;
            /* after "(comm)": state ppid pgrp session tty tpgid flags minflt
             * cminflt majflt cmajflt utime stime */
            if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                            &stime) == 2) {
                u.cpu_ticks_ms = (double)(utime + stime) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
                u.user_ticks_ms = (double)utime * 1000.0 / (double)sysconf(_SC_CLK_TCK);
            }
        }
        fclose(f);
    }
    u.csw_main = status_field(pid, NULL, "voluntary_ctxt_switches");
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir)
        return u;
    struct dirent* entry;
    while ((entry = readdir(dir))) {
        if (entry->d_name[0] == '.')
            continue;
        u.threads++;
        u.csw_all += status_field(pid, entry->d_name, "voluntary_ctxt_switches");
        u.csw_forced += status_field(pid, entry->d_name, "nonvoluntary_ctxt_switches");
        snprintf(path, sizeof path, "/proc/%d/task/%s/schedstat", (int)pid, entry->d_name);
        f = fopen(path, "r");
        if (f) {
            double ns = 0;
            if (fscanf(f, "%lf", &ns) == 1)
                u.cpu_ns += ns;
            fclose(f);
        }
    }
    closedir(dir);
    return u;
}

static void print_rest(const char* prefix, pid_t pid, double seconds, Window watched)
{
    struct window* w = find_window(watched);
    if (w)
        reset_damage(w);
    const struct usage before = usage_of(pid);
    pump_for(seconds * 1000.0);
    const struct usage after = usage_of(pid);
    printf("%s_cpu_ms=%.3f\n", prefix, (after.cpu_ns - before.cpu_ns) / 1e6);
    printf("%s_cpu_tick_ms=%.0f\n", prefix, after.cpu_ticks_ms - before.cpu_ticks_ms);
    printf("%s_cpu_pct=%.3f\n", prefix, (after.cpu_ns - before.cpu_ns) / 1e7 / seconds);
    printf("%s_csw=%ld\n", prefix, after.csw_all - before.csw_all);
    printf("%s_csw_main=%ld\n", prefix, after.csw_main - before.csw_main);
    printf("%s_csw_forced=%ld\n", prefix, after.csw_forced - before.csw_forced);
    printf("%s_threads=%d\n", prefix, after.threads);
    if (w) {
        printf("%s_damage_events=%ld\n", prefix, w->events);
        printf("%s_damage_area=%.0f\n", prefix, w->area);
        if (w->events)
            printf("%s_damage_box=%d,%d,%d,%d\n", prefix, w->x0, w->y0, w->x1 - w->x0,
                   w->y1 - w->y0);
    }
}

/* ---- main ---------------------------------------------------------------- */

static void usage_exit(void)
{
    fprintf(stderr, "usage: xprobe [--idle S] [--settle MS] [--timeout S] [--click X,Y]\n"
                    "              [--dialog N [--listed] | --dialog 1 --complete [--keys MS]\n"
                    "               | --info [--hidden-idle S] [--hidden-late S]]\n"
                    "              -- program [args...]\n");
    exit(2);
}

int main(int argc, char** argv)
{
    double idle = 10, settle = 1000, timeout = 30, hidden_idle = -1, hidden_late = 0;
    double keys_ms = 0;
    int click_x = -1, click_y = -1, dialogs = 0, info = 0, listed = 0, complete = 0;
    int i = 1;
    for (; i < argc; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        if (strcmp(argv[i], "--info") == 0) {
            info = 1;
            continue;
        }
        if (strcmp(argv[i], "--listed") == 0) {
            listed = 1;
            continue;
        }
        if (strcmp(argv[i], "--complete") == 0) {
            complete = 1;
            continue;
        }
        if (i + 1 >= argc)
            usage_exit();
        if (strcmp(argv[i], "--idle") == 0)
            idle = atof(argv[++i]);
        else if (strcmp(argv[i], "--hidden-idle") == 0)
            hidden_idle = atof(argv[++i]);
        else if (strcmp(argv[i], "--hidden-late") == 0)
            hidden_late = atof(argv[++i]);
        else if (strcmp(argv[i], "--settle") == 0)
            settle = atof(argv[++i]);
        else if (strcmp(argv[i], "--timeout") == 0)
            timeout = atof(argv[++i]);
        else if (strcmp(argv[i], "--dialog") == 0)
            dialogs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--keys") == 0)
            keys_ms = atof(argv[++i]);
        else if (strcmp(argv[i], "--click") == 0) {
            if (sscanf(argv[++i], "%d,%d", &click_x, &click_y) != 2)
                usage_exit();
        } else
            usage_exit();
    }
    if (i >= argc || ((dialogs || info) && click_x < 0) || (complete && dialogs != 1) ||
        (keys_ms > 0 && !complete))
        usage_exit();

    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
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
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        die("pipe: %s", strerror(errno));
    fflush(NULL);
    t0 = now_ms();
    child = fork();
    if (child < 0)
        die("fork: %s", strerror(errno));
    if (child == 0) {
        dup2(pipe_fds[1], STDERR_FILENO);
        execvp(argv[i], argv + i);
        fprintf(stderr, "xprobe: exec %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }
    close(pipe_fds[1]);
    trace_fd = pipe_fds[0];
    fcntl(trace_fd, F_SETFL, O_NONBLOCK);

    const Window main_id = await_window(None, t0, timeout * 1000, "");

    /* The window's _NET_WM_PID names the process even when the program was
     * started through a wrapper. */
    long pid = window_pid(main_id);
    if (pid <= 0)
        pid = child;

    if (now_ms() < t0 + settle)
        pump_until(t0 + settle, NULL, NULL);
    const struct usage started = usage_of((pid_t)pid);
    printf("start_cpu_ms=%.3f\n", started.cpu_ns / 1e6);
    printf("start_user_tick_ms=%.0f\n", started.user_ticks_ms);
    printf("start_system_tick_ms=%.0f\n", started.cpu_ticks_ms - started.user_ticks_ms);
    printf("rss_kib=%ld\n", status_field((pid_t)pid, NULL, "VmRSS"));
    printf("hwm_kib=%ld\n", status_field((pid_t)pid, NULL, "VmHWM"));

    if (dialogs) {
        for (int n = 1; n <= dialogs; n++) {
            const double listed_before = trace_listed;
            const long rss_before = status_field((pid_t)pid, NULL, "VmRSS");
            logging = complete;
            const double t = click(main_id, click_x, click_y);
            char prefix[32];
            snprintf(prefix, sizeof prefix, "dialog%d_", n);
            const Window dialog_id = await_window(main_id, t, timeout * 1000, prefix);
            struct window* dialog = find_window(dialog_id);
            XWindowAttributes shape;
            if (XGetWindowAttributes(dpy, dialog_id, &shape))
                printf("dialog%d_geometry=%d,%d,%d,%d\n", n, shape.x, shape.y, shape.width,
                       shape.height);
            if (complete) {
                logged_window = dialog_id;
                time_listing(dialog_id, t, timeout * 1000, keys_ms, (pid_t)pid, rss_before);
                logging = 0;
                close_window(dialog_id);
                if (!pump_until(now_ms() + timeout * 1000, is_unmapped, dialog))
                    die("dialog not closed within %.0f s", timeout);
                continue;
            }
            /* The folder's listing: the trace's word when the program gives it
             * (a listing already held is not announced again); and the last
             * paint before the dialog stays still for a second. */
            if (listed)
                pump_until(n == 1 ? t + timeout * 1000 : dialog->first_paint + 1500, has_listed,
                           (void*)&listed_before);
            if (trace_listed > listed_before) {
                printf("dialog%d_listed_ms=%.3f\n", n, trace_listed - t);
                printf("dialog%d_listed_rows=%ld\n", n, trace_listed_rows);
            }
            for (;;) {
                const double last = dialog->last_change;
                pump_for(1000);
                dialog = find_window(dialog_id);
                if (dialog->last_change == last || now_ms() > t + timeout * 1000)
                    break;
            }
            printf("dialog%d_still_ms=%.3f\n", n, dialog->last_change - t);
            close_window(dialog_id);
            if (!pump_until(now_ms() + timeout * 1000, is_unmapped, dialog))
                die("dialog not closed within %.0f s", timeout);
            pump_for(500);
        }
    }

    if (info) {
        const double t = click(main_id, click_x, click_y);
        const Window box_id = await_window(main_id, t, timeout * 1000, "info_");
        pump_for(1000);
        XWindowAttributes attributes;
        XGetWindowAttributes(dpy, box_id, &attributes);
        printf("info_size=%d,%d\n", attributes.width, attributes.height);
        if (caption_rect[0])
            printf("info_caption=%s\n", caption_rect);
        print_rest("info", (pid_t)pid, idle, box_id);
        find_window(main_id)->events = 0;
        close_window(box_id);
        if (!pump_until(now_ms() + timeout * 1000, is_unmapped, find_window(box_id)))
            die("window not closed within %.0f s", timeout);
        const double hidden_at = now_ms();
        pump_for(1000);
        print_rest("hidden", (pid_t)pid, hidden_idle >= 0 ? hidden_idle : idle, main_id);
        if (hidden_late > 0) {
            pump_until(hidden_at + hidden_late * 1000, NULL, NULL);
            print_rest("late", (pid_t)pid, hidden_idle >= 0 ? hidden_idle : idle, main_id);
        }
    } else if (!dialogs) {
        print_rest("idle", (pid_t)pid, idle, main_id);
    }

    if (pid != child)
        kill((pid_t)pid, SIGTERM);
    kill(child, SIGTERM);
    /* The rusage of the whole run, every thread's included, even those that
     * have ended (the /proc figures above count the live ones only). */
    struct rusage used;
    pid_t ended = 0;
    for (int tries = 0; tries < 100 && ended != child; tries++) {
        ended = wait4(child, NULL, WNOHANG, &used);
        if (ended != child)
            usleep(20000);
    }
    if (ended != child) {
        kill(child, SIGKILL);
        wait4(child, NULL, 0, &used);
    }
    if (pid == child)
        printf("run_cpu_ms=%.3f\n",
               (double)(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
                   (double)(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3);
    fflush(stdout);
    return 0;
}
