/*
 * --info: clicks at --click X,Y of the main window, times the new window,
 * then over --idle seconds measures CPU, wakeups and every repainted
 * rectangle of it; then closes it and measures rest again (over
 * --hidden-idle seconds if given), and once more from --hidden-late seconds
 * after closing.
 */
#include "xprobe.h"

#include <stdio.h>

void run_info(const struct options* o, const struct program* p)
{
    const double t = click(p->main_window, o->click_x, o->click_y);
    const Window box_id = await_window(p->main_window, t, o->timeout * 1000, "info_");
    pump_for(1000);
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, box_id, &attributes);
    printf("info_size=%d,%d\n", attributes.width, attributes.height);
    if (caption_rect[0])
        printf("info_caption=%s\n", caption_rect);
    print_rest("info", p->pid, o->idle, box_id);
    find_window(p->main_window)->events = 0;
    close_window(box_id);
    if (!pump_until(now_ms() + o->timeout * 1000, is_unmapped, find_window(box_id)))
        die("window not closed within %.0f s", o->timeout);
    const double hidden_at = now_ms();
    const double rest = o->hidden_idle >= 0 ? o->hidden_idle : o->idle;
    pump_for(1000);
    print_rest("hidden", p->pid, rest, p->main_window);
    if (o->hidden_late > 0) {
        pump_until(hidden_at + o->hidden_late * 1000, NULL, NULL);
        print_rest("late", p->pid, rest, p->main_window);
    }
}
