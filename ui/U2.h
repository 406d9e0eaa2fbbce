#pragma once

#include <QDialog>

class QLabel;
class TPanel;

// The About box: a fixed dialog with the program's picture, name, version and maker. It is created
// hidden at start-up and shown modally by the main window's About button, each time where it was
// last closed (centred on the screen the first time).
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
