/*
 * --dialog N: clicks at --click X,Y of the main window N times; each time it
 * times the new window's map and first paint, with --listed the "listed"
 * line of the program's trace, and the last paint before the window stays
 * still, then closes it. With --complete (N = 1) it times a big folder's
 * listing instead, from the trace and the dialog's damage, and with --keys
 * the dialog's answers to keys meanwhile.
 */
#include "xprobe.h"

#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int has_listed(void* since)
{
    return trace_listed > *(double*)since;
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

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* A dialog without a trace (--window) is listed once it has stayed still
 * for a second while answering every ping at once: a thread too busy to
 * paint leaves its pings waiting. */
static int is_still(void* w)
{
    const struct window* d = w;
    const double last = d->last_change > d->first_paint ? d->last_change : d->first_paint;
    return d->first_paint > 0 && now_ms() - last >= 1000 && longest_ping_since(last) < 100;
}

/* The time the dialog `id` was last seen changing. */
static double last_change_of(Window id)
{
    const struct window* d = find_window(id);
    return d->last_change > d->first_paint ? d->last_change : d->first_paint;
}

/* How long each key waited for its answer. */
struct waits
{
    double* values;
    size_t count, capacity;
    int unanswered;
};

/* Presses Tab and Shift+Tab by turns in the dialog `id`, opened by a click at
 * `t`, one key at a time: each is timed until the name box repaints in
 * answer, and the next follows keys_ms later, until half a second after the
 * listing is complete. */
static void press_keys(Window id, double t, double timeout_ms, double keys_ms, int traced,
                       struct waits* waits)
{
    const double before = t;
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
        struct key key = {now_ms(), damage_logged()};
        /* Without the name box's place (no trace), a lone Shift, which
         * repaints nothing that would hide the listing's end, counts as
         * answered once it has been read and handled (await_key_read). */
        if (traced)
            press_tab((int)(waits->count % 2));
        else
            press_key(XK_Shift_L, 0);
        const double read = traced ? 0 : await_key_read(id, t + timeout_ms);
        const int answered = traced ? pump_until(t + timeout_ms, is_answered, &key) : read > 0;
        if (waits->count == waits->capacity) {
            waits->capacity = waits->capacity ? 2 * waits->capacity : 1024;
            waits->values = realloc(waits->values, waits->capacity * sizeof *waits->values);
            if (!waits->values)
                die("out of memory");
        }
        waits->unanswered += !answered;
        if (getenv("XPROBE_DEBUG"))
            fprintf(stderr, "key %zu at %.1f: %s %.1f\n", waits->count, key.sent - t,
                    answered ? "answered" : "unanswered", now_ms() - key.sent);
        const double answer = !answered ? now_ms()
                              : traced  ? first_damage_from(key.logged, key.sent, &namebox_rect)
                                        : read;
        waits->values[waits->count++] = answer - key.sent;
        if (!answered)
            break;
        pump_for(keys_ms);
        if (!shown && (traced ? is_shown((void*)&before) : is_still(find_window(id)))) {
            shown = 1;
            until = now_ms() + 500;
        }
    }
    /* The focus back in the name box. */
    if (traced && waits->count % 2)
        press_tab(1);
    pump_for(100);
}

/* The listing's steps from the trace, counted from the click at `t`. */
static void print_listing(double t)
{
    const double before = t;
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
}

static void print_waits(struct waits* waits)
{
    const size_t keys = waits->count;
    if (!keys)
        return;
    qsort(waits->values, keys, sizeof *waits->values, by_value);
    printf("dialog1_keys=%zu\n", keys);
    printf("dialog1_unanswered=%d\n", waits->unanswered);
    printf("dialog1_answer_max_ms=%.3f\n", waits->values[keys - 1]);
    printf("dialog1_answer_p95_ms=%.3f\n", waits->values[(size_t)(0.95 * (double)(keys - 1))]);
    printf("dialog1_answer_median_ms=%.3f\n", waits->values[keys / 2]);
}

/* Times the listing of the folder in the dialog `id`, opened by a click at
 * `t`; with keys_ms > 0 presses keys meanwhile. */
