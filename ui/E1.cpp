#include "ui/E1.h"

#include "engine/DesignState.h"
#include "engine/Request.h"
#include "listing/Listing.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "response/Response.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/HelpViewer.h"
#include "ui/Panel.h"
#include "ui/U2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

QFont FormFont() { return SansFont(13); }

template <class Widget> Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& caption) {
    auto* box = Place<QGroupBox>(parent, name, left, top, width, height);
    box->setTitle(caption);
    // Group boxes and radio groups are opaque, so a caption behind one (Panel2's) stays hidden.
    box->setAutoFillBackground(true);
    return box;
}

QLabel* Caption(QWidget* parent, const char* name, int left, int top, const QString& text) {
    auto* label = Place<QLabel>(parent, name, left, top, 0, 16);
    label->setText(text);
    label->adjustSize(); // labels size themselves to their text
    return label;
}

QRadioButton* Radio(QWidget* parent, const char* name, int left, int top, int width, const QString& text) {
    auto* button = Place<QRadioButton>(parent, name, left, top, width, 17);
    button->setText(text);
    // The layout puts the caption left of the button.
    button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

QPushButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QString& text) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit* MemoControl(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* memo = Place<QPlainTextEdit>(parent, name, left, top, width, height);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves on to the next control rather than into the text.
    memo->setTabChangesFocus(true);
    // One empty line: the text is a single line break.
    memo->setPlainText(QStringLiteral("\n"));
    return memo;
}

bool IsBlank(const QString& text) {
    static const QString thirteenSpaces(13, u' ');
    return text.isEmpty() || text == thirteenSpaces;
}

// The smallest of 1, 2, 5, 10, 20, ... times `base` that splits `range` into at most `maxIntervals`.
double LabelStep(double base, double range, int maxIntervals) {
    if (!(base > 0) || !std::isfinite(range) || range <= 0)
        return base;
    double step = base;
    static constexpr double kFactors[] = {2.0, 2.5, 2.0};
    for (int i = 0; range / step > maxIntervals && i < 3000; ++i)
        step *= kFactors[i % 3];
    return step;
}

// A 1-2-5 step giving a handful of labels, for the bottom axis, which has no fixed increment.
double NiceStep(double range, int maxIntervals) {
    if (!std::isfinite(range) || range <= 0)
        return 1.0;
    const double base = std::pow(10.0, std::floor(std::log10(range / maxIntervals)));
    return LabelStep(base, range, maxIntervals);
}

// Whether toPlainText() would be empty or end with a line break, from the last character alone:
// the design log grows with every Calculate, and copying all of it out to look at its end made
// each Calculate slower than the one before. The characters are those toPlainText() turns into
// a line break.
bool EmptyOrEndsWithLineBreak(const QTextDocument* document) {
    const int count = document->characterCount(); // the text and the final paragraph separator
    if (count <= 1)
        return true;
    switch (document->characterAt(count - 2).unicode()) {
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0: // frame start
    case 0xfdd1: // frame end
        return true;
    default:
        return false;
    }
}

// Collects the lines that the listing writer sends to a memo and hands them over in one edit:
// the memo repaints once per command instead of once per line.
class MemoSink : public LineSink {
public:
    explicit MemoSink(QPlainTextEdit* memo) : memo_(memo) {}

    void Clear() override {
        cleared_ = true;
        text_.clear();
    }
    void Append(std::string_view line) override {
        text_ += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        text_ += u'\n';
    }

    void Flush() {
        if (cleared_) {
            memo_->setPlainText(text_);
            return;
        }
        if (text_.isEmpty())
            return;
        QTextCursor cursor(memo_->document());
        cursor.movePosition(QTextCursor::End);
        // An appended line always starts a line of its own, even after text the user left
        // without a final line break.
        if (!EmptyOrEndsWithLineBreak(memo_->document()))
            cursor.insertText(QStringLiteral("\n"));
        cursor.insertText(text_);
    }

private:
    QPlainTextEdit* memo_;
    QString text_;
    bool cleared_ = false;
};

