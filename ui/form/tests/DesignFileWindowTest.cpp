// Saving and opening a design from the window, offscreen: a design saved and opened again is
// exported as before, the form, the listing and the notes follow the file, and a file that is not a
// design, of a later version or inconsistent is refused in the window's language with nothing
// changed, the design log included.

#include "chain/DesignFile.h"
#include "engine/Design.h"
#include "engine/FilterKind.h"
#include "exports/Export.h"
#include "ui/analysis/AnalysisWindow.h"
#include "ui/mask/MaskWindow.h"
#include "ui/app/Language.h"
#include "ui/charts/FileSave.h"
#include "ui/testsupport/WindowTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

using namespace quelba_ui_test;

namespace {

// Every form whose text depends on the cascade's numbers, the reports' forms included.
const ExportFormat kFormats[] = {ExportFormat::Sos, ExportFormat::C, ExportFormat::CmsisQ15, ExportFormat::CmsisF32,
                                 ExportFormat::Json};

QStringList ExportTexts() {
    QStringList texts;
    for (const ExportFormat format : kFormats)
        texts << QString::fromStdString(ExportText(format, *Form1->LastPlotted()));
    return texts;
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(text) == text.size());
}

QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Changes the sixth decimal of the listing's first number with six decimals, from `from` (else to
// `from`) to `to`, and presses Graph: an edited listing becomes the source.
void EditListingDigitAndGraph(QChar from, QChar to) {
    QString text = Form1->Memo->toPlainText();
    const int at = text.indexOf(QRegularExpression("\\d,\\d{6}"));
    QVERIFY(at >= 0);
    text[at + 6] = text[at + 6] == from ? to : from;
    Form1->Memo->setPlainText(text);
    Form1->GraficClick(nullptr);
}

bool HasCyrillic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x400 && c.unicode() <= 0x4FF)
            return true;
    return false;
}

} // namespace

class DesignFileWindowTest : public QObject {
    Q_OBJECT

    WindowSession session_;
    QString savePath_, openPath_;
    int saveAsked_ = 0, openAsked_ = 0;

    void Calculate(int type, const char* order, const char* fs, const char* f1, const char* f2, bool chebyshev) {
        QRadioButton* types[] = {Form1->FL, Form1->FH, Form1->FB, Form1->FR};
        types[type]->setChecked(true);
        (chebyshev ? Form1->Cheb1 : Form1->Bat)->setChecked(true);
        Form1->Order->setEditText(order);
        Form1->Sample->setText(fs);
        Form1->Freq1->setText(f1);
        Form1->Freq2->setText(f2);
        if (chebyshev)
            Form1->Oscil->setText("1");
        Form1->CheckInput();
        Form1->StartClick(nullptr);
        QVERIFY(Form1->LastPlotted().has_value());
    }

    void Press(Qt::Key key) { QTest::keyClick(Form1->Freq1, key, Qt::ControlModifier); }

private slots:
    void init() {
        session_.Start(',');
        savePath_ = session_.Dir() + "/design.json";
        openPath_ = savePath_;
        saveAsked_ = openAsked_ = 0;
        SetSaveFileNameProvider([this](const QString&, const QString& filter) {
            ++saveAsked_;
            return filter.contains("*.json") ? savePath_ : QString();
        });
        SetOpenFileNameProvider([this](const QString&, const QString& filter) {
            ++openAsked_;
            return filter.contains("*.json") ? openPath_ : QString();
        });
    }
    void cleanup() {
        SetSaveFileNameProvider({});
        SetOpenFileNameProvider({});
        session_.Stop();
        ApplyLanguage(Language::Russian);
    }

