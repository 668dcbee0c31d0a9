#include "Application.h"

#include "CenterOnScreen.h"
#include "SettledFrames.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the main window decides when the program ends.
    setQuitOnLastWindowClosed(false);
}

// The windows go before the application object they belong to.
TApplication::~TApplication()
{
    while (!m_forms.empty())
        m_forms.pop_back();
}

void TApplication::adopt(std::unique_ptr<QWidget> form)
{
    if (!m_mainForm)
        m_mainForm = form.get();
    m_forms.push_back(std::move(form));
}

int TApplication::run()
{
    if (m_mainForm) {
        centerOnScreen(m_mainForm);
        // Maximised or minimised if its launcher asked; it comes back to the
        // centre when restored.
        m_mainForm->setWindowState(requestedStartState());
        m_mainForm->show();
    }
    const int code = exec();
    // The windows still showing (the info box, when the main window closed
    // with it open) hide now, each after its last frame was shown, rather
    // than as they are destroyed (SettledFrames.h).
    for (const std::unique_ptr<QWidget>& form : m_forms)
        hideSettled(form.get());
    return code;
}

namespace {
QString messageOf(const std::exception_ptr& fault)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Eccezione sconosciuta");
    }
}
} // namespace

void TApplication::handleException(const std::exception_ptr& fault)
{
    ++m_faultCount;
    m_faults.append(messageOf(fault));
    QMetaObject::invokeMethod(this, &TApplication::showFaults, Qt::QueuedConnection);
}

// One message box at a time: a fault while one shows waits for it to close.
void TApplication::showFaults()
{
    if (m_showingFaults)
        return;
    m_showingFaults = true;
    while (!m_faults.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, applicationName(), m_faults.takeFirst(),
                        QMessageBox::Ok, activeWindow());
        box.exec();
    }
    m_showingFaults = false;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // A window about to close under Wayland lets its last frame be shown
        // first (SettledFrames.h).
        if (event->type() == QEvent::Close && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow())
            settleFrames(static_cast<QWidget*>(receiver));
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Close && receiver == m_mainForm && event->isAccepted())
            quit();
        return result;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

TApplication* Application()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void reportFault(const std::exception_ptr& fault) noexcept
{
    if (TApplication* application = Application()) {
        application->handleException(fault);
        return;
    }
    // No application object of ours to show it: it is at least told.
    qCritical("%s", qPrintable(messageOf(fault)));
}
