#pragma once

#include "ui_Unit2.h"

#include <QWidget>

// The info box: the program's picture, its animated name, version and a text
// about it. Shown without being modal; closing it only hides it, so it keeps
// its place, its text's scroll position and its animation for next time.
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
