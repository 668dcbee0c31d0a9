/*
 * --stall FLAG: the Open dialog of a program started on a share that stalls
 * while the file FLAG exists (tests/support/quendro_test/stalling_share.py).
 * With the share stalled it clicks at --click X,Y, and while the dialog
 * opens in the stalled folder, goes up out of it (Alt+Up) and has a name
 * typed, it pings the window every --pings ms; each key is timed until it
 * has been read and handled (await_key_read). Then the share answers again
 * and the dialog is closed. A dialog that does not map while the share
 * stalls is waited for after it answers again.
 *
 * With --first PATH the dialog is first opened while the share answers, and
 * PATH, a file on the share, typed into it and confirmed: the program's
 * dialog opens where the last file was chosen, Qt's in the current folder.
 */
#include "xprobe.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static double longest_key;
static int unread_keys;

static void timed_key(Window id, KeySym sym, KeySym modifier, double timeout_ms)
{
    XSync(dpy, False);
    pump_for(0);
    const double sent = now_ms();
    press_key(sym, modifier);
    const double read = await_key_read(id, sent + timeout_ms);
    const double wait = (read > 0 ? read : now_ms()) - sent;
    unread_keys += read == 0;
    if (wait > longest_key)
        longest_key = wait;
    pump_for(20);
}

/* Types `text` (ASCII) as keys, Shift held where the keyboard needs it. */
static void type_text(const char* text)
{
    for (const char* c = text; *c; c++) {
        const KeySym sym = (KeySym)(unsigned char)*c;
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        const int shifted = code && XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
        press_key(sym, shifted ? XK_Shift_L : 0);
        pump_for(2);
    }
}

/* The first opening, while the share answers: `path` chosen in it. */
static void choose_first(const struct options* o, const struct program* p)
{
    const double timeout_ms = o->timeout * 1000;
    const double t = click(p->main_window, o->click_x, o->click_y);
    const Window id = await_window(p->main_window, t, timeout_ms, "first_");
    XSetInputFocus(dpy, id, RevertToParent, CurrentTime);
    pump_for(300);
    type_text(o->first);
    pump_for(300);
    press_key(XK_Return, 0);
    if (!pump_until(now_ms() + timeout_ms, is_unmapped, find_window(id)))
        die("the first dialog not closed by Enter within %.0f s", o->timeout);
    pump_for(500);
}

static void set_stalled(const char* flag, int stalled)
{
    if (stalled) {
        const int fd = open(flag, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            die("%s: %s", flag, strerror(errno));
        close(fd);
    } else if (unlink(flag) != 0 && errno != ENOENT) {
        die("%s: %s", flag, strerror(errno));
    }
}

void run_stalled(const struct options* o, const struct program* p)
{
    const double timeout_ms = o->timeout * 1000;
    if (o->first)
        choose_first(o, p);
    pings_start(p->main_window, o->pings_ms);
    set_stalled(o->stall, 1);
    const double t = click(p->main_window, o->click_x, o->click_y);
    pings_count_from(t);
    Window id = try_await_map(p->main_window, t, timeout_ms, "stall_");
    if (id == None) {
        printf("stall_unmapped=1\n");
        print_pings("stall_open_");
        set_stalled(o->stall, 0);
        id = await_window(p->main_window, now_ms(), timeout_ms, "stall_late_");
        close_window(id);
        pump_until(now_ms() + timeout_ms, is_unmapped, find_window(id));
        pings_stop();
        return;
    }
    await_paint(id, t, timeout_ms, "stall_");
    pings_retarget(id);
    XSetInputFocus(dpy, id, RevertToParent, CurrentTime);
    /* A second in the stalled folder. */
    pump_for(1000);
    print_pings("stall_open_");
    const double up = now_ms();
    timed_key(id, XK_Up, XK_Alt_L, timeout_ms);
    pump_for(500);
    printf("stall_up_key_ms=%.3f\n", longest_key);
    static const KeySym name[] = {XK_n, XK_u, XK_o, XK_v, XK_o, XK_period, XK_t, XK_x, XK_t};
    for (size_t i = 0; i < sizeof name / sizeof name[0]; i++)
        timed_key(id, name[i], 0, timeout_ms);
    pump_for(500);
    printf("stall_key_max_ms=%.3f\n", longest_key);
    printf("stall_unread_keys=%d\n", unread_keys);
    printf("stall_after_up_ping_max_ms=%.3f\n", longest_ping_since(up));
    print_pings("stall_");
    pings_stop();
    set_stalled(o->stall, 0);
    close_window(id);
    if (!pump_until(now_ms() + timeout_ms, is_unmapped, find_window(id)))
        die("dialog not closed within %.0f s", o->timeout);
}
