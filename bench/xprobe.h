/*
 * What xprobe's parts share, lowest first: the clock and the way out
 * (xprobe_base.c), the run's settings, the top-level windows it watches and
 * the X events that move them (xprobe_window.c), the program's trace on its
 * stderr (xprobe_trace.c), the program's figures in /proc (xprobe_usage.c),
 * the modes (xprobe_dialog.c, xprobe_info.c), and on top of them all the run
 * itself (xprobe.c), which none of the others calls.
 */
#ifndef XPROBE_H
#define XPROBE_H

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <stddef.h>

/* A blinking text cursor repaints a few pixels twice a second; anything
 * smaller than this is not taken as the window still changing. */
#define CURSOR_AREA 256

/* ---- xprobe_base.c: the clock and the way out ----------------------------- */

extern double t0; /* just before exec */

double now_ms(void);
/* Says what went wrong, kills the process kill_on_die() named, exits with 2. */
void die(const char* fmt, ...) __attribute__((format(printf, 1, 2), noreturn));
void kill_on_die(pid_t pid);

/* ---- the run's settings and its program (xprobe.c fills them) ------------ */

struct options
{
    double idle;        /* --idle: seconds of rest measured */
    double settle;      /* --settle: ms after exec before the first figures */
    double timeout;     /* --timeout: seconds a window may take */
    double hidden_idle; /* --hidden-idle, or -1 for --idle */
    double hidden_late; /* --hidden-late, 0 if not given */
    double keys_ms;     /* --keys */
    int click_x, click_y;
    int dialogs; /* --dialog N */
    int info;
    int listed;
    int complete;
    double pings_ms;   /* --pings: a ping this long after each answer */
    int own_window;    /* --window: the program's first window is the dialog */
    const char* stall; /* --stall FLAG: a stalling share, stalled while FLAG exists */
    const char* first; /* --first PATH: chosen in a first opening (with --stall) */
    char** command;    /* the program and its arguments, NULL-terminated */
};

/* The program as it runs: the process that owns its main window (which is
 * not the child when a wrapper started it) and that window. */
struct program
{
    pid_t pid;
    Window main_window;
};

/* ---- xprobe_window.c: windows, events, clicks and keys ------------------- */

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

extern Display* dpy;

/* Connects to the display and watches the root window for top-level
 * windows; dies without the DAMAGE and XTEST extensions. */
void open_display(void);
struct window* find_window(Window id);
void reset_damage(struct window* w);

/* Handles events and trace lines until done() says so or the deadline
 * passes; returns 1 if done() said so. */
int pump_until(double deadline, int (*done)(void*), void* arg);
void pump_for(double ms);
int is_unmapped(void* w);
Window await_window(Window except, double since, double timeout_ms, const char* prefix);
/* The same in two steps: the map (None if none came in time; prints
 * <prefix>map_ms), then the first paint (dies if none comes). */
Window try_await_map(Window except, double since, double timeout_ms, const char* prefix);
Window await_paint(Window id, double since, double timeout_ms, const char* prefix);
long window_pid(Window id);
void close_window(Window id);
double click(Window id, int x, int y);
void press_tab(int shift);
/* A key, with a modifier held (0 for none). */
void press_key(KeySym sym, KeySym modifier);

/* Every damage of the program's windows, kept while a listing is timed:
 * log_damage(1) keeps it from now on, log_damage(0) no longer; the first
 * damage is looked for in the logged window's alone. */
void log_damage(int on);
void set_logged_window(Window id);
size_t damage_logged(void); /* the log's entries so far */
/* The first logged damage after `since` that touches `rect` and is bigger
 * than a text cursor's blink, looking from the log's entry `from` on; 0 if
 * none. */
double first_damage_from(size_t from, double since, const XRectangle* rect);
double first_damage(double since, const XRectangle* rect);

/* ---- xprobe_ping.c: _NET_WM_PING, as a window manager sends it --------- */

/* Pings `id` every_ms after each answer, one ping out at a time, while
 * pump_until runs; pings_retarget sends the next ones to another window. */
void pings_start(Window id, double every_ms);
void pings_retarget(Window id);
void pings_stop(void);
/* Waits of pings sent before `t` are not counted. */
void pings_count_from(double t);
/* Sends a ping now, besides the periodic ones; returns when. */
double ping_now(Window id);
/* For pump_until: sends the periodic ping when due; gives the ms until the
 * next one, or -1 if none is due before an answer. */
double pings_tick(void);
/* Takes a client message that answers a ping; 1 if it was one. */
int ping_answer(const XClientMessageEvent* e, double t);
/* Has a ping sent at `sent` or later been answered, and when first (0: not). */
int ping_answered_since(double sent);
double ping_answer_of(double sent);
/* The longest wait of a counted ping that waited at any time since `since`,
 * the one still waiting included. */
double longest_ping_since(double since);
/* After a key sent to `id`: pings it until the key has been read and
 * handled (see xprobe_ping.c); gives when, or 0 if not by the deadline. */
double await_key_read(Window id, double deadline);
/* <prefix>pings, _ping_unanswered, _ping_max_ms, _ping_mean_ms. */
void print_pings(const char* prefix);

/* ---- xprobe_trace.c: the program's trace on its stderr ------------------- */

extern int trace_fd;        /* read end of the child's stderr */
extern double trace_listed; /* time of the last "listed" trace line */
extern long trace_listed_rows;
extern char caption_rect[64]; /* "x,y,w,h" of the animated caption, from the trace */
/* The file dialog's listing of the starting folder, from the trace. */
extern double trace_first_rows; /* first rows inserted into the folder */
extern double trace_rows;       /* last rows inserted into the folder */
extern double trace_sorted;     /* last sorting of the folder */
extern long trace_sorted_rows;
extern XRectangle filelist_rect; /* the dialog's file list (its rows' area) */
extern XRectangle namebox_rect;  /* the dialog's name box */

/* Reads the trace from `fd`, of a program started in the current folder. */
void open_trace(int fd);
void read_trace(void);

/* ---- xprobe_usage.c: the program's figures in /proc ---------------------- */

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

long status_field(pid_t pid, const char* task, const char* key);
struct usage usage_of(pid_t pid);
/* Measures `seconds` of rest and prints <prefix>_cpu_ms and the rest, with
 * the damage of the window `watched` meanwhile. */
void print_rest(const char* prefix, pid_t pid, double seconds, Window watched);

/* ---- the modes ----------------------------------------------------------- */

void run_dialogs(const struct options* o, const struct program* p); /* xprobe_dialog.c */
void run_info(const struct options* o, const struct program* p);    /* xprobe_info.c */
void run_stalled(const struct options* o, const struct program* p); /* xprobe_stall.c */

#endif