// The chart's mouse handling: drag with the left button down and to the right to zoom into the
// rectangle, up and to the left to undo the zoom; drag with the right button to pan.
class TChartView : public QChartView {
public:
    // `resetZoom` puts the axes back to the plotted ranges; Qt's own zoom reset would lay the
    // axes out once with the zoomed label step over the whole range, thousands of labels.
    TChartView(QChart* chart, QWidget* parent, std::function<void()> resetZoom)
        : QChartView(chart, parent), resetZoom_(std::move(resetZoom)) {
        setRubberBand(QChartView::NoRubberBand);
        setDragMode(QGraphicsView::NoDrag);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            zoomFrom_ = event->position().toPoint();
            if (band_ == nullptr)
                band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
            band_->setGeometry(QRect(zoomFrom_, QSize()));
            band_->show();
            zooming_ = true;
            event->accept();
        } else if (event->button() == Qt::RightButton) {
            panFrom_ = event->position();
            panning_ = true;
            event->accept();
        } else {
            QChartView::mousePressEvent(event);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (zooming_) {
            band_->setGeometry(QRect(zoomFrom_, event->position().toPoint()).normalized());
        } else if (panning_) {
            const QPointF delta = event->position() - panFrom_;
            chart()->scroll(-delta.x(), delta.y());
            panFrom_ = event->position();
        } else {
            QChartView::mouseMoveEvent(event);
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (zooming_ && event->button() == Qt::LeftButton) {
            zooming_ = false;
            band_->hide();
            const QPoint to = event->position().toPoint();
            if (to.x() > zoomFrom_.x() + 2 && to.y() > zoomFrom_.y() + 2) {
                const QRectF area =
                    QRectF(mapToScene(zoomFrom_), mapToScene(to)).normalized() & chart()->plotArea();
                if (!area.isEmpty())
                    chart()->zoomIn(area);
            } else if (to.x() < zoomFrom_.x() && to.y() < zoomFrom_.y()) {
                resetZoom_();
            }
            event->accept();
        } else if (panning_ && event->button() == Qt::RightButton) {
            panning_ = false;
            event->accept();
        } else {
            QChartView::mouseReleaseEvent(event);
        }
    }

private:
    std::function<void()> resetZoom_;
    QRubberBand* band_ = nullptr;
    QPoint zoomFrom_;
    QPointF panFrom_;
    bool zooming_ = false;
    bool panning_ = false;
};

} // namespace

TForm1::TForm1(QWidget* owner) : QScrollArea(owner) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("Quelba"));
    setFrameShape(QFrame::NoFrame);
    setFont(FormFont());
    // A click on the window's background, or on a disabled control, leaves the focus where it was:
    // taking it would count as leaving Order and run its exit handler.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);

    client_ = new QWidget(this);
    client_->setObjectName("Form1Client");
    client_->setAutoFillBackground(true);
    BuildLayout();
    BuildChart();
    // Scroll bars appear when the window is smaller than the controls' extent.
    const QRect extent = client_->childrenRect();
    client_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
    setWidgetResizable(true);
    setWidget(client_);

    resize(650, 445);
    setMaximumHeight(kMaxHeight);
    setMaximumWidth(kMaxWidth);

    BindEvents();
    SetTabOrder();
    Order->setFocus();

    // Shown already maximized, as FormActivate leaves it: shown at the design size first, the
    // window was painted whole at that size and then again maximized before anyone could use it.
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    // The first activation normally follows the first showing at once, but the offscreen platform
    // and X servers without a window manager may never deliver it, so the initial state does not
    // wait for it; event() covers a platform that activates during show().
    ActivateOnce();
}

// QWidget's destructor, which runs after this one, hides the window and so moves the focus; the
// application's focusChanged would then reach the Order-exit handler of a TForm1 that is gone.
TForm1::~TForm1() { disconnect(qApp, nullptr, this, nullptr); }

