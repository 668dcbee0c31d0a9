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
 *   --window       the program's first window is the dialog itself (a
 *                  desktop's chooser started on its own): its map and first
 *                  paint from exec, with --complete its listing, which, with
 *                  no trace to tell it, is complete once the window has
 *                  stayed still for a second while answering every ping.
 *   --pings MS     with the modes above and --stall: sends the dialog's
 *                  window (the main window until it is mapped) a
 *                  _NET_WM_PING MS ms after each answer, as a window manager
 *                  does, and times each until it is answered (xprobe_ping.c).
 *   --stall FLAG   the dialog opened on a share that stalls while FLAG
 *                  exists (xprobe_stall.c): the share stalled, pings and keys
 *                  timed while the dialog opens, goes up and has a name typed;
 *                  with --first PATH, PATH is chosen in a first opening
 *                  while the share answers.
 *   --info         after settling, clicks at --click X,Y, times the new
 *                  window, then over --idle seconds measures CPU, wakeups and
 *                  every repainted rectangle of it; then closes it and
 *                  measures rest again (over --hidden-idle seconds if given),
 *                  and once more from --hidden-late seconds after closing.
 *
 * Output: one "key=value" per line on stdout.
 *
 * This file holds the run: options, the program started and ended, its start
 * and its rest. It stands on the other parts and none of them on it:
 * xprobe.h says where each is.
 */
#define _GNU_SOURCE
#include "xprobe.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t child = -1;

static void usage_exit(void)
{
    fprintf(stderr,
            "usage: xprobe [--idle S] [--settle MS] [--timeout S] [--click X,Y]\n"
            "              [--dialog N [--listed] | --dialog 1 --complete [--keys MS]\n"
            "               | --window [--complete [--keys MS]] | --stall FLAG [--first PATH]\n"
            "               | --info [--hidden-idle S] [--hidden-late S]] [--pings MS]\n"
            "              -- program [args...]\n");
    exit(2);
}

#define COUNT(array) ((int)(sizeof(array) / sizeof((array)[0])))

/* The option named `arg` among `count` names, or -1. */
static int find_option(const char* const* names, int count, const char* arg)
{
    for (int i = 0; i < count; i++)
        if (strcmp(names[i], arg) == 0)
            return i;
    return -1;
}

static struct options parse_options(int argc, char** argv)
{
    struct options o = {
        .idle = 10, .settle = 1000, .timeout = 30, .hidden_idle = -1, .click_x = -1, .click_y = -1};
    static const char* const flag_names[] = {"--info", "--listed", "--complete", "--window"};
    int* const flags[] = {&o.info, &o.listed, &o.complete, &o.own_window};
    static const char* const number_names[] = {
        "--idle", "--hidden-idle", "--hidden-late", "--settle", "--timeout", "--keys", "--pings"};
    double* const numbers[] = {&o.idle,    &o.hidden_idle, &o.hidden_late, &o.settle,
                               &o.timeout, &o.keys_ms,     &o.pings_ms};
    int i = 1;
    for (; i < argc; i++) {
        if (strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        const int f = find_option(flag_names, COUNT(flag_names), argv[i]);
        if (f >= 0) {
            *flags[f] = 1;
            continue;
        }
        if (i + 1 >= argc)
            usage_exit();
        const int n = find_option(number_names, COUNT(number_names), argv[i]);
        if (n >= 0)
            *numbers[n] = atof(argv[++i]);
        else if (strcmp(argv[i], "--dialog") == 0)
            o.dialogs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--stall") == 0)
            o.stall = argv[++i];
        else if (strcmp(argv[i], "--first") == 0)
            o.first = argv[++i];
        else if (strcmp(argv[i], "--click") == 0) {
            if (sscanf(argv[++i], "%d,%d", &o.click_x, &o.click_y) != 2)
                usage_exit();
        } else
            usage_exit();
    }
    if (o.own_window && !o.dialogs)
        o.dialogs = 1;
    if (i >= argc || ((o.dialogs || o.info || o.stall) && o.click_x < 0 && !o.own_window) ||
        (o.complete && o.dialogs != 1) || (o.keys_ms > 0 && !o.complete) ||
        (o.stall && (o.dialogs || o.pings_ms <= 0)))
        usage_exit();
    o.command = argv + i;
    return o;
}

/* Starts the program with its stderr on a pipe that the trace reads; t0 is
 * taken just before. */
static void start_program(char** command)
{
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        die("pipe: %s", strerror(errno));
    fflush(NULL);
    t0 = now_ms();
    child = fork();
    kill_on_die(child);
    if (child < 0)
        die("fork: %s", strerror(errno));
    if (child == 0) {
        dup2(pipe_fds[1], STDERR_FILENO);
        execvp(command[0], command);
        fprintf(stderr, "xprobe: exec %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }
    close(pipe_fds[1]);
    open_trace(pipe_fds[0]);
}

/* Waits for the main window, then for --settle ms after exec, and prints the
 * start's figures. */
static struct program await_start(const struct options* o)
{
    struct program p;
    p.main_window = await_window(None, t0, o->timeout * 1000, "");
    /* The window's _NET_WM_PID names the process even when the program was
     * started through a wrapper. */
    const long pid = window_pid(p.main_window);
    p.pid = pid > 0 ? (pid_t)pid : child;

    if (now_ms() < t0 + o->settle)
        pump_until(t0 + o->settle, NULL, NULL);
    const struct usage started = usage_of(p.pid);
    printf("start_cpu_ms=%.3f\n", started.cpu_ns / 1e6);
    printf("start_user_tick_ms=%.0f\n", started.user_ticks_ms);
    printf("start_system_tick_ms=%.0f\n", started.cpu_ticks_ms - started.user_ticks_ms);
    printf("rss_kib=%ld\n", status_field(p.pid, NULL, "VmRSS"));
    printf("hwm_kib=%ld\n", status_field(p.pid, NULL, "VmHWM"));
    return p;
}

/* Ends the program and, when it owns its window itself, prints the CPU time
 * of its whole run. */
static void stop_program(const struct program* p)
{
    if (p->pid != child)
        kill(p->pid, SIGTERM);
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
    if (p->pid == child)
        printf("run_cpu_ms=%.3f\n",
               (double)(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
                   (double)(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3);
}

int main(int argc, char** argv)
{
    const struct options o = parse_options(argc, argv);
    open_display();
    start_program(o.command);
    const struct program p = await_start(&o);
    if (o.dialogs)
        run_dialogs(&o, &p);
    if (o.stall)
        run_stalled(&o, &p);
    if (o.info)
        run_info(&o, &p);
    else if (!o.dialogs && !o.stall)
        print_rest("idle", p.pid, o.idle, p.main_window);
    stop_program(&p);
    fflush(stdout);
    return 0;
}
