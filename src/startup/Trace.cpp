#include "Trace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

void trace(const char* what, const QString& details = {})
{
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock the measuring tools read.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "quendro-trace %lld %s %s\n", static_cast<long long>(ns), what,
                 details.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Watches every object's events: windows being shown, the file dialog's model.
class Tracer : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                shown(widget);
        }
        return false;
    }

private:
    static void shown(QWidget* window)
    {
        trace("shown", window->objectName() + QLatin1Char(' ') + rectText(window->geometry()));
        // The animated caption's rectangle in its window: the only part of
        // the window that should repaint while it sits there.
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* child : children)
            if (qstrcmp(child->metaObject()->className(), "TTextAnimator") == 0)
                trace("caption",
                      rectText(QRect(child->mapTo(window, QPoint(0, 0)), child->size())));
        if (auto* dialog = qobject_cast<QFileDialog*>(window))
            watchListing(dialog);
    }

    static void watchListing(QFileDialog* dialog)
    {
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!model || model->property("quendroTraced").toBool())
            return;
        model->setProperty("quendroTraced", true);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
                         [model](const QString& path) {
                             trace("listed", QString::number(model->rowCount(model->index(path))) +
                                                 QLatin1Char(' ') + path);
                         });
    }
};

} // namespace

void installTrace(QCoreApplication& application)
{
    if (qEnvironmentVariableIsEmpty("QUENDRO_TRACE"))
        return;
    application.installEventFilter(new Tracer(&application));
    trace("started");
}
