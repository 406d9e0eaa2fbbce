#pragma once

#include "response/Response.h"
#include "ui/Memo.h"
#include "ui/ResponseChart.h"

#include <QScrollArea>

#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QCategoryAxis;
class THelpViewer;
class TPanel;

// The main window. Its controls carry the names of the layout, and its handlers the names of the
// controls and events they are bound to.
//
// The window is a scroll area so that it scrolls when it is made smaller than its controls' extent;
// the controls whose parent is the window sit on Client(), its scrolled client area.
class TForm1 : public QScrollArea {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    static constexpr int kMaxWidth = 800;
    static constexpr int kMaxHeight = 600;

    QWidget* Client() const { return client_; }

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QComboBox* Order;
    QGroupBox* GroupBox3;
    QLabel* Label_fl;
    QLabel* Label_love;
    QLabel* Label_fh;
    QLabel* Label_fluc;
    QLineEdit* Freq1;
    QLineEdit* Oscil;
    QLineEdit* Freq2;
    QGroupBox* GroupBox4;
    QLineEdit* Sample;
    TPanel* Panel1;
    QGroupBox* RadioGroup1;
    QRadioButton* FL;
    QRadioButton* FH;
    QRadioButton* FB;
    QRadioButton* FR;
    QGroupBox* RadioGroup2;
    QRadioButton* Bat;
    QRadioButton* Cheb1;
    QPlainTextEdit* Memo;
    QPushButton* Start;
    QPushButton* about;
    QPushButton* exit;
    QChartView* Chart1;
    QLineSeries* Series1;
    QPushButton* Grafic;
    TPanel* Panel2;
    QGroupBox* RadioGroup3;
    QRadioButton* Lin;
    QRadioButton* Db;
    QPlainTextEdit* Out;
    QPushButton* Help;

    // Handlers. Each takes the control that raised the event.
    void FormActivate(QObject* sender);
    void BatClick(QObject* sender);
    void Cheb1Click(QObject* sender);
    void FLClick(QObject* sender);
    void FHClick(QObject* sender);
    void FBClick(QObject* sender);
    void FRClick(QObject* sender);
    void OrderExit(QObject* sender);
    void Freq1Change(QObject* sender);
    void Freq2Change(QObject* sender);
    void OscilChange(QObject* sender);
    void SampleChange(QObject* sender);
    void StartClick(QObject* sender);
    void GraficClick(QObject* sender);
    void HelpClick(QObject* sender);
    void aboutClick(QObject* sender);
    void exitClick(QObject* sender);

    // Enables Calculate exactly when every field the current choice needs is filled in.
    void CheckInput();

    // The response chart's axes and label steps (see TResponseChart).
    TResponseChart* ResponseChart() const { return responseChart_; }
    double LeftAxisIncrement() const { return responseChart_->LeftAxisIncrement(); }
    double LeftAxisStep() const { return responseChart_->LeftAxisStep(); }
    int MaxLeftIntervals() const { return responseChart_->MaxLeftIntervals(); }
    QCategoryAxis* LeftAxis() const { return responseChart_->LeftAxis(); }
    QCategoryAxis* BottomAxis() const { return responseChart_->BottomAxis(); }

    // The type button selected, tested FL, FH, FB, FR in turn (the last checked wins); -1 when none.
    int SelectedType() const;
    // The scale the Lin / Db buttons select; None when neither is.
    ResponseScale SelectedScale() const;

    // The help file the last Help click set (empty before the first).
    QString HelpFile() const { return helpFile_; }
    THelpViewer* HelpViewer() const { return helpViewer_; }

    // How many times FormActivate has run (once in a normal run).
    int ActivationCount() const { return activationCount_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void BuildChart();
    void BindEvents();
    void SetTabOrder();
    void ActivateOnce();
    void ClampToLimits();

    QWidget* client_ = nullptr;
    TResponseChart* responseChart_ = nullptr;
    bool activated_ = false;
    int activationCount_ = 0;
    bool clamping_ = false;
    QString helpFile_;
    THelpViewer* helpViewer_ = nullptr;
};

extern TForm1* Form1;

// Creates the two windows (Form1 shown, AboutBox hidden) and destroys them.
void CreateForms();
// Creates Form1 alone, as the program starts: the About box, which no first paint shows, is then
// made by the first About click (a tenth of the start-up's own work, and its font and picture).
void CreateMainForm();
void DestroyForms();
