// The English window: the language choice, the catalogue's completeness, a window with no Russian
// left in it, captions that fit the fixed layout, and data formats that do not change with the
// language.

#include "engine/Cascade.h"
#include "testsupport/DesignStateReset.h"
#include "engine/Design.h"
#include "engine/DesignState.h"
#include "engine/FilterKind.h"
#include "engine/Request.h"
#include "exports/TargetReport.h"
#include "ui/export/ReportView.h"
#include "listing/Listing.h"
#include "platform/Error.h"
#include "ui/app/Application.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/form/E1.h"
#include "ui/export/ExportDialog.h"
#include "ui/mask/MaskWindow.h"
#include "ui/app/HelpViewer.h"
#include "ui/app/Language.h"
#include "ui/form/Panel.h"
#include "ui/charts/ResponseChart.h"
#include "ui/form/U2.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QStyleOptionGroupBox>
#include <QTextBrowser>
#include <QXmlStreamReader>
#include <QMessageBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

using namespace quelba_ui_test;

bool HasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

struct CatalogueEntry {
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: empty for a finished one
};

std::vector<CatalogueEntry> ReadCatalogue(const QString& path, QString* error) {
    std::vector<CatalogueEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            entry = CatalogueEntry{context, {}, {}, {}};
        else if (xml.name() == u"source")
            entry.source = xml.readElementText();
        else if (xml.name() == u"translation") {
            entry.type = xml.attributes().value(QStringLiteral("type")).toString();
            entry.translation = xml.readElementText();
            entries.push_back(entry);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// Every text a person can read on a window and its children, with where it was found; the listing
// and the design log are data formats that stay Russian in every language, so their contents are
// left out.
QStringList ReadableTexts(QWidget* window) {
    QStringList texts;
    auto add = [&](const QObject* where, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts << where->objectName() + "." + what + ": " + text;
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        add(w, "windowTitle", w->windowTitle());
        add(w, "toolTip", w->toolTip());
        add(w, "statusTip", w->statusTip());
        add(w, "whatsThis", w->whatsThis());
        add(w, "accessibleName", w->accessibleName());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(w, "text", b->text());
        if (auto* l = qobject_cast<QLabel*>(w))
            add(w, "text", l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(w, "title", g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            add(w, "text", e->text());
            add(w, "placeholder", e->placeholderText());
        }
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(w, "item", c->itemText(i));
        if (auto* p = dynamic_cast<TPanel*>(w))
            add(w, "caption", p->Caption());
    }
    return texts;
}

QStringList CyrillicTexts(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts)
        if (HasCyrillic(text))
            found << text;
    return found;
}

// The help's prose without the listing sample (<pre>) and file names (<code>), which quote the
// data format as it is.
QString HelpProse(const QString& html) {
    QString prose = html;
    prose.remove(QRegularExpression(QStringLiteral("<pre>.*?</pre>"), QRegularExpression::DotMatchesEverythingOption));
    prose.remove(QRegularExpression(QStringLiteral("<code>.*?</code>")));
    return prose;
}

// The width a control's caption needs in its own font, with what the style draws beside it.
int NeededWidth(QWidget* control) {
    QStyle* style = control->style();
    const QFontMetrics metrics = control->fontMetrics();
    if (auto* radio = qobject_cast<QRadioButton*>(control))
        return radio->sizeHint().width(); // indicator, spacing and caption
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        return metrics.horizontalAdvance(button->text()) + style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    }
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = box->alignment();
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return label.left() + metrics.horizontalAdvance(box->title());
    }
    auto* label = qobject_cast<QLabel*>(control);
    return metrics.horizontalAdvance(label->text());
}

// The designs compared across languages: every type, both approximations, a fractional ripple.
struct Design {
    int type;
    int approx;
    const char* order;
    const char* freq1;
    const char* freq2;
    const char* ripple;
};
const Design kDesigns[] = {
    {0, 0, "2", "500", "1500", "1"},       {1, 1, "6", "1250", "1500", "0,5"},
    {2, 1, "8", "500", "1500", "1"},       {3, 0, "4", "700", "2100,5", "1"},
    {2, 0, "20", "100", "3900", "1"},
};

