#include "ui/form/E1.h"

#include "chain/Commands.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/RequestSchema.h"
#include "listing/Listing.h"
#include "platform/Conversions.h"
#include "platform/Error.h"
#include "ui/app/Application.h"
#include "ui/app/Fonts.h"
#include "ui/app/HelpViewer.h"
#include "ui/charts/ChartView.h"
#include "ui/charts/ResponseChart.h"
#include "ui/form/Controls.h"
#include "ui/form/Memo.h"
#include "ui/form/Panel.h"
#include "ui/form/U2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <string_view>

TForm1* Form1 = nullptr;

namespace {

// A field's text when nothing has been typed: the request's default.
QString DefaultFieldText(RequestField field) { return QString::fromLatin1(DefaultText(field)); }

QFont FormFont() { return SansFont(13); }

// The gating's notion of an unfilled field: the empty text or exactly thirteen spaces, compared
// byte for byte (one space or " 500" counts as filled; whether it is a number is Calculate's
// business).
bool IsBlankField(const QString& text) {
    static const QString thirteenSpaces(13, u' ');
    return text.isEmpty() || text == thirteenSpaces;
}

// A field of the form as the request reads it: its caption in the window's language, its text, and
// whether it holds an integer.
struct FieldText {
    QString caption;
    std::string text;
    bool integer = false;
};

// A conversion message says what did not read but not where. The fields are read again in the
// order the request reads them; the first that does not read is the one named. Any other error,
// or one no field reproduces, goes on as it was.
[[noreturn]] void RethrowNamingField(const std::vector<FieldText>& fields, char separator) {
    try {
        throw;
    } catch (const QuelbaError& error) {
        if (error.code() != Msg::NotAFloat && error.code() != Msg::NotAnInteger)
            throw;
        for (const FieldText& field : fields) {
            try {
                if (field.integer)
                    StrToInt(field.text);
                else
                    StrToFloat(field.text, separator);
            } catch (const QuelbaError&) {
                throw QuelbaError(field.integer ? Msg::FieldNotAnInteger : Msg::FieldNotAFloat,
                                  {field.caption.toStdString(), field.text});
            }
        }
        throw;
    }
}

// Where a listing's value does not read, as the listing reader scans its lines: on a line starting
// with A or B, after its two-character label, values are the runs of number characters between
// characters with codes 0..32; a character no value can start with is a value that does not read.
// The line and the column (in characters, from 1) of the first such value, and its text up to the
// next separator; none when every value reads.
struct ListingPlace {
    int line = 0;
    int column = 0;
    std::string text;
};

std::optional<ListingPlace> FindBadListingValue(const std::vector<std::string>& lines, char separator) {
    const auto isSeparator = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty() || (line[0] != 'A' && line[0] != 'B'))
            continue;
        std::size_t at = 1;
        if (at < line.size())
            for (++at; at < line.size() && isContinuation(line[at]);)
                ++at;
        for (int values = 0; values <= kMaxCoefs;) {
            while (at < line.size() && isSeparator(line[at]))
                ++at;
            if (at >= line.size())
                break;
            std::size_t end = at;
            while (end < line.size() && IsNumberChar(line[end], separator))
                ++end;
            bool reads = end > at;
            if (reads) {
                try {
                    StrToFloat(line.substr(at, end - at), separator);
                } catch (const QuelbaError&) {
                    reads = false;
                }
            }
            if (!reads) {
                std::size_t shown = end;
                while (shown < line.size() && !isSeparator(line[shown]))
                    ++shown;
                const int column = 1 + static_cast<int>(std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at),
                                                                      [&](char c) { return !isContinuation(c); }));
                return ListingPlace{static_cast<int>(i) + 1, column, std::string(line.substr(at, shown - at))};
            }
            at = end;
            ++values;
        }
    }
    return std::nullopt;
}

// The design state and the tables as a Calculate finds them. A Calculate that fails after the
// design has been written (a sweep whose arithmetic breaks down, as at a rate of 1e12 Hz) puts them
// back, so that Graph and the exports go on with the last design that succeeded.
struct DesignStateCopy {
    int filterType = FilterType, approx = Approx, order = FilterOrder, sections = SectionCount, coefs = CoefCount;
    double ripple = Ripple, attenuation = Attenuation, rate = SampleFreq, low = FreqLow, high = FreqHigh;
    double a[kMaxCoefs][kMaxSections], b[kMaxCoefs][kMaxSections];