static int time_listing(Window id, double t, double timeout_ms, double keys_ms, int traced,
                        pid_t pid, long rss_before)
{
    const double before = t;
    struct waits waits = {0};
    /* Pings are counted from the dialog's first paint. */
    pings_count_from(find_window(id)->first_paint);
    if (keys_ms > 0)
        press_keys(id, t, timeout_ms, keys_ms, traced, &waits);
    else if (traced)
        pump_until(t + timeout_ms, is_shown, (void*)&before);
    else
        pump_until(t + timeout_ms, is_still, find_window(id));
    const int complete = traced ? is_shown((void*)&before) : is_still(find_window(id));
    if (traced)
        print_listing(t);
    else if (complete)
        printf("dialog1_complete_ms=%.3f\n", last_change_of(id) - t);
    print_pings("dialog1_");
    print_waits(&waits);
    free(waits.values);
    const long rss = status_field(pid, NULL, "VmRSS");
    printf("dialog1_rss_kib=%ld\n", rss);
    printf("dialog1_hwm_kib=%ld\n", status_field(pid, NULL, "VmHWM"));
    if (rss > 0 && rss_before > 0)
        printf("dialog1_added_kib=%ld\n", rss - rss_before);
    return complete;
}

/* The n-th opening of the dialog `id`, by a click at `t`: the folder's
 * listing, the trace's word when the program gives it (a listing already
 * held is not announced again); and the last paint before the dialog stays
 * still for a second. */
static void time_opening(const struct options* o, int n, Window id, double t, double listed_before)
{
    char prefix[32];
    snprintf(prefix, sizeof prefix, "dialog%d_", n);
    struct window* dialog = find_window(id);
    if (o->listed)
        pump_until(n == 1 ? t + o->timeout * 1000 : dialog->first_paint + 1500, has_listed,
                   (void*)&listed_before);
    if (trace_listed > listed_before) {
        printf("dialog%d_listed_ms=%.3f\n", n, trace_listed - t);
        printf("dialog%d_listed_rows=%ld\n", n, trace_listed_rows);
    }
    for (;;) {
        const double last = dialog->last_change;
        pump_for(1000);
        dialog = find_window(id);
        if (dialog->last_change == last || now_ms() > t + o->timeout * 1000)
            break;
    }
    printf("dialog%d_still_ms=%.3f\n", n, dialog->last_change - t);
    print_pings(prefix);
}

void run_dialogs(const struct options* o, const struct program* p)
{
    for (int n = 1; n <= o->dialogs; n++) {
        const double listed_before = trace_listed;
        const long rss_before = status_field(p->pid, NULL, "VmRSS");
        log_damage(o->complete);
        char prefix[32];
        snprintf(prefix, sizeof prefix, "dialog%d_", n);
        /* With --window the dialog is the program's own first window,
         * timed from the exec. */
        double t = t0;
        Window id = p->main_window;
        if (o->own_window) {
            printf("%smap_ms=%.3f\n", prefix, find_window(id)->map_time - t);
            printf("%spaint_ms=%.3f\n", prefix, find_window(id)->first_paint - t);
            if (o->pings_ms > 0)
                pings_start(id, o->pings_ms);
        } else {
            t = click(p->main_window, o->click_x, o->click_y);
            /* The window's thread answers for the main window until the
             * dialog is mapped, then for the dialog. */
            if (o->pings_ms > 0)
                pings_start(p->main_window, o->pings_ms);
            pings_count_from(t);
            id = await_window(p->main_window, t, o->timeout * 1000, prefix);
            pings_retarget(id);
        }
        XWindowAttributes shape;
        if (XGetWindowAttributes(dpy, id, &shape))
            printf("dialog%d_geometry=%d,%d,%d,%d\n", n, shape.x, shape.y, shape.width,
                   shape.height);
        if (o->complete) {
            set_logged_window(id);
            const int complete = time_listing(id, t, o->timeout * 1000, o->keys_ms, !o->own_window,
                                              p->pid, rss_before);
            log_damage(0);
            /* A dialog still busy listing is ended with the program. */
            if (!complete) {
                pings_stop();
                break;
            }
        } else {
            time_opening(o, n, id, t, listed_before);
        }
        pings_stop();
        if (o->own_window)
            break;
        close_window(id);
        if (!pump_until(now_ms() + o->timeout * 1000, is_unmapped, find_window(id)))
            die("dialog not closed within %.0f s", o->timeout);
        if (!o->complete)
            pump_for(500);
    }
}
