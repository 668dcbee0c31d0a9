#include "Display.h"

#include "platform/Platform.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// For whoever starts the program from a terminal or a script, beside Qt's
// and the system's own messages, which are English too.
constexpr char advice[] =
    "run it inside a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)";

QtMessageHandler previousHandler = nullptr;

[[noreturn]] void noDisplay(const char* what)
{
    std::fprintf(stderr, "quendro: %s: %s\n", what, advice);
    std::fflush(stderr);
    // Not exit(): this may run inside the application object's constructor.
    std::_Exit(1);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Qt reports a window system it could not start as fatal, while it has
    // no platform yet.
    if (type == QtFatalMsg && QGuiApplication::platformName().isEmpty())
        noDisplay("cannot open the display (see above)");
    previousHandler(type, context, message);
}

} // namespace

void requireDisplay(int argc, char** argv)
{
    if (!windowSystemReachable(argc, argv))
        noDisplay("no display found");
    previousHandler = qInstallMessageHandler(handleMessage);
}