    DesignStateCopy() {
        std::copy(&CoefA[0][0], &CoefA[0][0] + kMaxCoefs * kMaxSections, &a[0][0]);
        std::copy(&CoefB[0][0], &CoefB[0][0] + kMaxCoefs * kMaxSections, &b[0][0]);
    }
    void Restore() const {
        FilterType = filterType;
        Approx = approx;
        FilterOrder = order;
        SectionCount = sections;
        CoefCount = coefs;
        Ripple = ripple;
        Attenuation = attenuation;
        SampleFreq = rate;
        FreqLow = low;
        FreqHigh = high;
        std::copy(&a[0][0], &a[0][0] + kMaxCoefs * kMaxSections, &CoefA[0][0]);
        std::copy(&b[0][0], &b[0][0] + kMaxCoefs * kMaxSections, &CoefB[0][0]);
    }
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
    GroupBox2 = Frame(GroupBox1, "GroupBox2", 168, 120, 105, 57, tr("Порядок"));
    Order = Place<QComboBox>(GroupBox2, "Order", 24, 16, 65, 24);
    Order->setEditable(true);
    // The order is taken exactly as typed: no completion from the list, no item added on Enter.
    Order->setCompleter(nullptr);
    Order->setInsertPolicy(QComboBox::NoInsert);
    for (int order = 2; order <= 20; order += 2)
        Order->addItem(QString::number(order));
    Order->setCurrentIndex(0);

    GroupBox3 = Frame(GroupBox1, "GroupBox3", 8, 184, 281, 113, tr("Параметры"));
    Label_fl = Caption(GroupBox3, "Label_fl", 8, 25, tr("Частота среза"));
    Label_love = Caption(GroupBox3, "Label_love", 104, 25, tr("- нижняя"));
    Label_fh = Caption(GroupBox3, "Label_fh", 8, 57, tr("Частота среза верхняя"));
    Label_fluc = Caption(GroupBox3, "Label_fluc", 8, 81, tr("Неравномерность %"));
    Freq1 = Place<QLineEdit>(GroupBox3, "Freq1", 184, 17, 81, 24);
    Oscil = Place<QLineEdit>(GroupBox3, "Oscil", 184, 81, 81, 24);
    Freq2 = Place<QLineEdit>(GroupBox3, "Freq2", 184, 48, 81, 24);

    GroupBox4 = Frame(GroupBox1, "GroupBox4", 8, 120, 153, 57, tr("Частота дискрет."));
    Sample = Place<QLineEdit>(GroupBox4, "Sample", 8, 20, 121, 24);
    Sample->setText(DefaultFieldText(RequestField::Fs));

    Panel1 = Place<TPanel>(GroupBox1, "Panel1", 152, 8, 129, 113);
    RadioGroup1 = Frame(Panel1, "RadioGroup1", 16, 8, 105, 97, tr("Тип"));
    const auto typeName = [](FilterKind kind) { return QCoreApplication::translate("FilterKind", kFilterKinds[kind].russian); };
    FL = Radio(Panel1, "FL", 32, 32, 65, typeName(kLowPass));
    FH = Radio(Panel1, "FH", 32, 48, 65, typeName(kHighPass));
    FB = Radio(Panel1, "FB", 32, 64, 65, typeName(kBandPass));
    FR = Radio(Panel1, "FR", 32, 80, 65, typeName(kBandStop));
    FL->setChecked(true);

    RadioGroup2 = Frame(GroupBox1, "RadioGroup2", 8, 16, 121, 97, tr("Апроксимация"));
    Bat = Radio(GroupBox1, "Bat", 16, 48, 105, tr("Баттерворта"));
    Cheb1 = Radio(GroupBox1, "Cheb1", 16, 72, 105, tr("Чебышева "));
    Bat->setChecked(true);

    Memo = MemoControl(window, "Memo", 280, 376, 497, 153);
    Memo->setFont(MonoFont(13));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Start = Button(window, "Start", 16, 368, 97, 33, tr("Расчет"));
    about = Button(window, "about", 16, 16, 113, 33, tr("О программе"));
    QFont aboutFont = FormFont();
    aboutFont.setBold(true);
    about->setFont(aboutFont);
    QPalette aboutPalette = about->palette();
    aboutPalette.setColor(QPalette::ButtonText, QColor(255, 0, 255));
    about->setPalette(aboutPalette);
    exit = Button(window, "exit", 16, 488, 97, 33, tr("Выход"));
}

