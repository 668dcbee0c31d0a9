#include "Unit2.h"

#include "vcl/Application.h"
#include "vcl/CenterOnScreen.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    // A dialog frame: a title and a close box, no minimise or maximise box,
    // no resizing. But a window of its own, not a dialog of the program's:
    // window managers keep a dialog above the program's other windows, and
    // the box must go behind the main window when that is clicked. Like the
    // main window, it is listed in the taskbar and the window switcher.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

// Centred on the screen the first time; afterwards it comes back where it was.
void TAboutBox::setVisible(bool visible)
{
    if (visible && !m_placed) {
        m_placed = true;
        centerOnScreen(this);
    }
    QWidget::setVisible(visible);
}

void TAboutBox::OKButtonClick()
{
    handled([this] { close(); });
}