void TForm1::BuildLayout() {
    QWidget* window = client_;

    GroupBox1 = Frame(window, "GroupBox1", 0, 56, 297, 305, QString());
    GroupBox2 = Frame(GroupBox1, "GroupBox2", 168, 120, 105, 57, QStringLiteral("Порядок"));
    Order = Place<QComboBox>(GroupBox2, "Order", 24, 16, 65, 24);
    Order->setEditable(true);
    // The order is taken exactly as typed: no completion from the list, no item added on Enter.
    Order->setCompleter(nullptr);
    Order->setInsertPolicy(QComboBox::NoInsert);
    for (int order = 2; order <= 20; order += 2)
        Order->addItem(QString::number(order));
    Order->setCurrentIndex(0);

    GroupBox3 = Frame(GroupBox1, "GroupBox3", 8, 184, 281, 113, QStringLiteral("Параметры"));
    Label_fl = Caption(GroupBox3, "Label_fl", 8, 25, QStringLiteral("Частота среза"));
    Label_love = Caption(GroupBox3, "Label_love", 104, 25, QStringLiteral("- нижняя"));
    Label_fh = Caption(GroupBox3, "Label_fh", 8, 57, QStringLiteral("Частота среза верхняя"));
    Label_fluc = Caption(GroupBox3, "Label_fluc", 8, 81, QStringLiteral("Неравномерность %"));
    Freq1 = Place<QLineEdit>(GroupBox3, "Freq1", 184, 17, 81, 24);
    Oscil = Place<QLineEdit>(GroupBox3, "Oscil", 184, 81, 81, 24);
    Freq2 = Place<QLineEdit>(GroupBox3, "Freq2", 184, 48, 81, 24);

    GroupBox4 = Frame(GroupBox1, "GroupBox4", 8, 120, 153, 57, QStringLiteral("Частота дискрет."));
    Sample = Place<QLineEdit>(GroupBox4, "Sample", 8, 20, 121, 24);
    Sample->setText(QStringLiteral("8000"));

    Panel1 = Place<TPanel>(GroupBox1, "Panel1", 152, 8, 129, 113);
    RadioGroup1 = Frame(Panel1, "RadioGroup1", 16, 8, 105, 97, QStringLiteral("Тип"));
    FL = Radio(Panel1, "FL", 32, 32, 65, QStringLiteral("ФНЧ"));
    FH = Radio(Panel1, "FH", 32, 48, 65, QStringLiteral("ФВЧ"));
    FB = Radio(Panel1, "FB", 32, 64, 65, QStringLiteral("ПФ"));
    FR = Radio(Panel1, "FR", 32, 80, 65, QStringLiteral("РФ"));
    FL->setChecked(true);

    RadioGroup2 = Frame(GroupBox1, "RadioGroup2", 8, 16, 121, 97, QStringLiteral("Апроксимация"));
    Bat = Radio(GroupBox1, "Bat", 16, 48, 105, QStringLiteral("Баттерворта"));
    Cheb1 = Radio(GroupBox1, "Cheb1", 16, 72, 105, QStringLiteral("Чебышева "));
    Bat->setChecked(true);

    Memo = MemoControl(window, "Memo", 280, 376, 497, 153);
    Memo->setFont(MonoFont(13));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Start = Button(window, "Start", 16, 368, 97, 33, QStringLiteral("Расчет"));
    about = Button(window, "about", 16, 16, 113, 33, QStringLiteral("О программе"));
    QFont aboutFont = FormFont();
    aboutFont.setBold(true);
    about->setFont(aboutFont);
    QPalette aboutPalette = about->palette();
    aboutPalette.setColor(QPalette::ButtonText, QColor(255, 0, 255));
    about->setPalette(aboutPalette);
    exit = Button(window, "exit", 16, 488, 97, 33, QStringLiteral("Выход"));
}