struct DesignOutput {
    QStringList listing;
    QStringList log;
    QByteArray saved;
};

} // namespace

class EnglishTest : public QObject {
    Q_OBJECT

private:
    WindowSession session_;
    QList<ShownMessage>& messages_ = session_.messages;

    TForm1* w() const { return Form1; }

    void StartIn(Language language) {
        QVERIFY(ApplyLanguage(language));
        session_.Start(',');
    }

    void Select(int type, int approx) {
        Click(approx == 0 ? w()->Bat : w()->Cheb1);
        Click(QList<QRadioButton*>{w()->FL, w()->FH, w()->FB, w()->FR}[type]);
    }

    void Fill(const Design& d) {
        Select(d.type, d.approx);
        TypeInto(w()->Sample, "8000");
        w()->Order->setFocus();
        TypeInto(w()->Order->lineEdit(), d.order);
        w()->Sample->setFocus();
        TypeInto(w()->Freq1, d.freq1);
        TypeInto(w()->Freq2, d.freq2);
        TypeInto(w()->Oscil, d.ripple);
    }

    // Runs every design in `language`, then Exit, and returns what the window wrote.
    DesignOutput DesignAll(Language language) {
        DesignOutput output;
        StartIn(language);
        for (const Design& d : kDesigns) {
            Fill(d);
            Click(w()->Start);
        }
        output.listing = ToQt(MemoTextLines(w()->Memo));
        output.log = ToQt(MemoTextLines(w()->Out));
        Click(w()->exit);
        QFile saved("out.txt");
        if (saved.open(QIODevice::ReadOnly))
            output.saved = saved.readAll();
        return output;
    }

    QStringList WindowCyrillic() {
        QStringList texts = ReadableTexts(w()) + ReadableTexts(AboutBox);
        if (w()->HelpViewer() != nullptr)
            texts += ReadableTexts(w()->HelpViewer());
        QChart* chart = w()->ResponseChart();
        texts << "chart.title: " + chart->title();
        for (QCategoryAxis* axis : {w()->LeftAxis(), w()->BottomAxis()})
            texts << "axis.title: " + axis->titleText() << axis->categoriesLabels();
        for (const ShownMessage& m : messages_)
            texts << "message: " + m.text;
        return CyrillicTexts(texts);
    }

private slots:
    void cleanup() {
        if (Form1 != nullptr)
            session_.Stop();
        ApplyLanguage(Language::Russian);
    }

    // ---- the choice ----

