/*
 * What every part of xprobe stands on: the run's clock and its way out.
 */
#define _GNU_SOURCE
#include "xprobe.h"

#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

double t0;
static pid_t killed_on_die = -1;

double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

void kill_on_die(pid_t pid)
{
    killed_on_die = pid;
}

void die(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    fprintf(stderr, "xprobe: ");
    vfprintf(stderr, fmt, args);
    fprintf(stderr, "\n");
    va_end(args);
    if (killed_on_die > 0)
        kill(killed_on_die, SIGKILL);
    exit(2);
}
