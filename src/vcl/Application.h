#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

// The application object: it owns the program's windows, makes the first one
// created the main window (closing it ends the program, whatever else shows),
// and is the default handler for a fault escaping an event handler: it shows
// the fault's message and goes back to the event loop. Our handlers hand their
// faults over through handled(); notify() catches whatever else escapes.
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

    // Shows the message of the fault being handled in a message box.
    void handleException(std::exception_ptr fault);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(std::unique_ptr<QWidget> form);

    std::vector<std::unique_ptr<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
};

// The one application object, like qApp but with our type.
TApplication* Application();

// Runs an event handler of ours. A fault escaping it goes to the application's
// default handler right here, so it never unwinds through the toolkit's own
// frames (built without exception support, they would skip their clean-up).
// False if the handler faulted.
template <typename Handler> bool handled(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        Application()->handleException(std::current_exception());
        return false;
    }
}
