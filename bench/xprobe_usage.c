/*
 * The program's figures from /proc: memory, CPU time and context switches,
 * of the process and of each of its threads.
 */
#include "xprobe.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Gives the first number after "key:" in the status file of the process, or of one thread if
   `task` names it. The result is -1 when the file cannot be opened or has no such key. */
long status_field(pid_t pid, const char* task, const char* key)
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

/* Takes one snapshot of running totals, so callers subtract two of them. What cannot be read of
   the stat file or the task folder leaves its fields at 0. */
struct usage usage_of(pid_t pid)
{
    struct usage u = {0};
    char path[512], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (f) {
        if (fgets(buf, sizeof buf, f)) {
            /* The command name may itself hold spaces and parentheses, so the fields are counted
               from the last one. */
            const char* p = strrchr(buf, ')');
            unsigned long utime = 0, stime = 0;
            /* after "(comm)": state ppid pgrp session tty tpgid flags minflt
             * cminflt majflt cmajflt utime stime */
            if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                            &stime) == 2) {
                /* At 100 ticks per second, 7 ticks give 70 ms, so short work may not show here;
                   cpu_ns is finer. */
                u.cpu_ticks_ms = (double)(utime + stime) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
                u.user_ticks_ms = (double)utime * 1000.0 / (double)sysconf(_SC_CLK_TCK);
            }
        }
        fclose(f);
    }
    /* The process's own status file counts the switches of its main thread only. */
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
            /* The first number of schedstat is the thread's time on the CPU in nanoseconds. */
            if (fscanf(f, "%lf", &ns) == 1)
                u.cpu_ns += ns;
            fclose(f);
        }
    }
    closedir(dir);
    return u;
}

/* A figure printed as <prefix>_<name>=<value>, with `decimals` decimals. */
struct figure
{
    const char* name;
    double value;
    int decimals;
};

static void print_figures(const char* prefix, const struct figure* figures, size_t count)
{
    for (size_t i = 0; i < count; i++)
        printf("%s_%s=%.*f\n", prefix, figures[i].name, figures[i].decimals, figures[i].value);
}

/* `seconds` must be above 0, as cpu_pct divides by it. */
void print_rest(const char* prefix, pid_t pid, double seconds, Window watched)
{
    struct window* w = find_window(watched);
    if (w)
        reset_damage(w);
    const struct usage before = usage_of(pid);
    /* Pumping rather than sleeping lets damage events reach `w` meanwhile. */
    pump_for(seconds * 1000.0);
    const struct usage after = usage_of(pid);
    /* For cpu_pct, 50 ms of CPU in 10 s is 5e7 / 1e7 / 10 = 0.5; several busy threads can exceed
       100. */
    const struct figure rest[] = {
        {"cpu_ms", (after.cpu_ns - before.cpu_ns) / 1e6, 3},
        {"cpu_tick_ms", after.cpu_ticks_ms - before.cpu_ticks_ms, 0},
        {"cpu_pct", (after.cpu_ns - before.cpu_ns) / 1e7 / seconds, 3},
        {"csw", (double)(after.csw_all - before.csw_all), 0},
        {"csw_main", (double)(after.csw_main - before.csw_main), 0},
        {"csw_forced", (double)(after.csw_forced - before.csw_forced), 0},
        {"threads", after.threads, 0},
    };
    print_figures(prefix, rest, sizeof rest / sizeof rest[0]);
    if (w) {
        /* The area adds up every repaint, so a spot painted twice counts twice. */
        const struct figure damage[] = {
            {"damage_events", (double)w->events, 0},
            {"damage_area", w->area, 0},
        };
        print_figures(prefix, damage, sizeof damage / sizeof damage[0]);
        /* Without events the box still holds the inverted limits from reset_damage(). */
        if (w->events)
            printf("%s_damage_box=%d,%d,%d,%d\n", prefix, w->x0, w->y0, w->x1 - w->x0,
                   w->y1 - w->y0);
    }
}
