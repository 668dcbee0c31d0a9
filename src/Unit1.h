#pragma once

#include "ui_Unit1.h"

#include <QWidget>

// The main window: choose a file, see its full path and its bare name.
// Its controls (laid out, and bound to the handlers, in Unit1.ui):
//   Button1      "Scegli file": runs OpenDialog1         -> Button1Click
//   Button2      "CHIUDI": closes the window and the program -> Button2Click
//   Button3      "INFO": shows the info box, AboutBox    -> Button3Click
//   OpenDialog1  the Open dialog; a confirmed choice     -> OpenDialog1CanClose,
//                which fills the path field and the name field
//   Edit1        the path field: the chosen file's full path, read-only
//   Edit2        the name field: the chosen file's bare name, read-only
//   Label3       "Percorso completo", the path field's label
//   Label4       "Quendro", the name field's label
//   RxLabel1     the credit line, "by ... - 2000"
//   Bevel3       the frame around the path field and its label
//   Bevel4       the frame around the name field and its label
//   Bevel5       the frame around "INFO" and "CHIUDI"
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void OpenDialog1CanClose(QObject* Sender, bool& CanClose);
};

extern TForm1* Form1;