void TForm1::BuildChart() {
    QWidget* window = client_;

    chart_ = new QChart;
    chart_->setObjectName("Chart1Chart");
    chart_->setTitle(QString());
    chart_->legend()->hide();
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    chart_->setBackgroundBrush(QColor(192, 192, 192));
    chart_->setBackgroundPen(Qt::NoPen);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->setFont(FormFont());

    Series1 = new QLineSeries;
    Series1->setObjectName("Series1");
    Series1->setPen(QPen(QColor(255, 0, 0), 1));
    Series1->setPointsVisible(false);
    Series1->setPointLabelsVisible(false);
    chart_->addSeries(Series1);

    // Category axes carry labels that the window computes itself (LabelAxis).
    bottomAxis_ = new QCategoryAxis;
    bottomAxis_->setObjectName("BottomAxis");
    leftAxis_ = new QCategoryAxis;
    leftAxis_->setObjectName("LeftAxis");
    for (QCategoryAxis* axis : {bottomAxis_, leftAxis_}) {
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The chart's own label font (8 points, 11 pixels) rather than the window's.
        axis->setLabelsFont(SansFont(11));
        axis->setRange(0.0, 1.0);
    }
    chart_->addAxis(bottomAxis_, Qt::AlignBottom);
    chart_->addAxis(leftAxis_, Qt::AlignLeft);
    Series1->attachAxis(bottomAxis_);
    Series1->attachAxis(leftAxis_);

    auto* view = new TChartView(chart_, window, [this] { FitAxes(plotted_); });
    view->setObjectName("Chart1");
    view->setGeometry(296, 8, 481, 361);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    Chart1 = view;
    SetLeftAxisIncrement(0.1);

    Grafic = Button(window, "Grafic", 168, 368, 97, 33, QStringLiteral("График"));

    Panel2 = Place<TPanel>(window, "Panel2", 160, 448, 105, 81);
    Panel2->SetCaption(QStringLiteral("Panel2"));
    RadioGroup3 = Frame(Panel2, "RadioGroup3", 8, 8, 97, 67, QStringLiteral("Шкала"));
    Lin = Radio(Panel2, "Lin", 24, 26, 65, QStringLiteral("Lin"));
    Db = Radio(Panel2, "Db", 24, 50, 65, QStringLiteral("Db"));
    Lin->setChecked(true);

    Out = MemoControl(window, "Out", 8, 8, 41, 41);
    Out->setUndoRedoEnabled(false);
    Out->setVisible(false);

    Help = Button(window, "Help", 168, 16, 75, 33, QStringLiteral("Help"));
}

// Radio buttons exclude each other by parent. Qt's own auto-exclusion also reaches the buttons of
// nested parents (Bat and Cheb1 would then exclude FL..FR on Panel1 inside GroupBox1), so each
// parent's buttons get a group of their own.
static void Exclusive(QWidget* parent, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    for (QRadioButton* button : buttons)
        group->addButton(button);
}

void TForm1::BindEvents() {
    Exclusive(Panel1, {FL, FH, FB, FR});
    Exclusive(GroupBox1, {Bat, Cheb1});
    Exclusive(Panel2, {Lin, Db});

    // A radio button's handler runs when the button becomes selected, whether by mouse, keyboard
    // or program; clicking the button that is already selected raises nothing.
    auto onSelected = [this](QRadioButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QRadioButton::toggled, this, [this, button, handler](bool selected) {
            if (selected)
                RunHandler([&] { (this->*handler)(button); });
        });
    };
    onSelected(Bat, &TForm1::BatClick);
    onSelected(Cheb1, &TForm1::Cheb1Click);
    onSelected(FL, &TForm1::FLClick);
    onSelected(FH, &TForm1::FHClick);
    onSelected(FB, &TForm1::FBClick);
    onSelected(FR, &TForm1::FRClick);

    // textChanged comes only when the text really changes, by typing or by program.
    auto onChange = [this](QLineEdit* edit, void (TForm1::*handler)(QObject*)) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit, handler] { RunHandler([&] { (this->*handler)(edit); }); });
    };
    onChange(Freq1, &TForm1::Freq1Change);
    onChange(Freq2, &TForm1::Freq2Change);
    onChange(Oscil, &TForm1::OscilChange);
    onChange(Sample, &TForm1::SampleChange);

    // Order's exit: the focus moves from the box (or its edit line) to another control of this
    // window. Opening its list, a message box or another application takes the focus to another
    // window and is no exit.
    auto inOrder = [this](const QWidget* widget) {
        return widget != nullptr && (widget == Order || Order->isAncestorOf(widget));
    };
    connect(qApp, &QApplication::focusChanged, this, [this, inOrder](QWidget* from, QWidget* to) {
        if (inOrder(from) && to != nullptr && !inOrder(to) && to->window() == this)
            RunHandler([&] { OrderExit(Order); });
    });

    auto onClick = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { RunHandler([&] { (this->*handler)(button); }); });
    };
    onClick(Start, &TForm1::StartClick);
    onClick(Grafic, &TForm1::GraficClick);
    onClick(Help, &TForm1::HelpClick);
    onClick(about, &TForm1::aboutClick);
    onClick(exit, &TForm1::exitClick);

    connect(leftAxis_, &QCategoryAxis::rangeChanged, this, [this] { UpdateAxisLabels(); });
    connect(bottomAxis_, &QCategoryAxis::rangeChanged, this, [this] { UpdateAxisLabels(); });
}

