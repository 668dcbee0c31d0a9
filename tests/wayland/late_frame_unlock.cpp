// Preloaded into the program by wayland_program_late_frames: Qt's Wayland
// frame thread, after it posts the handling of a shown frame to the window's
// thread, sleeps before it lets go of the window's frame lock. What a loaded
// machine does now and then (the thread preempted right there), it does every
// time, so that a window destroyed before that thread is done with it shows
// at once.
#include <QMetaObject>
#include <QThread>

#include <dlfcn.h>

namespace {
using InvokeMethodImpl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);

// Long enough for the window's thread to close a window and end the program.
constexpr unsigned long lateMs = 200;
} // namespace

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret)
{
    static const auto real = reinterpret_cast<InvokeMethodImpl>(
        dlvsym(RTLD_NEXT,
               "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14Con"
               "nectionTypeEPv",
               "Qt_6"));
    const bool posted = real(object, slot, type, ret);
    // Both of Qt's Wayland threads bear this name; only the frame thread
    // posts calls to the window's thread.
    if (type == Qt::QueuedConnection &&
        QThread::currentThread()->objectName() == QLatin1String("WaylandEventThread"))
        QThread::msleep(lateMs);
    return posted;
}
