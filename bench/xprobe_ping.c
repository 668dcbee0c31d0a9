/*
 * Pings: the _NET_WM_PING a window manager sends to learn whether a window
 * still answers. Every toolkit answers it from its event loop, on the
 * window's thread, by sending the message back to the root window; so the
 * time a ping waits for its answer is how long that thread was busy
 * elsewhere. Without a window manager xprobe sends them itself.
 *
 * One periodic ping is out at a time, the next sent a while after its
 * answer; a ping may also be sent at once (after a key, to learn when the
 * key was read). Each ping carries its serial number where a window
 * manager puts its time stamp, which the answer gives back.
 */
#include "xprobe.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct ping
{
    double sent;
    double answered; /* 0 while it waits */
};

static struct ping* pings;
static size_t ping_count, ping_capacity;
static Window pinged;       /* None: no periodic pings */
static double ping_every;   /* ms between an answer and the next ping */
static double next_ping;    /* when the next periodic ping goes */
static long periodic = -1;  /* the periodic ping that waits, or -1 */
static double counted_from; /* waits of pings sent before this are not counted */
static Atom protocols, ping_atom;

static void atoms(void)
{
    if (!protocols) {
        protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ping_atom = XInternAtom(dpy, "_NET_WM_PING", False);
    }
}

static long send_ping(Window id)
{
    atoms();
    if (ping_count == ping_capacity) {
        ping_capacity = ping_capacity ? 2 * ping_capacity : 4096;
        pings = realloc(pings, ping_capacity * sizeof *pings);
        if (!pings)
            die("out of memory");
    }
    const long serial = (long)ping_count++;
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = id;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)ping_atom;
    ev.xclient.data.l[1] = serial + 1; /* never CurrentTime (0) */
    ev.xclient.data.l[2] = (long)id;
    XSendEvent(dpy, id, False, NoEventMask, &ev);
    XFlush(dpy);
    pings[serial].sent = now_ms();
    pings[serial].answered = 0;
    return serial;
}

void pings_start(Window id, double every_ms)
{
    pinged = id;
    ping_every = every_ms;
    next_ping = now_ms();
}

void pings_retarget(Window id)
{
    pinged = id;
}

void pings_stop(void)
{
    pinged = None;
}

void pings_count_from(double t)
{
    counted_from = t;
}

double ping_now(Window id)
{
    const long serial = send_ping(id); /* which may move the array */
    return pings[serial].sent;
}

double pings_tick(void)
{
    if (pinged == None || ping_every <= 0)
        return -1;
    const double t = now_ms();
    if (periodic >= 0)
        return -1; /* the answer wakes the poll */
    if (t >= next_ping) {
        periodic = send_ping(pinged);
        return -1;
    }
    return next_ping - t;
}

int ping_answer(const XClientMessageEvent* e, double t)
{
    atoms();
    if (e->message_type != protocols || (Atom)e->data.l[0] != ping_atom)
        return 0;
    const long serial = e->data.l[1] - 1;
    if (serial < 0 || (size_t)serial >= ping_count || pings[serial].answered > 0)
        return 1;
    pings[serial].answered = t;
    if (serial == periodic) {
        periodic = -1;
        next_ping = t + ping_every;
    }
    return 1;
}

int ping_answered_since(double sent)
{
    for (size_t i = ping_count; i-- > 0 && pings[i].sent >= sent;)
        if (pings[i].answered > 0)
            return 1;
    return 0;
}

double ping_answer_of(double sent)
{
    double first = 0;
    for (size_t i = ping_count; i-- > 0 && pings[i].sent >= sent;)
        if (pings[i].answered > 0 && (first == 0 || pings[i].answered < first))
            first = pings[i].answered;
    return first;
}

double longest_ping_since(double since)
{
    const double t = now_ms();
    double longest = 0;
    for (size_t i = ping_count; i-- > 0;) {
        const double end = pings[i].answered > 0 ? pings[i].answered : t;
        if (end < since)
            break;
        if (pings[i].sent < counted_from)
            continue;
        if (end - pings[i].sent > longest)
            longest = end - pings[i].sent;
    }
    return longest;
}

void print_pings(const char* prefix)
{
    const double t = now_ms();
    long counted = 0, waiting = 0;
    double longest = 0, total = 0;
    for (size_t i = 0; i < ping_count; i++) {
        if (pings[i].sent < counted_from)
            continue;
        const double wait = (pings[i].answered > 0 ? pings[i].answered : t) - pings[i].sent;
        waiting += pings[i].answered == 0;
        counted++;
        total += wait;
        if (wait > longest)
            longest = wait;
    }
    if (!counted)
        return;
    printf("%spings=%ld\n", prefix, counted);
    printf("%sping_unanswered=%ld\n", prefix, waiting);
    printf("%sping_max_ms=%.3f\n", prefix, longest);
    printf("%sping_mean_ms=%.3f\n", prefix, total / (double)counted);
}

/* A key read: a ping sent after it, and once that is answered a second
 * one. A toolkit may answer the first in the same pass over its events as
 * it reads the key, before handing the key on; the second it reads only
 * after that pass, so its answer comes after the key was handled. */
struct key_read
{
    Window id;
    double first, second;
};

static int key_is_read(void* k)
{
    struct key_read* key = k;
    if (key->second == 0) {
        if (!ping_answered_since(key->first))
            return 0;
        key->second = ping_now(key->id);
    }
    return ping_answered_since(key->second);
}

double await_key_read(Window id, double deadline)
{
    struct key_read key = {id, ping_now(id), 0};
    if (!pump_until(deadline, key_is_read, &key))
        return 0;
    return ping_answer_of(key.second);
}