void TForm1::SetTabOrder() {
    // The layout's tab order, parent by parent, flattened into Qt's single focus chain.
    const QList<QWidget*> chain = {Order, Freq1, Oscil, Freq2, Sample, FL,  FH,     FB,  FR, Bat, Cheb1,
                                   Memo,  Start, about, exit,  Grafic, Lin, Db, Out, Help};
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        ActivateOnce();
    return QScrollArea::event(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    ClampToLimits();
}

void TForm1::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ClampToLimits();
}

// Keeps the outer size within 800 by 600. Qt's maximum size bounds the client area only, and the
// offscreen platform and X servers without a window manager ignore it when maximizing, so the
// window enforces it itself; maximizing fills the screen's free area up to the limit.
void TForm1::ClampToLimits() {
    if (clamping_ || !isWindow())
        return;
    clamping_ = true;
    const QSize frame = frameGeometry().size() - size();
    const QSize limit = (QSize(kMaxWidth, kMaxHeight) - frame).expandedTo(QSize(1, 1));
    if (maximumSize() != limit)
        setMaximumSize(limit);
    QSize target = size().boundedTo(limit);
    if (isMaximized() && screen() != nullptr)
        target = (screen()->availableGeometry().size() - frame).boundedTo(limit);
    if (target != size())
        resize(target);
    clamping_ = false;
}

void TForm1::ActivateOnce() {
    if (activated_)
        return;
    activated_ = true;
    ++activationCount_;
    RunHandler([this] { FormActivate(this); });
}