void TForm1::BuildChart() {
    QWidget* window = client_;

    responseChart_ = new TResponseChart(QColor(255, 0, 0));
    responseChart_->setObjectName("Chart1Chart");
    Series1 = responseChart_->Series();
    Series1->setObjectName("Series1");
    TChartView* view = responseChart_->CreateView(window);
    view->SetContextMenuHandler([this](const QPoint& at) { ShowChartMenu(at); });
    Chart1 = view;
    Chart1->setObjectName("Chart1");
    Chart1->setGeometry(296, 8, 481, 361);
    responseChart_->SetLeftAxisIncrement(0.1);

    Grafic = Button(window, "Grafic", 168, 368, 97, 33, tr("График"));

    Panel2 = Place<TPanel>(window, "Panel2", 160, 448, 105, 81);
    Panel2->SetCaption(QStringLiteral("Panel2"));
    RadioGroup3 = Frame(Panel2, "RadioGroup3", 8, 8, 97, 67, tr("Шкала"));
    Lin = Radio(Panel2, "Lin", 24, 26, 65, tr("Lin"));
    Db = Radio(Panel2, "Db", 24, 50, 65, tr("Db"));
    Lin->setChecked(true);

    Out = MemoControl(window, "Out", 8, 8, 41, 41);
    Out->setUndoRedoEnabled(false);
    Out->setVisible(false);

    Help = Button(window, "Help", 168, 16, 75, 33, tr("Help"));

    // Under the listing, in the free strip below it: empty until a design has something to say.
    ListingNote = Place<QLabel>(window, "ListingNote", 280, 531, 497, 42);
    ListingNote->setFont(SansFont(11));
    ListingNote->setWordWrap(true);
    ListingNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    // The scale buttons redraw what the chart shows; the listing and the log stay as they are.
    for (QRadioButton* scale : {Lin, Db})
        connect(scale, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected)
                RunHandler([this] { RedrawOnScale(); });
        });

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

    BindTools();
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
    Sample->setText(DefaultFieldText(RequestField::Fs));
    Freq1->setText(DefaultFieldText(RequestField::F1));
    Freq2->setText(DefaultFieldText(RequestField::F2));
}

