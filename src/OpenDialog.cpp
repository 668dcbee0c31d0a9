#include "OpenDialog.h"

#include "Application.h"
#include "Placement.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QScopeGuard>
#include <QWidget>

// Qt's file dialog, with one change: a confirmed choice is put to the owner
// before the dialog closes.
class TOpenDialog::Window : public QFileDialog
{
public:
    Window(QWidget* parent, TOpenDialog* owner) : QFileDialog(parent), m_owner(owner) {}

    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !m_owner->confirm(files.constFirst()))
                return;
        }
        // Enter in the name box closes the dialog while its completion list is
        // still up, and Qt leaves that list on the screen: close it with us.
        for (QCompleter* completer : findChildren<QCompleter*>()) {
            if (QAbstractItemView* list = completer->popup(); list->isVisible())
                list->hide();
        }
        QFileDialog::done(result);
    }

private:
    TOpenDialog* m_owner;
};

TOpenDialog::TOpenDialog(QWidget* parent) : QObject(parent) {}

// The dialog window belongs to the owner's window when there is one.
TOpenDialog::~TOpenDialog()
{
    if (m_dialog && !m_dialog->parent())
        delete m_dialog;
}

QFileDialog* TOpenDialog::dialog() const
{
    return m_dialog;
}

QFileDialog* TOpenDialog::ensureDialog()
{
    if (m_dialog)
        return m_dialog;
    // Any file, existing or only typed; no filter, the platform's own title.
    auto* dialog = new Window(qobject_cast<QWidget*>(parent()), this);
    dialog->setObjectName(objectName() + QStringLiteral("Window"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    m_dialog = dialog;
    return dialog;
}

void TOpenDialog::place()
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QScreen* screen = owner ? owner->screen() : m_dialog->screen();
    if (!screen)
        return;
    if (!m_dialog->testAttribute(Qt::WA_Resized))
        m_dialog->adjustSize();
    m_dialog->move(openDialogPosition(screen->availableGeometry(), m_dialog->frameGeometry().size()));
}

bool TOpenDialog::Execute()
{
    QFileDialog* dialog = ensureDialog();
    if (!m_fileName.isEmpty())
        dialog->selectFile(QDir::fromNativeSeparators(m_fileName));
    place();
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    return confirmed;
}

QString TOpenDialog::FileName() const
{
    return m_confirming ? m_pending : m_fileName;
}

bool TOpenDialog::confirm(const QString& path)
{
    m_pending = QDir::toNativeSeparators(path);
    m_confirming = true;
    const auto done = qScopeGuard([this] { m_confirming = false; });
    bool canClose = true;
    // A faulty handler is reported and the choice stays unconfirmed.
    if (!Handled([&] { emit CanClose(this, canClose); }))
        canClose = false;
    if (canClose)
        m_fileName = m_pending;
    return canClose;
}
