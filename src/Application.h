#pragma once

#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>
#include <vector>

// The application object: it owns the program's windows, makes the first one
// created the main window (closing it ends the program, whatever else shows),
// and is the default handler for a fault escaping an event handler: it shows
// the fault's message and goes back to the event loop.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Creates a window owned by the application; the first becomes the main window.
    template <typename Form> void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    QWidget* MainForm() const { return m_mainForm; }

    // Shows the main window centred on its screen and runs the event loop.
    int Run();

    // Shows the message of the fault being handled in a message box.
    void HandleException(std::exception_ptr fault);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void adopt(std::unique_ptr<QWidget> form);

    std::vector<std::unique_ptr<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
};

// The one application object, like qApp but with our type.
TApplication* Application();