    // Saved from a field of the form with Ctrl+S, another design calculated, then opened with
    // Ctrl+O: the exports are those of the design saved, the form and the listing show it again, the
    // note names the file, and the design log keeps only the Calculates.
    void saveThenOpenGivesTheSameExports_data() {
        QTest::addColumn<bool>("editListing");
        QTest::newRow("a Calculate's exact design") << false;
        QTest::newRow("an edited listing") << true;
    }
    void saveThenOpenGivesTheSameExports() {
        QFETCH(bool, editListing);
        Calculate(2, "6", "8000", "500", "1500", true);
        if (editListing) {
            // One digit of the first section's numerator changed, then Graph: the listing is the source.
            EditListingDigitAndGraph(u'1', u'2');
            QVERIFY(!Form1->LastPlotted()->design.has_value());
        }
        const QStringList before = ExportTexts();
        const QString listing = Form1->Memo->toPlainText();
        Press(Qt::Key_S);
        QCOMPARE(saveAsked_, 1);
        QCOMPARE(session_.messages.size(), 0);
        const QByteArray saved = ReadText(savePath_);
        QVERIFY(saved.startsWith("{"));

        Calculate(0, "4", "48000", "1000", "1000", false);
        QVERIFY(ExportTexts() != before);
        const QString log = Form1->Out->toPlainText();
        Press(Qt::Key_O);
        QCOMPARE(openAsked_, 1);
        QVERIFY2(session_.messages.isEmpty(), qPrintable(session_.messages.isEmpty() ? QString() : session_.messages[0].text));
        QCOMPARE(ExportTexts(), before);
        QCOMPARE(Form1->Out->toPlainText(), log);
        QVERIFY(Form1->ListingNote->text().startsWith("открыт файл design.json"));
        QCOMPARE(Form1->Sample->text(), QString("8000"));
        QVERIFY(Form1->FB->isChecked());
        if (!editListing) {
            QCOMPARE(Form1->Order->currentText(), QString("6"));
            QCOMPARE(Form1->Freq2->text(), QString("1500"));
            QVERIFY(Form1->Cheb1->isChecked());
        } else {
            // The listing opened is the listing saved, read back to the same six digits.
            QCOMPARE(Form1->Memo->toPlainText(), listing);
        }
        // Saved again, the file is the same text: nothing was lost on the way.
        savePath_ = session_.Dir() + "/again.json";
        Press(Qt::Key_S);
        QCOMPARE(ReadText(savePath_), saved);
        // Graph of the listing as opened keeps the design as the source.
        Form1->GraficClick(nullptr);
        QCOMPARE(ExportTexts(), before);
        // An edit of it is read at the opened design's rate, not at the last Calculate's 48000 Hz.
        EditListingDigitAndGraph(u'3', u'4');
        QVERIFY(!Form1->LastPlotted()->design.has_value());
        QCOMPARE(Form1->LastPlotted()->cascade.fs, 8000.0);
    }

    // A file of a family the form cannot show, of an odd order, as the design command writes it:
    // the form takes its type, rate and edge but keeps its order, the listing says why it holds no
    // sections, and the chart's source, the analysis window and the exports are the file's design.
    void aDesignOfAnotherFamilyAndAnOddOrderOpens() {
        DesignRequest request;
        request.filterType = kLowPass;
        request.approx = kElliptic;
        request.order = 5;
        request.fs = 48000.0;
        request.f1 = request.f2 = 3000.0;
        request.ripple = 5.0;
        request.attenuationDb = 60.0;
        DesignFile file;
        file.program = "test";
        file.request = request;
        file.cascade = DesignCascade(request);
        const QByteArray text = QByteArray::fromStdString(DesignFileText(file));
        openPath_ = session_.Dir() + "/elliptic.json";
        WriteText(openPath_, text);
        Calculate(2, "6", "8000", "500", "1500", true);
        Form1->ShowAnalysis();
        const QString log = Form1->Out->toPlainText();
        QVERIFY(!log.isEmpty());

        Press(Qt::Key_O);
        QVERIFY2(session_.messages.isEmpty(), qPrintable(session_.messages.isEmpty() ? QString() : session_.messages[0].text));
        QVERIFY(Form1->FL->isChecked());
        QCOMPARE(Form1->Sample->text(), QString("48000"));
        QCOMPARE(Form1->Freq1->text(), QString("3000"));
        QCOMPARE(Form1->Order->currentText(), QString("6"));
        QVERIFY2(Form1->Memo->toPlainText().contains("нечётный"), qPrintable(Form1->Memo->toPlainText()));
        QCOMPARE(Form1->ListingNote->text(), QString("открыт файл elliptic.json: эллиптический, порядок 5"));
        QCOMPARE(Form1->AnalysisWindow()->Edges(), std::vector<double>{3000.0});
        const ExportSource expected{DesignCascade(request), request, Form1->LastPlotted()->scale};
        for (const ExportFormat format : kFormats)
            QCOMPARE(QString::fromStdString(ExportText(format, *Form1->LastPlotted())),
                     QString::fromStdString(ExportText(format, expected)));
        QCOMPARE(Form1->Out->toPlainText(), log);
    }