void TForm1::CheckInput() {
    bool ok = !IsBlankField(Sample->text()) && !IsBlankField(Order->currentText()) && !IsBlankField(Freq1->text());
    const bool band = (FB->isChecked() || FR->isChecked()) && !FH->isChecked() && !FL->isChecked();
    if (Bat->isChecked()) {
        if (band)
            ok = ok && !IsBlankField(Freq2->text());
    } else {
        ok = ok && !IsBlankField(Oscil->text());
        if (band)
            ok = ok && !IsBlankField(Freq2->text());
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

int TForm1::SelectedType() const {
    // Each button is tested on its own, in the layout's order.
    int type = -1;
    if (FL->isChecked())
        type = kLowPass;
    if (FH->isChecked())
        type = kHighPass;
    if (FB->isChecked())
        type = kBandPass;
    if (FR->isChecked())
        type = kBandStop;
    return type;
}

ResponseScale TForm1::SelectedScale() const {
    if (Lin->isChecked())
        return ResponseScale::Linear;
    if (Db->isChecked())
        return ResponseScale::Decibel;
    return ResponseScale::None;
}

void TForm1::StartClick(QObject*) {
    RequestTexts texts;
    // With no button of a group selected the previous value stays (-1 tells the chain so).
    texts.filterType = SelectedType();
    texts.approx = -1;
    if (Bat->isChecked())
        texts.approx = kButterworth;
    if (Cheb1->isChecked())
        texts.approx = kChebyshev;
    texts.sample = Sample->text().toStdString();
    texts.order = Order->currentText().toStdString();
    texts.ripple = Oscil->text().toStdString();
    texts.freq1 = Freq1->text().toStdString();
    texts.freq2 = Freq2->text().toStdString();

    // The fields in the order the request reads them, to name the one a conversion fails on.
    const int type = texts.filterType >= 0 ? texts.filterType : FilterType;
    const int approx = texts.approx >= 0 ? texts.approx : Approx;
    std::vector<FieldText> fields{{tr("Частота дискретизации"), texts.sample}, {tr("Порядок"), texts.order, true}};
    if (UsesRipple(approx))
        fields.push_back({tr("Неравномерность"), texts.ripple});
    fields.push_back({IsBandType(type) ? tr("Частота среза нижняя") : tr("Частота среза"), texts.freq1});
    if (IsBandType(type))
        fields.push_back({tr("Частота среза верхняя"), texts.freq2});

    const ResponseScale scale = SelectedScale();
    MemoSink listing(Memo);
    MemoSink log(Out);
    CommandResult result;
    // All or nothing: a Calculate that fails at any step, the sweep included, leaves the listing,
    // the design log, the chart and the design state as the last one that succeeded left them. The
    // sinks hold what the chain wrote until it has finished.
    const DesignStateCopy before;
    try {
        RunCalculate(texts, DecimalSeparator(), scale, listing, log, result);
    } catch (...) {
        before.Restore();
        RethrowNamingField(fields, DecimalSeparator());
    }
    if (result.stateWritten)
        design_ = result.request;
    for (const Message& message : result.refused)
        ShowMessage(message);
    listing.Flush();
    log.Flush();
    if (result.swept) {
        responseChart_->PlotResponse(result.points, scale);
        // The chart swept the listing's sections, which the tables now hold, or the exact design
        // where those sections lose it.
        chartSource_ = result.sweptExact ? result.cascade
                                         : CascadeFromTables(result.highestPower, result.sectionCount, design_->fs);
        AfterPlot(result, true, scale);
    }
}

void TForm1::GraficClick(QObject*) {
    // Before any design there is no rate to read the listing at.
    if (!design_) {
        ShowMessage(Message{Msg::GraphBeforeDesign});
        return;
    }
    const ResponseScale scale = SelectedScale();
    CommandResult result;
    const std::vector<std::string> lines = MemoTextLines(Memo);
    // The listing as the last Calculate or Apply wrote it stands for that design, whose every digit
    // the chart, the analysis and the exports keep; an edited one is the filter from then on.
    const bool unedited = shown_ && Memo->toPlainText() == shown_->listing;
    // The sections' degree: the selected type's, but a listing of a mask design's biquads is read
    // with its rows' (three values a row: the second-order types' sections).
    int type = SelectedType();
    if (shown_ && shown_->biquadRows)
        type = ListingHighestPower(lines, DecimalSeparator(), std::nullopt) == HighestPower(kBandPass) ? kBandPass
                                                                                                   : kLowPass;
    try {
        // The tables read the listing either way, as Graph has always left them.
        RunGraph(lines, type, DecimalSeparator(), scale, result, unedited ? SweepStep::Skip : SweepStep::Run);
    } catch (const QuelbaError& error) {
        if (result.swept) {
            responseChart_->PlotResponse(result.points, scale);
            SetUnstableNote(false);
            chartSource_.reset();
        }
        // A value that does not read is named by its line and column.
        if (error.code() == Msg::NotAFloat)
            if (const std::optional<ListingPlace> place = FindBadListingValue(lines, DecimalSeparator()))
                throw QuelbaError(Msg::ListingValueNotANumber,
                                  {IntToStr(place->line), IntToStr(place->column), place->text});
        throw;
    } catch (...) {
        if (result.swept) {
            responseChart_->PlotResponse(result.points, scale);
            SetUnstableNote(false);
            chartSource_.reset();
        }
        throw;
    }
    for (const Message& message : result.refused)
        ShowMessage(message);
    if (!result.refused.empty())
        return;
    if (unedited) {
        ShowDesignAgain(scale);
        return;
    }
    responseChart_->PlotResponse(result.points, scale);
    chartSource_ = CascadeFromTables(result.highestPower, result.sectionCount, design_->fs);
    AfterPlot(result, false, scale);
}

void TForm1::HelpClick(QObject*) {
    helpFile_ = HelpFileName();
    const QString path = FindHelpFile();
    if (path.isEmpty())
        throw WindowError(tr("Файл справки %1 не найден ни в текущей папке, ни рядом с программой").arg(helpFile_));
    if (helpViewer_ == nullptr)
        helpViewer_ = new THelpViewer(this);
    helpViewer_->ShowContents(path);
}

void TForm1::aboutClick(QObject*) {
    // The program leaves the box to its first showing (CreateMainForm); its contents are the same.
    if (AboutBox == nullptr)
        AboutBox = new TAboutBox(this);
    AboutBox->exec();
}

void TForm1::exitClick(QObject*) {
    SaveDesignLog(MemoTextLines(Out));
    RequestTermination();
}

void CreateMainForm() { Form1 = new TForm1(nullptr); }

void CreateForms() {
    CreateMainForm();
    AboutBox = new TAboutBox(Form1);
}

void DestroyForms() {
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
}
