#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ExplorerDialog;
class FileKindIconProvider;
class QDialog;
class QFileDialog;
class QWidget;

// The Open dialog as a component of its form: it keeps the dialog's settings
// and the last confirmed file between openings, builds the dialog window only
// when it is first needed, and asks its owner through CanClose before the
// dialog closes on a confirmed choice.
class TOpenDialog : public QObject
{
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent = nullptr);
    ~TOpenDialog() override;

    // Runs the dialog modally, Qt's own or the desktop's; true if the user
    // confirmed a file.
    bool Execute();

    // The full path of the choice being confirmed while CanClose runs; the
    // last confirmed path otherwise (empty before the first one).
    QString FileName() const;

    // Qt's dialog window, while it exists (for placing and driving it);
    // none where the program's own dialog shows.
    QFileDialog* dialog() const;
    // Whichever dialog window shows, while it exists.
    QDialog* window() const;

signals:
    // Raised on confirmation, before the dialog closes; a handler that sets
    // canClose to false keeps the dialog open for another choice. With the
    // desktop's own dialog it comes just after that has closed, and a refused
    // choice opens it again there. Handlers must not throw (see handled()).
    void CanClose(QObject* sender, bool& canClose);

private:
    class Window;
    friend class Window;

    QFileDialog* ensureDialog();
    bool executeOwn();
    void place(QDialog* dialog);
    void startFrom(const QString& last);
    void forgetShownChoice();
    bool confirm(const QString& path);

    std::unique_ptr<FileKindIconProvider> m_icons;
    QPointer<QFileDialog> m_dialog;
    QPointer<ExplorerDialog> m_explorer; // the program's own, on Linux
    QString m_fileName;
    QString m_pending;
    bool m_confirming = false;
    QString m_desktopChoice; // what the desktop's dialog returned, if it showed
};