    void languageChoice_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment"); // "<unset>" for no variable
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("error");
        const int ru = int(Language::Russian), en = int(Language::English);
        const QString unset = "<unset>";
        QTest::newRow("nothing") << QStringList{} << unset << ru << false;
        QTest::newRow("empty variable") << QStringList{} << "" << ru << false;
        QTest::newRow("--lang en") << QStringList{"--lang", "en"} << unset << en << false;
        QTest::newRow("--lang=en") << QStringList{"--lang=en"} << unset << en << false;
        QTest::newRow("--lang ru") << QStringList{"--lang", "ru"} << unset << ru << false;
        QTest::newRow("variable en") << QStringList{} << "en" << en << false;
        QTest::newRow("variable ru") << QStringList{} << "ru" << ru << false;
        QTest::newRow("option wins over variable") << QStringList{"--lang=ru"} << "en" << ru << false;
        QTest::newRow("option wins over a bad variable") << QStringList{"--lang", "en"} << "xx" << en << false;
        QTest::newRow("last option wins") << QStringList{"--lang=en", "--lang", "ru"} << unset << ru << false;
        QTest::newRow("among Qt's options") << QStringList{"-platform", "offscreen", "--lang", "en"} << unset << en << false;
        QTest::newRow("unknown option value") << QStringList{"--lang", "de"} << unset << ru << true;
        QTest::newRow("case matters") << QStringList{"--lang=EN"} << unset << ru << true;
        QTest::newRow("empty option value") << QStringList{"--lang="} << unset << ru << true;
        QTest::newRow("option without value") << QStringList{"--lang"} << unset << ru << true;
        QTest::newRow("unknown variable") << QStringList{} << "english" << ru << true;
    }

    void languageChoice() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(int, language);
        QFETCH(bool, error);
        std::vector<QByteArray> storage{"quelba"};
        for (const QString& a : arguments)
            storage.push_back(a.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& a : storage)
            argv.push_back(a.constData());
        const QByteArray env = environment.toUtf8();
        const LanguageChoice choice =
            ChooseLanguage(int(argv.size()), argv.data(), environment == "<unset>" ? nullptr : env.constData());
        QCOMPARE(!choice.error.empty(), error);
        if (!error)
            QCOMPARE(int(choice.language), language);
    }

    // Qt's own texts follow the window's language: the context menu of a field and the buttons of
    // a message box are Russian in the Russian window (Qt's catalogue, qt6-translations-l10n) and
    // English in the English one.
    void qtsOwnTextsInTheWindowsLanguage_data() {
        QTest::addColumn<bool>("russian");
        QTest::newRow("ru") << true;
        QTest::newRow("en") << false;
    }
    void qtsOwnTextsInTheWindowsLanguage() {
        QFETCH(bool, russian);
        QVERIFY(ApplyLanguage(russian ? Language::Russian : Language::English));
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QMessageBox box(QMessageBox::Question, "t", "t", QMessageBox::Yes | QMessageBox::Cancel);
        texts << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::Cancel)->text();
        QVERIFY(texts.size() >= 6);
        for (const QString& text : std::as_const(texts))
            QVERIFY2(HasCyrillic(text) == russian,
                     qPrintable(text + (russian ? " is not Russian: is qt6-translations-l10n installed?" : " is not English")));
    }

    // ---- the catalogue ----

    void everyTextHasItsTranslation() {
        QString error;
        const std::vector<CatalogueEntry> entries = ReadCatalogue(QStringLiteral(QUELBA_TS_FILE), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!entries.empty());
        QVERIFY(ApplyLanguage(Language::English));
        for (const CatalogueEntry& e : entries) {
            const QString where = e.context + " / " + e.source;
            QVERIFY2(e.type.isEmpty(), qPrintable(where + " is " + e.type));
            QVERIFY2(!e.translation.isEmpty(), qPrintable(where));
            QVERIFY2(!HasCyrillic(e.translation), qPrintable(where));
            // The embedded catalogue is the one built from this file.
            QCOMPARE(QCoreApplication::translate(e.context.toUtf8().constData(), e.source.toUtf8().constData()),
                     e.translation);
        }
    }

    // Every entry of the core's one catalogue has its English translation, and the window shows a
    // message by its code: while it speaks Russian, its catalogue text byte for byte as the core
    // and the command write it, or for the platform's English texts their Russian; the translation
    // in English; with its values put in either way.
    void everyCoreMessageIsTranslatedByItsCode() {
        QString error;
        const std::vector<CatalogueEntry> entries = ReadCatalogue(QUELBA_TS_FILE, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const MessageEntry& entry : kMessageCatalogue) {
            const QString source = QString::fromUtf8(entry.text);
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const CatalogueEntry& e) {
                return e.context == "Messages" && e.source == source;
            });
            QVERIFY2(found != entries.end(), entry.text);
            QVERIFY2(found->type.isEmpty() && !found->translation.isEmpty(), entry.text);
            // The same values in the translation as in the text.
            for (int k = 1; k <= entry.arguments; ++k)
                QVERIFY2(found->translation.contains(QStringLiteral("%%1").arg(k)), entry.text);

            std::vector<std::string> values;
            for (int k = 1; k <= entry.arguments; ++k)
                values.push_back(std::string{'v', static_cast<char>('0' + k)});
            const Message message{entry.code, values};
            QVERIFY(ApplyLanguage(Language::Russian));
            const bool englishSource = !source.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")));
            if (englishSource) {
                // The platform's English texts (and the command's own about a listing's rows) are
                // said in Russian, with the same values.
                const QString russian = TranslatedMessage(message);
                QVERIFY2(russian.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))), entry.text);
                for (const std::string& v : values)
                    QVERIFY2(russian.contains(QString::fromStdString(v)), entry.text);
            } else {
                QCOMPARE(TranslatedMessage(message), QString::fromStdString(message.Text()));
            }
            QVERIFY(ApplyLanguage(Language::English));
            QString english = found->translation;
            for (int k = entry.arguments; k >= 1; --k)
                english.replace(QStringLiteral("%%1").arg(k), QString::fromStdString(values[k - 1]));
            QCOMPARE(TranslatedMessage(message), english);
        }
    }

    void messagesInBothLanguages_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("Russian check") << int(Msg::AboveNyquist) << QStringList{}
                                       << "Частоты не могут быть больше половины частоты дискретизации"
                                       << "Frequencies cannot exceed half the sampling frequency";
        QTest::newRow("Russian with %") << int(Msg::RippleTooBig) << QStringList{} << "Пульсации не могут быть больше 99%"
                                        << "Ripple cannot exceed 99%";
        QTest::newRow("English fault") << int(Msg::FpOverflow) << QStringList{}
                                       << "Переполнение при вычислениях с плавающей точкой" << "Floating point overflow";
        QTest::newRow("line number") << int(Msg::ListingTooManyValues) << QStringList{"12"}
                                     << "Строка 12: больше пяти коэффициентов" << "Line 12: more than five coefficients";
        // A value is put in whole, whatever it holds: quotes, a placeholder, Russian.
        QTest::newRow("float value with quotes") << int(Msg::NotAFloat) << QStringList{"a' is not"}
                                                 << "«a' is not» — не число"
                                                 << "'a' is not' is not a valid floating point value";
        QTest::newRow("Russian value") << int(Msg::NotAnInteger) << QStringList{"Строка %1"}
                                       << "«Строка %1» — не целое число" << "'Строка %1' is not a valid integer value";
        QTest::newRow("file name") << int(Msg::CannotCreateFile) << QStringList{"/tmp/x/out.txt"}
                                   << "Не удалось создать файл /tmp/x/out.txt" << "Cannot create file /tmp/x/out.txt";
    }

    void messagesInBothLanguages() {
        QFETCH(int, code);
        QFETCH(QStringList, values);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        std::vector<std::string> arguments;
        for (const QString& v : values)
            arguments.push_back(v.toStdString());
        const Message message{Msg(code), arguments};
        QVERIFY(ApplyLanguage(Language::Russian));
        QCOMPARE(TranslatedMessage(message), russian);
        QVERIFY(ApplyLanguage(Language::English));
        QCOMPARE(TranslatedMessage(message), english);
    }

    // The family and type tables' names as the windows show them: the Russian the source text,
    // the English the catalogue's translation of it, for the mask window's families and the
    // form's type buttons alike.
    void familyAndTypeNamesFromTheirTables_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Russian") << false;
        QTest::newRow("English") << true;
    }

    void familyAndTypeNamesFromTheirTables() {
        QFETCH(bool, english);
        StartIn(english ? Language::English : Language::Russian);
        for (const FamilyInfo& f : kFamilies)
            QCOMPARE(TMaskWindow::FamilyName(f.code), QString::fromUtf8(english ? f.english : f.russian));
        const QList<QRadioButton*> buttons{w()->FL, w()->FH, w()->FB, w()->FR};
        for (const FilterKindInfo& k : kFilterKinds)
            QCOMPARE(buttons[k.code]->text(), QString::fromUtf8(english ? k.english : k.russian));
    }

    // ---- no Russian in the English window ----

    void englishWindowShowsNoRussian() {
        StartIn(Language::English);
        QCOMPARE(WindowCyrillic(), QStringList());
        QCOMPARE(w()->Start->text(), QString("Calculate"));

        // Every message the window provokes: a refused Calculate, a conversion error, Help without
        // its file, and listings that do not read.
        Fill(kDesigns[2]);
        TypeInto(w()->Freq2, "5000");
        Click(w()->Start);
        TypeInto(w()->Freq2, "1500");
        TypeInto(w()->Freq1, "abc");
        Click(w()->Start);
        TypeInto(w()->Freq1, "500");
        TypeInto(w()->Sample, "0");
        Click(w()->Start);
        TypeInto(w()->Sample, "8000");
        Click(w()->Help);
        // Graph before any design asks for one; then a design, and listings that do not read.
        Click(w()->Grafic);
        TypeInto(w()->Freq1, "500");
        Click(w()->Start);
        w()->Memo->setPlainText("A: 1 0 0 0 1 1\nB: 1 0 0 0 0\n");
        Click(w()->Grafic);
        w()->Memo->setPlainText("A: 1 0 0\nB: 1 x 0\n");
        Click(w()->Grafic);
        QStringList many;
        for (int s = 0; s < 21; ++s)
            many << "A: 1 0 0" << "B: 1 0 0";
        w()->Memo->setPlainText(many.join('\n'));
        Click(w()->Grafic);
        QCOMPARE(Texts(messages_), (QStringList{"Frequencies cannot exceed half the sampling frequency",
                                                "Lower cutoff frequency: “abc” is not a number.",
                                                "The sampling frequency must be greater than zero",
                                                "Help file quelba1_en.hlp was found neither in the current folder "
                                                "nor beside the program.",
                                                "Calculate first: the listing needs its sampling frequency",
                                                "Line 1: more than five coefficients.",
                                                "Line 2, column 6: “x” is not a number.",
                                                "The listing has more than 20 sections."}));
        QCOMPARE(WindowCyrillic(), QStringList());

        // The notes under the listing: an order-4 low-pass at 20 Hz and 48 kHz, whose six
        // decimals change it, then its listing edited.
        w()->Bat->setChecked(true);
        w()->FL->setChecked(true);
        w()->Sample->setText("48000");
        w()->Order->setEditText("4");
        w()->Freq1->setText("20");
        w()->CheckInput();
        Click(w()->Start);
        QVERIFY2(w()->ListingNote->text().startsWith("Read back, the listing's six decimals change the magnitude by up to "),
                 qPrintable(w()->ListingNote->text()));
        w()->Memo->setPlainText(w()->Memo->toPlainText() + "\n");
        Click(w()->Grafic);
        QVERIFY2(w()->ListingNote->text().startsWith("The edited listing's magnitude differs from the design's by up to "),
                 qPrintable(w()->ListingNote->text()));
        QCOMPARE(WindowCyrillic(), QStringList());

        // The About box as shown.
        QTimer::singleShot(0, AboutBox, [] { AboutBox->accept(); });
        Click(w()->about);
        QCOMPARE(CyrillicTexts(ReadableTexts(AboutBox)), QStringList());
    }

    // The windows and menus reached from the main one speak English too: the chart's menu, the
    // analysis window on every tab, the export dialog on every format, the order dialog with a
    // found order and with a refusal, and the memo's menu.
    void englishAnalysisAndDialogsShowNoRussian() {
        StartIn(Language::English);
        Fill(kDesigns[2]);
        Click(w()->Start);
        QCOMPARE(Texts(messages_), QStringList());
        QStringList texts;
        auto menuTexts = [&texts](QMenu* menu) {
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions())
                texts << "menu: " + action->text();
            menu->close();
        };

        QWidget* view = w()->Chart1->viewport();
        QTest::mousePress(view, Qt::RightButton, {}, QPoint(200, 150));
        QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(200, 150));
        menuTexts(qobject_cast<QMenu*>(QApplication::activePopupWidget()));

        w()->ShowAnalysis();
        TAnalysisWindow* analysis = w()->AnalysisWindow();
        QVERIFY(analysis != nullptr);
        auto* tabs = analysis->findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            texts << "tab: " + tabs->tabText(i) << ReadableTexts(analysis);
            for (QChart* chart : analysis->findChildren<QChart*>())
                for (QAbstractAxis* axis : chart->axes())
                    texts << "axis: " + axis->titleText();
        }

        w()->ShowExportDialog();
        TExportDialog* exporting = w()->ExportDialog();
        QVERIFY(exporting != nullptr);
        auto* formats = exporting->findChild<QListWidget*>("FormatList");
        QVERIFY(formats != nullptr);
        for (int i = 0; i < formats->count(); ++i) {
            formats->setCurrentRow(i);
            // While the form's report is measured, and once it is there.
            texts << "format: " + formats->item(i)->text() << ReadableTexts(exporting);
            QTRY_VERIFY_WITH_TIMEOUT(!exporting->Measuring(), 120000);
            texts << ReadableTexts(exporting) << "report: " + exporting->ReportView()->toPlainText();
        }
        exporting->close();

        w()->ShowMaskWindow();
        TMaskWindow* mask = w()->MaskWindow();
        QVERIFY(mask != nullptr);
        texts << ReadableTexts(mask);
        for (int row = 0; row < mask->Table()->rowCount(); ++row)
            for (int column = 0; column < mask->Table()->columnCount(); ++column)
                if (const QTableWidgetItem* item = mask->Table()->item(row, column))
                    texts << "mask table: " + item->text() << "mask tooltip: " + item->toolTip();
        for (int column = 0; column < mask->Table()->columnCount(); ++column)
            texts << "mask header: " + mask->Table()->horizontalHeaderItem(column)->text();
        mask->Stop1()->setText("1"); // a stop edge inside the pass band
        mask->Recompute();
        texts << ReadableTexts(mask);
        mask->close();

        w()->Memo->setFocus();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w()->Memo->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(w()->Memo->viewport(), &event);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menuTexts(menu);
        QCOMPARE(CyrillicTexts(texts), QStringList());
        QCOMPARE(Texts(messages_), QStringList());
    }

    // The export dialog's report is made from the report's data in each language: in English its
    // verdict reads word for word as the exported code's comment (which the core writes), in
    // Russian it carries the same figures.
    void reportInBothLanguagesFromTheSameData_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("fs");
        QTest::addColumn<double>("f1");
        QTest::addColumn<double>("f2");
        QTest::addColumn<int>("format");
        QTest::newRow("usable, Q15") << int(kBandPass) << 8 << 8000.0 << 500.0 << 1500.0 << int(TargetFormat::CmsisQ15);
        QTest::newRow("warned, Q15") << int(kBandPass) << 12 << 8000.0 << 500.0 << 1500.0 << int(TargetFormat::CmsisQ15);
        QTest::newRow("silent, Q15") << int(kLowPass) << 8 << 48000.0 << 48.0 << 48.0 << int(TargetFormat::CmsisQ15);
        QTest::newRow("error above the signal, f32") << int(kBandPass) << 40 << 48000.0 << 4000.0 << 8000.0
                                                    << int(TargetFormat::CmsisF32);
    }
    void reportInBothLanguagesFromTheSameData() {
        QFETCH(int, type);
        QFETCH(int, order);
        QFETCH(double, fs);
        QFETCH(double, f1);
        QFETCH(double, f2);
        QFETCH(int, format);
        ResetDesignState();
        DesignFilter(type, 2 * f1 / fs, 2 * f2 / fs, kChebyshev, PrototypeCutoff, 1.0, order);
        MeasureOptions options;
        options.design = DesignDescription{type, kChebyshev, order, fs, f1, f2, 1.0};
        const TargetReport report =
            MeasureTarget(CascadeFromTables(HighestPower(type), order / 2, fs), TargetFormat(format), options);
        const QString core = QString::fromStdString(ReportCommentLines(report).front());

        QVERIFY(ApplyLanguage(Language::English));
        const RenderedReport english = RenderReport(report, '.');
        QCOMPARE(QString(english.verdict).replace(QChar(0x2212), u'-'), core);
        QVERIFY(!HasCyrillic(english.figures));

        QVERIFY(ApplyLanguage(Language::Russian));
        const RenderedReport russian = RenderReport(report, ',');
        QVERIFY(russian.verdict.startsWith("Вердикт: "));
        QCOMPARE(russian.colour, english.colour);
        // The same figures: every number of the English verdict, with a comma.
        static const QRegularExpression number(QStringLiteral("\\d+\\.\\d+"));
        for (const QRegularExpressionMatch& m : number.globalMatch(english.verdict))
            QVERIFY2(russian.verdict.contains(m.captured().replace(u'.', u',')), qPrintable(russian.verdict));

        // The input limit: in English the core's line word for word, in Russian its figures.
        QVERIFY(report.headroom.has_value());
        QString limit;
        for (const std::string& line : ReportCommentLines(report))
            if (line.starts_with("  input: "))
                limit = QString::fromStdString(line.substr(2));
        QVERIFY(!limit.isEmpty());
        QVERIFY2(QString(english.figures).replace(QChar(0x2212), u'-').contains(limit.toHtmlEscaped()),
                 qPrintable(limit + "\n" + english.figures));
        const QString russianLimit = russian.figures.section(QStringLiteral("вход: держите его ниже"), 1).section(QStringLiteral("</li>"), 0, 0);
        QVERIFY2(!russianLimit.isEmpty(), qPrintable(russian.figures));
        for (const QRegularExpressionMatch& m : number.globalMatch(limit))
            QVERIFY2(QString(russianLimit).replace(QChar(0x2212), u'-').contains(m.captured().replace(u'.', u',')),
                     qPrintable(limit + "\n" + russianLimit));
    }

    // Every reason a report can give has a text in both languages: in English word for word the
    // core's own (the exported code's comment), in Russian a line of its own. The loop runs over the
    // codes, so a code added without a text in the window fails here, with each variant the core
    // tells apart by its second number (within full scale or not, a cycle decided or not).
    void everyReasonHasItsTextInBothLanguages() {
        QStringList differ;
        for (int code = 0; code < kReasonCodeCount; ++code)
            for (const double n0 : {0.0, 7.0})
                for (const double n1 : {0.0, 1.0}) {
                    const Reason reason{ReasonCode(code), 2, {n0, n1}, {"cmsis-f32"}};
                    const QString row = QStringLiteral("code %1, numbers %2 %3").arg(code).arg(n0).arg(n1);
                    QVERIFY(ApplyLanguage(Language::English));
                    const QString english = ReasonLine(reason, TargetFormat::CmsisQ15, '.');
                    QVERIFY(ApplyLanguage(Language::Russian));
                    const QString russian = ReasonLine(reason, TargetFormat::CmsisQ15, ',');
                    QVERIFY2(HasCyrillic(russian), qPrintable(row + ": " + russian));
                    const QString core = QString::fromStdString(ReasonText(reason, TargetFormat::CmsisQ15));
                    if (english != core)
                        differ << row + ":\n  window: " + english + "\n  core:   " + core;
                }
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join('\n')));
    }

    // The report's three sines are told apart: the pass band's centre, the frequency of the largest
    // deviation, and the 0 dBFS probe at the largest gain that only shows the input limit.
    void theReportsSinesSayWhatTheyAre() {
        TargetReport report;
        report.format = TargetFormat::CmsisQ15;
        Stimulus centre{StimulusKind::Sine, "sine", 4096, 0, -1.0, false, 1000.0, 0.0, 0};
        Stimulus deviation = centre;
        deviation.name = "sine at the largest deviation";
        deviation.f0 = 1234.0;
        Stimulus probe = centre;
        probe.name = "full-scale sine";
        probe.f0 = 1500.0;
        probe.levelDb = 0.0;
        probe.fullScaleProbe = true;
        report.stimuli = {centre, deviation, probe};
        QVERIFY(ApplyLanguage(Language::English));
        const QString english = RenderReport(report, '.').figures;
        QVERIFY(ApplyLanguage(Language::Russian));
        const QString russian = RenderReport(report, ',').figures;
        // The phrases of the core's own report text (exports/ReportText.cpp).
        for (const char* head : {"sine at 1000 Hz (the pass band's centre)", "sine at 1234 Hz (where the magnitude deviates most)",
                                 "sine at 1500 Hz (the largest gain; it finds the input limit and is not in the figures)"})
            QVERIFY2(english.contains(QString(head).toHtmlEscaped()), qPrintable(english));
        QCOMPARE(russian.count(QStringLiteral("синус ")), 3);
        QVERIFY(russian.contains(QStringLiteral("центр полосы пропускания")));
        QVERIFY(russian.contains(QStringLiteral("частота наибольшего отклонения АЧХ")));
        QVERIFY(russian.contains(QStringLiteral("предел входа")));
    }

    void englishHelp() {
        StartIn(Language::English);
        QVERIFY(QFile::copy(QStringLiteral(QUELBA_HELP_EN_SOURCE), "quelba1_en.hlp"));
        // The Russian file beside it is not the one chosen.
        QVERIFY(QFile::copy(QStringLiteral(QUELBA_HELP_SOURCE), "quelba1.hlp"));
        Click(w()->Help);
        QCOMPARE(Texts(messages_), QStringList());
        QCOMPARE(w()->HelpFile(), QString("quelba1_en.hlp"));
        THelpViewer* viewer = w()->HelpViewer();
        QVERIFY(viewer != nullptr && viewer->isVisible());
        QCOMPARE(QFileInfo(viewer->Browser()->source().toLocalFile()).fileName(), QString("quelba1_en.hlp"));
        QCOMPARE(viewer->Browser()->documentTitle(), QString("Quelba — Help"));
        QCOMPARE(WindowCyrillic(), QStringList());

        QFile file("quelba1_en.hlp");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString prose = HelpProse(QString::fromUtf8(file.readAll()));
        QRegularExpressionMatch russian = QRegularExpression(".{0,30}[\\x{0400}-\\x{04FF}]+.{0,30}").match(prose);
        QVERIFY2(!russian.hasMatch(), qPrintable(russian.captured()));
        // Every topic of the Russian help has its English counterpart, anchors included.
        QFile ruFile("quelba1.hlp");
        QVERIFY(ruFile.open(QIODevice::ReadOnly));
        const QString ru = QString::fromUtf8(ruFile.readAll());
        QRegularExpression anchor("<a name=\"([a-z]+)\">");
        for (auto it = anchor.globalMatch(ru); it.hasNext();) {
            const QString name = it.next().captured(1);
            QVERIFY2(prose.contains("<a name=\"" + name + "\">"), qPrintable(name));
        }
    }

    // ---- the English captions fit the layout ----

    void captionsFitTheirControls_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(Language::English);
        QTest::newRow("Russian") << int(Language::Russian);
    }

    void captionsFitTheirControls() {
        QFETCH(int, language);
        StartIn(Language(language));
        // All of the parameter rows shown, as a Chebyshev band design shows them.
        Select(2, 1);
        QList<QWidget*> controls;
        for (QWidget* window : QList<QWidget*>{w()->Client(), AboutBox})
            for (QWidget* c : window->findChildren<QWidget*>())
                if (qobject_cast<QLabel*>(c) || qobject_cast<QRadioButton*>(c) || qobject_cast<QPushButton*>(c) ||
                    qobject_cast<QGroupBox*>(c))
                    controls << c;
        QVERIFY(controls.size() >= 25);
        for (QWidget* c : controls) {
            auto* label = qobject_cast<QLabel*>(c);
            if (label != nullptr && !label->pixmap().isNull())
                continue; // the About box's picture
            const int needed = NeededWidth(c);
            QVERIFY2(needed <= c->width(), qPrintable(QString("%1 needs %2 px, has %3")
                                                          .arg(c->objectName()).arg(needed).arg(c->width())));
            if (label == nullptr)
                continue;
            // A label sizes itself to its text, so what can go wrong is running into its neighbours
            // or out of its parent.
            QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->objectName()));
            for (QWidget* sibling : c->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (sibling != c && !qobject_cast<QGroupBox*>(sibling) && !dynamic_cast<TPanel*>(sibling))
                    QVERIFY2(!c->geometry().intersects(sibling->geometry()),
                             qPrintable(c->objectName() + " runs into " + sibling->objectName()));
        }
    }

    // ---- data formats ----

    void listingAndLogDoNotDependOnTheLanguage() {
        const DesignOutput russian = DesignAll(Language::Russian);
        session_.Stop();
        const DesignOutput english = DesignAll(Language::English);
        QVERIFY(russian.listing.size() > 10);
        QVERIFY(russian.log.size() > 50);
        QVERIFY(russian.saved.size() > 1000);
        QCOMPARE(english.listing, russian.listing);
        QCOMPARE(english.log, russian.log);
        QCOMPARE(english.saved, russian.saved);
        QVERIFY(english.listing.join('\n').contains("Секция 10"));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    EnglishTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EnglishTest.moc"