    // An elliptic design applied from the mask window keeps its mask through saving and opening:
    // the exports are the same and the analysis window gets the mask to draw again.
    void aMaskDesignKeepsItsMask() {
        Calculate(0, "4", "8000", "500", "500", false);
        Form1->ShowMaskWindow();
        TMaskWindow* mask = Form1->MaskWindow();
        mask->Type()->setCurrentIndex(0);
        mask->Pass1()->setText("500");
        mask->Stop1()->setText("600");
        mask->Attenuation()->setText("60");
        mask->Recompute();
        mask->SelectFamily(3);
        mask->Apply();
        QVERIFY(Form1->LastMask().has_value());
        const MaskRequest applied = *Form1->LastMask();
        const QStringList before = ExportTexts();
        Press(Qt::Key_S);
        QVERIFY(ReadText(savePath_).contains("\"source\": \"mask\""));

        Calculate(2, "6", "8000", "500", "1500", true);
        QVERIFY(!Form1->LastMask().has_value());
        Press(Qt::Key_O);
        QVERIFY2(session_.messages.isEmpty(), qPrintable(session_.messages.isEmpty() ? QString() : session_.messages[0].text));
        QCOMPARE(ExportTexts(), before);
        QVERIFY(Form1->LastMask().has_value());
        QCOMPARE(Form1->LastMask()->stop1, applied.stop1);
        QCOMPARE(Form1->LastMask()->attenuationDb, applied.attenuationDb);
        QVERIFY2(Form1->ListingNote->text().startsWith("открыт файл design.json: эллиптический, порядок "),
                 qPrintable(Form1->ListingNote->text()));
        QVERIFY(Form1->ListingNote->text().contains("по маске"));
    }

    // Each refusal: in the window's language, and nothing of the window changes.
    void refusesWhatIsNoDesign_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QByteArray>("text");
        const QByteArray laterVersion = R"({"format": "quelba-design", "version": 99, "source": "listing", "fs": 8000,
                                            "section_degree": 2, "sos": [[1, 0, 0, 1, 0, 0]]})";
        for (const bool english : {false, true}) {
            const char* lang = english ? "en" : "ru";
            QTest::addRow("%s, not JSON", lang) << english << QByteArray("b0 = 1.0\n");
            QTest::addRow("%s, JSON but no design", lang) << english << QByteArray(R"({"name": "x"})");
            QTest::addRow("%s, a later version", lang) << english << laterVersion;
            QTest::addRow("%s, inconsistent: a biquad changed", lang) << english << QByteArray("@inconsistent");
            QTest::addRow("%s, empty", lang) << english << QByteArray();
            QTest::addRow("%s, no such file", lang) << english << QByteArray("@missing");
        }
    }
    void refusesWhatIsNoDesign() {
        QFETCH(bool, english);
        QFETCH(QByteArray, text);
        cleanup();
        QVERIFY(ApplyLanguage(english ? Language::English : Language::Russian));
        init();
        Calculate(2, "6", "8000", "500", "1500", true);
        if (text == "@inconsistent") {
            // A file the window saved, with one coefficient of its sos rows changed.
            Press(Qt::Key_S);
            text = ReadText(savePath_);
            const int sos = text.indexOf("\"sos\"");
            QVERIFY(sos > 0);
            const qsizetype at = QString::fromLatin1(text).indexOf(QRegularExpression("[1-8]"), sos);
            QVERIFY(at > 0);
            text[at] = char(text[at] + 1);
        }
        openPath_ = session_.Dir() + "/other.json";
        if (text != "@missing")
            WriteText(openPath_, text);
        const QStringList exports = ExportTexts();
        const QString listing = Form1->Memo->toPlainText(), note = Form1->ListingNote->text(), rate = Form1->Sample->text();
        const QString log = Form1->Out->toPlainText();

        Press(Qt::Key_O);
        QCOMPARE(session_.messages.size(), 1);
        const QString message = session_.messages[0].text;
        QVERIFY2(!message.isEmpty() && HasCyrillic(message) == !english, qPrintable(message));
        QCOMPARE(ExportTexts(), exports);
        QCOMPARE(Form1->Memo->toPlainText(), listing);
        QCOMPARE(Form1->ListingNote->text(), note);
        QCOMPARE(Form1->Sample->text(), rate);
        QCOMPARE(Form1->Out->toPlainText(), log);
    }

    // Before any plot there is nothing to save, and no file is made.
    void nothingToSaveBeforeAPlot() {
        Press(Qt::Key_S);
        QCOMPARE(session_.messages.size(), 1);
        QCOMPARE(saveAsked_, 0);
        QVERIFY(!QFile::exists(savePath_));
    }
};

QTEST_MAIN(DesignFileWindowTest)
#include "DesignFileWindowTest.moc"
