#include "Trace.h"

#include "textanimator/TextAnimator.h"
#include "vcl/FileDialogParts.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QWidget>

#ifndef Q_OS_WIN
#include "vcl/explorer/ExplorerDialog.h"
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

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
            if (qobject_cast<TTextAnimator*>(child))
                trace("caption", rectIn(window, child));
        if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
            // Where the file list draws its rows, and the name box: a file
            // dialog's answer to a key shows there.
            const FileDialogParts parts(dialog);
            for (QAbstractItemView* view : {parts.listView(), parts.detailView()})
                if (view && view->isVisible())
                    trace("filelist", rectIn(window, view->viewport()));
            if (QLineEdit* box = parts.nameBox())
                trace("namebox", rectIn(window, box));
            watchListing(dialog);
        }
#ifndef Q_OS_WIN
        if (auto* dialog = qobject_cast<ExplorerDialog*>(window)) {
            trace("filelist", rectIn(window, dialog->shownView()->viewport()));
            trace("namebox", rectIn(window, dialog->nameBox()));
            watchListing(dialog->folderModel());
        }
#endif
    }

    static QString rectIn(QWidget* window, QWidget* child)
    {
        return rectText(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
    }

#ifndef Q_OS_WIN
    // The program's own dialog merges each batch into its sorted place: the
    // rows are sorted whenever they are shown, and the listing is complete
    // once the folder is read.
    static void watchListing(FolderModel* model)
    {
        if (model->property("quendroTraced").toBool())
            return;
        model->setProperty("quendroTraced", true);
        const auto folder = [model] { return QString::fromLocal8Bit(model->folder()); };
        // A batch falls into thousands of runs of rows: their count is told
        // once the event loop comes round, a line a batch rather than a run.
        // The last batch's line is told before the listing is, as it happened.
        auto pending = std::make_shared<bool>(false);
        const auto tellRows = [model, folder, pending] {
            if (std::exchange(*pending, false))
                trace("rows", QString::number(model->rowCount()) + QLatin1Char(' ') + folder());
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [model, pending, tellRows] {
                             if (!std::exchange(*pending, true))
                                 QMetaObject::invokeMethod(model, tellRows, Qt::QueuedConnection);
                         });
        QObject::connect(model, &FolderModel::loaded, model, [model, folder, tellRows] {
            tellRows();
            const QString rows = QString::number(model->rowCount()) + QLatin1Char(' ') + folder();
            trace("sorted", rows);
            trace("listed", rows);
        });
    }
#endif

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
        // Rows arrive in batches, and the model sorts the folder after each:
        // the listing is complete once the folder is loaded and sorted.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [model](const QModelIndex& parent) {
                             trace("rows", QString::number(model->rowCount(parent)) +
                                               QLatin1Char(' ') + model->filePath(parent));
                         });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [model] {
            const QString folder = model->rootPath();
            trace("sorted", QString::number(model->rowCount(model->index(folder))) +
                                QLatin1Char(' ') + folder);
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
