#pragma once

#include "ui_Unit2.h"

#include <QWidget>

// The info box: the program's picture, its animated name, version and a text
// about it. Shown without being modal; closing it only hides it, so it keeps
// its place, its text's scroll position and its animation for next time.
// Its controls (laid out, and bound to the handler, in Unit2.ui):
//   Panel1         the panel that holds everything but OKButton
//   ProgramIcon    the picture, a banner with the program's name
//   TextAnimator1  the program's name as an animated caption
//   RxLabel1       "Versione 1.0"
//   RxLabel2       "Freeware"
//   Memo1          the scrolling text about the program, read-only
//   OKButton       "OK": hides the box  -> OKButtonClick
//   Bevel2         the frame around the picture
//   Bevel1         the frame around the animated caption
class TAboutBox : public QWidget, public Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

public slots:
    void OKButtonClick();

private:
    bool m_placed = false;
};

extern TAboutBox* AboutBox;
