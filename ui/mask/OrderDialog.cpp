/*
 * Builds the order-search dialog: a line restating the main form's request, fields for the stop
 * edges and the attenuation, and a result line. Prepare copies the form's type, approximation,
 * rate, pass edges and ripple into that line and shows the upper stop edge only for band types.
 * Search builds a MaskRequest from the form's current fields plus the dialog's own, asks
 * OrderFromMask for an order and keeps it in found_. accept writes found_ into the form's Order
 * box, searching first when nothing is kept. Editing any dialog field drops found_, so OK never
 * writes an order found for other edges.
 */
#include "ui/mask/OrderDialog.h"

#include "engine/FilterKind.h"
#include "engine/OrderSearch.h"
#include "platform/Conversions.h"
#include "ui/app/Application.h"
#include "ui/form/E1.h"
#include "ui/app/Fonts.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Reads the field's text as a number using the platform's decimal separator, the same way the
// form's own fields are typed.
double Field(const QLineEdit* edit) { return StrToFloat(edit->text().toStdString(), DecimalSeparator()); }

// Band-pass and band-stop have two pass edges and two stop edges; the other types have one of
// each.
bool BandType(int type) { return type == kBandPass || type == kBandStop; }

} // namespace

TOrderDialog::TOrderDialog(TForm1* form) : QDialog(form), form_(form) {
    setObjectName("OrderDialog");
    setWindowTitle(QCoreApplication::translate("TOrderDialog", "Подбор порядка"));
    setFont(SansFont(13));

    request_ = new QLabel(this);
    request_->setObjectName("OrderRequestLine");
    request_->setWordWrap(true);
    stop1_ = new QLineEdit(this);
    stop1_->setObjectName("StopFreq1");
    stop2_ = new QLineEdit(this);
    stop2_->setObjectName("StopFreq2");
    attenuation_ = new QLineEdit(QStringLiteral("40"), this);
    attenuation_->setObjectName("Attenuation");
    result_ = new QLabel(this);
    result_->setObjectName("OrderResult");
    result_->setWordWrap(true);
    result_->setMinimumHeight(2 * QFontMetrics(result_->font()).height());

    auto* form_layout = new QFormLayout;
    stop2Label_ = new QLabel(QCoreApplication::translate("TOrderDialog", "Граница задерживания верхняя, Гц"), this);
    form_layout->addRow(QCoreApplication::translate("TOrderDialog", "Граница задерживания, Гц"), stop1_);
    form_layout->addRow(stop2Label_, stop2_);
    form_layout->addRow(QCoreApplication::translate("TOrderDialog", "Затухание, дБ"), attenuation_);

    auto* search = new QPushButton(QCoreApplication::translate("TOrderDialog", "Подобрать"), this);
    search->setObjectName("OrderSearch");
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName("OrderOk");
    auto* cancel = new QPushButton(QCoreApplication::translate("TOrderDialog", "Отмена"), this);
    cancel->setObjectName("OrderCancel");
    // With Search as the default button, Enter in a field runs the search instead of closing the
    // dialog through OK.
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(ok_, &QPushButton::clicked, this, &TOrderDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Any edit invalidates the kept order, so the next OK searches again with the new values
    // rather than writing a stale order.
    for (QLineEdit* edit : {stop1_, stop2_, attenuation_})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            found_.reset();
            result_->clear();
        });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(request_);
    layout->addLayout(form_layout);
    layout->addWidget(result_);
    layout->addLayout(buttons);
    resize(440, sizeHint().height());
}

void TOrderDialog::Prepare() {
    const int type = form_->SelectedType();
    const bool band = BandType(type);
    stop2_->setVisible(band);
    stop2Label_->setVisible(band);
    // Indexed by the form's filter type; a type outside 0–3 shows "?" instead of reading past the
    // array.
    const QString types[] = {QCoreApplication::translate("TOrderDialog", "ФНЧ"), QCoreApplication::translate("TOrderDialog", "ФВЧ"), QCoreApplication::translate("TOrderDialog", "ПФ"), QCoreApplication::translate("TOrderDialog", "РФ")};
    QString text = (type >= 0 && type < 4 ? types[type] : QStringLiteral("?")) + QStringLiteral(", ") +
                   (form_->Cheb1->isChecked() ? QCoreApplication::translate("TOrderDialog", "Чебышева, неравномерность %1 %").arg(form_->Oscil->text())
                                              : QCoreApplication::translate("TOrderDialog", "Баттерворта"));
    text += QCoreApplication::translate("TOrderDialog", "; частота дискретизации %1 Гц; полоса пропускания ").arg(form_->Sample->text());
    const QString f1 = form_->Freq1->text();
    // One-edge types show a single frequency, phrased as "from" for high-pass and "up to" for
    // low-pass.
    text += band ? QCoreApplication::translate("TOrderDialog", "%1–%2 Гц").arg(f1, form_->Freq2->text())
                 : (type == kHighPass ? QCoreApplication::translate("TOrderDialog", "от %1 Гц") : QCoreApplication::translate("TOrderDialog", "до %1 Гц")).arg(f1);
    request_->setText(text);
    stop1_->setPlaceholderText(band ? QCoreApplication::translate("TOrderDialog", "нижняя") : QString());
    found_.reset();
    result_->clear();
}

std::optional<int> TOrderDialog::Search() {
    // Cleared before anything can fail, so a failed search leaves accept with nothing to write.
    found_.reset();
    QPalette palette = result_->palette();
    try {
        MaskRequest mask;
        mask.filterType = form_->SelectedType();
        mask.approx = form_->Cheb1->isChecked() ? kChebyshev : kButterworth;
        mask.fs = Field(form_->Sample);
        mask.f1 = Field(form_->Freq1);
        // For one-edge types f2 repeats f1 and stop2 is 0; ripple is 0 unless Chebyshev is chosen.
        mask.f2 = BandType(mask.filterType) ? Field(form_->Freq2) : mask.f1;
        mask.ripple = mask.approx == kChebyshev ? Field(form_->Oscil) : 0.0;
        mask.stop1 = Field(stop1_);
        mask.stop2 = BandType(mask.filterType) ? Field(stop2_) : 0.0;
        mask.attenuationDb = Field(attenuation_);
        // OrderFromMask signals failure by throwing; the catch below shows the translated message
        // in red and leaves found_ empty.
        found_ = OrderFromMask(mask, DecimalSeparator());
        result_->setText(QCoreApplication::translate("TOrderDialog", "Найден порядок %1. OK впишет его в поле «Порядок».").arg(*found_));
        palette.setColor(QPalette::WindowText, QColor(0, 110, 0));
    } catch (const std::exception& e) {
        result_->setText(QCoreApplication::translate("TOrderDialog", "Порядок не найден: ") + TranslateMessage(QString::fromStdString(e.what())));
        palette.setColor(QPalette::WindowText, QColor(220, 0, 0));
    }
    result_->setPalette(palette);
    return found_;
}

void TOrderDialog::accept() {
    // A kept order is used as is; otherwise the search runs now, and on failure the dialog stays
    // open with the reason shown.
    if (!found_ && !Search())
        return;
    form_->Order->setEditText(QString::number(*found_));
    // Only the Order box and the form's input check change; the form's design is not recalculated
    // here.
    form_->CheckInput();
    QDialog::accept();
}
