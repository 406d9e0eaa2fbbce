#pragma once

#include <QDialog>

class QLabel;
class QPixmap;
class TPanel;

// The program's picture (the window icon and the About box's), read as the PNG it is: left to
// guess the format, the image reader loads every image plugin (SVG, JPEG, GIF, ICO and the
// libraries behind them) to ask each whether it reads PNG.
QPixmap ProgramPicture();

// The About box: a fixed dialog with the program's picture, name, version and maker. It is created
// hidden (with the main window by CreateForms, by the first About click in the program) and shown
// modally by the main window's About button, each time where it was last closed (centred on the
// screen the first time).
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    TPanel* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

extern TAboutBox* AboutBox;
