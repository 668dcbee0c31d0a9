#include "Unit2.h"

#include "rules/Placement.h"
#include "vcl/Application.h"

#include <QScreen>

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    // A dialog frame: a title and a close box, no minimise or maximise box,
    // no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

// Centred on the screen the first time; afterwards it comes back where it was.
void TAboutBox::setVisible(bool visible)
{
    if (visible && !m_placed) {
        m_placed = true;
        if (QScreen* screen = this->screen())
            move(centredPosition(screen->availableGeometry(), size()));
    }
    QWidget::setVisible(visible);
}

void TAboutBox::OKButtonClick()
{
    handled([this] { close(); });
}
