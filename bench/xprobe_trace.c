/*
 * The program's trace: with QUENDRO_TRACE set it writes lines
 * "quendro-trace <ns> <what> [details]" to its stderr, which xprobe reads
 * through a pipe; every other line is passed on to xprobe's own stderr.
 */
#include "xprobe.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int trace_fd = -1;
double trace_listed;
long trace_listed_rows = -1;
char caption_rect[64];
double trace_first_rows;
double trace_rows;
double trace_sorted;
long trace_sorted_rows = -1;
XRectangle filelist_rect;
XRectangle namebox_rect;

static char trace_buf[65536];
static size_t trace_len;
#define MAX_TRACE_KINDS 16
static char trace_seen[MAX_TRACE_KINDS][64];
static int trace_seen_count;
static char cwd[4096]; /* the folder the program starts in */

void open_trace(int fd)
{
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    trace_fd = fd;
    fcntl(trace_fd, F_SETFL, O_NONBLOCK);
}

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

void read_trace(void)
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
