#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

// The application object: it owns the program's windows, makes the first one
// created the main window (closing it ends the program, whatever else shows),
// and is the default handler for a fault escaping an event handler: it shows
// the fault's message and goes back to the event loop. Our handlers catch
// their faults where they happen, through handled(); notify() catches
// whatever else escapes an event. Either way the message shows from the event
// loop once the faulty event is over, never inside it (a paint, say).
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Creates a window owned by the application; the first becomes the main window.
    template <typename Form> void createForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    QWidget* mainForm() const { return m_mainForm; }

    // Shows the main window centred on its screen and runs the event loop.
    int run();

    // Shows the fault's message in a message box, from the event loop.
    void handleException(const std::exception_ptr& fault);

    // How many faults have been handed to handleException() so far.
    int faultCount() const { return m_faultCount; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(std::unique_ptr<QWidget> form);
    void showFaults();

    std::vector<std::unique_ptr<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
    QStringList m_faults; // messages waiting to be shown
    bool m_showingFaults = false;
    int m_faultCount = 0;
};

// The one application object, like qApp but with our type; null while there
// is none, or when it is not ours.
TApplication* Application();

// Hands a fault to the application object (see handled()).
void reportFault(const std::exception_ptr& fault) noexcept;

// Runs an event handler of ours. A fault escaping it goes to the application's
// default handler right here, so it never unwinds through the toolkit's own
// frames (built without exception support, they would skip their clean-up).
// Every handler bound to a signal runs its body through it: a fault must not
// leave a slot. False if the handler faulted.
template <typename Handler> bool handled(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        reportFault(std::current_exception());
        return false;
    }
}
