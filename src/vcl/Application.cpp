#include "Application.h"

#include "platform/Platform.h"
#include "rules/Placement.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

namespace {
// The window's size with its frame, as far as the system tells it before the
// window first shows: Windows knows its frame once the window exists; an X11
// window manager frames a window only when it maps it, so there it is the
// window's own size.
QSize outerSize(QWidget* window)
{
    window->winId();
    return window->size().grownBy(window->windowHandle()->frameMargins());
}
} // namespace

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
        if (QScreen* screen = m_mainForm->screen())
            m_mainForm->move(centredPosition(screen->availableGeometry(), outerSize(m_mainForm)));
        // Maximised or minimised if its launcher asked; it comes back to the
        // centre when restored.
        m_mainForm->setWindowState(requestedStartState());
        m_mainForm->show();
    }
    return exec();
}

void TApplication::handleException(std::exception_ptr fault)
{
    QString message;
    try {
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Eccezione sconosciuta");
    }
    QMessageBox box(QMessageBox::Critical, applicationName(), message, QMessageBox::Ok,
                    activeWindow());
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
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
    return static_cast<TApplication*>(QCoreApplication::instance());
}