void TForm1::FormActivate(QObject*) {
    Bat->setChecked(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    Start->setEnabled(false);
    Freq2->hide();
    Oscil->hide();
    Label_fluc->hide();
    Label_fh->hide();
    Label_love->hide();
    Sample->setText(QStringLiteral("8000"));
    Freq1->setText(QStringLiteral("500"));
    Freq2->setText(QStringLiteral("1500"));
}

void TForm1::CheckInput() {
    bool ok = !IsBlank(Sample->text()) && !IsBlank(Order->currentText()) && !IsBlank(Freq1->text());
    const bool band = (FB->isChecked() || FR->isChecked()) && !FH->isChecked() && !FL->isChecked();
    if (Bat->isChecked()) {
        if (band)
            ok = ok && !IsBlank(Freq2->text());
    } else {
        ok = ok && !IsBlank(Oscil->text());
        if (band)
            ok = ok && !IsBlank(Freq2->text());
    }
    Start->setEnabled(ok);
}

void TForm1::BatClick(QObject*) {
    Label_fluc->hide();
    Oscil->hide();
    CheckInput();
}

void TForm1::Cheb1Click(QObject*) {
    Label_fluc->show();
    Oscil->show();
    CheckInput();
}

void TForm1::FLClick(QObject*) {
    Label_love->hide();
    Label_fh->hide();
    Freq2->hide();
    CheckInput();
}

void TForm1::FHClick(QObject* sender) { FLClick(sender); }

void TForm1::FBClick(QObject*) {
    Label_love->show();
    Label_fh->show();
    Freq2->show();
    CheckInput();
}

void TForm1::FRClick(QObject* sender) { FBClick(sender); }

void TForm1::OrderExit(QObject*) { CheckInput(); }
void TForm1::Freq1Change(QObject*) { CheckInput(); }
void TForm1::Freq2Change(QObject*) { CheckInput(); }
void TForm1::OscilChange(QObject*) { CheckInput(); }
void TForm1::SampleChange(QObject*) { CheckInput(); }

void TForm1::StartClick(QObject*) {
    RequestTexts texts;
    // Each button is tested on its own; with none selected the previous value stays (-1 tells
    // ReadRequest so).
    texts.filterType = -1;
    if (FL->isChecked())
        texts.filterType = 0;
    if (FH->isChecked())
        texts.filterType = 1;
    if (FB->isChecked())
        texts.filterType = 2;
    if (FR->isChecked())
        texts.filterType = 3;
    texts.approx = -1;
    if (Bat->isChecked())
        texts.approx = 0;
    if (Cheb1->isChecked())
        texts.approx = 1;
    texts.sample = Sample->text().toStdString();
    texts.order = Order->currentText().toStdString();
    texts.ripple = Oscil->text().toStdString();
    texts.freq1 = Freq1->text().toStdString();
    texts.freq2 = Freq2->text().toStdString();

    const char separator = DecimalSeparator();
    ReadRequest(texts, separator);

    const std::vector<std::string> failures = CheckRequest();
    for (const std::string& message : failures)
        ShowMessage(QString::fromStdString(message));
    if (!failures.empty())
        return;

    DesignFromState();

    MemoSink listing(Memo);
    MemoSink log(Out);
    WriteListing(listing, log, separator);
    listing.Flush();
    log.Flush();

    PlotResponse(this, CoefCount - 1, FilterOrder / 2);
}

void TForm1::GraficClick(QObject*) {
    const int sections = ReadListing(MemoTextLines(Memo), DecimalSeparator());
    const int highestPower = (FL->isChecked() || FH->isChecked()) ? 2 : 4;
    PlotResponse(this, highestPower, sections);
}

void TForm1::HelpClick(QObject*) {
    helpFile_ = QString::fromLatin1(kHelpFileName);
    const QString path = FindHelpFile();
    if (path.isEmpty())
        throw PlatformError("Файл справки quelba1.hlp не найден ни в текущей папке, ни рядом с программой");
    if (helpViewer_ == nullptr)
        helpViewer_ = new THelpViewer(this);
    helpViewer_->ShowContents(path);
}

void TForm1::aboutClick(QObject*) {
    if (AboutBox != nullptr)
        AboutBox->exec();
}

void TForm1::exitClick(QObject*) {
    SaveDesignLog(MemoTextLines(Out));
    RequestTermination();
}

void TForm1::SetLeftAxisIncrement(double increment) {
    leftIncrement_ = increment;
    UpdateAxisLabels();
}

// Like the original chart, labels that would overlap are thinned out by taking a multiple of the
// left axis' increment; the increment itself stays as the plot set it.
static constexpr int kMaxBottomIntervals = 8;
static constexpr int kMaxLabels = 64;

int TForm1::MaxLeftIntervals() const {
    const double height = chart_->plotArea().height() > 0 ? chart_->plotArea().height() : Chart1->height() - 40;
    // The chart pads each label's text box by 4 pixels on every side and elides a label when the
    // space to the next one is less than the box and 4 pixels more (measured with Qt 6.4).
    const int box = QFontMetrics(leftAxis_->labelsFont()).height() + 12;
    return std::max(1, static_cast<int>(height / box));
}

// Puts a label and a grid line at every multiple of `step` within the axis' range. Each value is
// the integer multiple itself, not a running sum, so a label at zero reads 0 and not 1E-14 (Qt's
// own dynamic ticks accumulate exactly that error, and their long labels end up elided).
//
// An axis that already carries exactly these labels is left alone: every category removed or
// added makes the chart lay its axes out again and repaint them, and most plots (every redesign
// on the linear scale, every Graph of an unchanged listing) keep the labels they had.
static void LabelAxis(QCategoryAxis* axis, double step) {
    const double min = axis->min(), max = axis->max();
    QList<std::pair<QString, double>> labels;
    if (step > 0 && std::isfinite(min) && std::isfinite(max)) {
        const double first = std::ceil(min / step - 1e-9), last = std::floor(max / step + 1e-9);
        if (last - first < kMaxLabels) {
            const char separator = DecimalSeparator();
            for (double k = first; k <= last; ++k)
                labels.append({QString::fromStdString(FloatToStr(k * step, separator)), k * step});
        }
    }

    const QStringList current = axis->categoriesLabels();
    bool same = current.size() == labels.size() && (labels.isEmpty() || axis->startValue() == min);
    for (qsizetype i = 0; same && i < labels.size(); ++i)
        same = current[i] == labels[i].first && axis->endValue(current[i]) == labels[i].second;
    if (same)
        return;

    for (const QString& label : current)
        axis->remove(label);
    if (labels.isEmpty())
        return;
    axis->setStartValue(min);
    for (const auto& [label, value] : labels)
        axis->append(label, value);
}

void TForm1::UpdateAxisLabels() {
    leftStep_ = LabelStep(leftIncrement_, leftAxis_->max() - leftAxis_->min(), MaxLeftIntervals());
    LabelAxis(leftAxis_, leftStep_);
    LabelAxis(bottomAxis_, NiceStep(bottomAxis_->max() - bottomAxis_->min(), kMaxBottomIntervals));
}

void TForm1::FitAxes(const QRectF& ranges) {
    // Each change of range relabels its axis (rangeChanged).
    bottomAxis_->setRange(ranges.left(), ranges.right());
    leftAxis_->setRange(ranges.top(), ranges.bottom());
}

void TForm1::ShowPoints(const QList<QPointF>& points) {
    Series1->replace(points);
    if (points.isEmpty())
        return;
    double minX = points.front().x(), maxX = minX;
    double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        if (std::isfinite(p.y())) {
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (minY > maxY)
        minY = maxY = 0.0;
    if (maxX <= minX)
        maxX = minX + 1.0;
    if (maxY <= minY) {
        minY -= 1.0;
        maxY += 1.0;
    }
    plotted_ = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    FitAxes(plotted_);
}

void PlotResponse(TForm1* window, int highestPower, int sectionCount) {
    // The tables have five rows and twenty columns; nothing outside them is ever read.
    if (highestPower < 0 || highestPower >= kMaxCoefs || sectionCount < 0 || sectionCount > kMaxSections)
        throw PlatformError(kMsgRangeCheck);

    ResponseScale scale = ResponseScale::None;
    if (window->Lin->isChecked())
        scale = ResponseScale::Linear;
    else if (window->Db->isChecked())
        scale = ResponseScale::Decibel;

    std::vector<ResponsePoint> points;
    auto show = [&] {
        QList<QPointF> list;
        list.reserve(static_cast<qsizetype>(points.size()));
        for (const ResponsePoint& p : points)
            list.append(QPointF(p.f, p.m));
        window->ShowPoints(list);
        if (!points.empty())
            window->SetLeftAxisIncrement(scale == ResponseScale::Decibel ? kDecibelIncrement : kLinearIncrement);
        // Lays the relabelled axes out now rather than from the event loop, where it would come
        // after the scene had already painted the new curve against the old labels: one paint then
        // shows the whole new chart instead of two.
        window->Chart1->chart()->layout()->activate();
    };
    try {
        ComputeResponse(highestPower, sectionCount, SampleFreq, scale, points);
    } catch (...) {
        show(); // the points before the failure stay on the chart
        throw;
    }
    show();
}

std::vector<std::string> MemoTextLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    QStringList pieces = text.split(u'\n');
    if (text.endsWith(u'\n'))
        pieces.removeLast();
    lines.reserve(static_cast<size_t>(pieces.size()));
    for (const QString& piece : pieces)
        lines.push_back(piece.toStdString());
    return lines;
}

void CreateForms() {
    Form1 = new TForm1(nullptr);
    AboutBox = new TAboutBox(Form1);
}

void DestroyForms() {
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
}
