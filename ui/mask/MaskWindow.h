#pragma once

#include "chain/Compare.h"
#include "engine/OrderSearch.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TResponseChart;

// What the main form holds when the mask window opens, as values: the window starts from them and
// never reads the form's controls.
struct MaskFormValues {
    int filterType = 0; // FilterKind
    QString sample, freq1, freq2;
    QString ripple; // percent, as the form's ripple field holds it (may be empty)
};

// The design the user applies: the mask and the family's row, whose fit carries the full-precision
// request and cascade.
struct MaskChoice {
    MaskRequest mask;
    CompareRow row;
};

// "Проектирование по маске": a mask (type, rate, pass and stop edges, pass-band ripple in % or dB,
// stop-band attenuation), a table of what every family needs to hold it (order, biquads,
// multiplies per sample, largest pass-band group delay, the Q15 verdict), recomputed as the user
// types, and a small chart of the mask's forbidden regions with the chosen family's response.
// "Применить" hands the chosen design to the main window.
class TMaskWindow : public QWidget {
public:
    enum Column { kFamily, kOrder, kBiquads, kMultiplies, kGroupDelay, kVerdict, kEdges, kColumnCount };

    // How long the table waits after the last key before it is made again.
    static constexpr int kDebounceMs = 30;

    explicit TMaskWindow(QWidget* owner);

    // Fills the fields from the form's values: the type, the rate, the pass edges and, when the
    // form has one, the ripple (converted to the unit chosen here). The stop edges and the
    // attenuation keep what the user last typed here. The owner calls it on the first opening
    // only, so that what the user typed survives closing the window; "Из формы" calls it again.
    void Prepare(const MaskFormValues& values);
    // Where "Из формы" takes the form's values from.
    using FormSource = std::function<MaskFormValues()>;
    void SetFormSource(FormSource source) { formSource_ = std::move(source); }
    // Shown, raised and active (restored when minimised).
    void Present();

    using ApplyHandler = std::function<void(const MaskChoice&)>;
    void SetApplyHandler(ApplyHandler handler) { apply_ = std::move(handler); }

    // Reads the fields and makes the table and the chart again now (the debounce timer calls it).
    void Recompute();
    // The mask the fields hold and the rows made from it; none while the fields do not read.
    const std::optional<MaskRequest>& Mask() const { return mask_; }
    const std::vector<CompareRow>& Rows() const { return rows_; }
    // How many times the table was made (tests: typing is debounced).
    int RecomputeCount() const { return recomputeCount_; }
    // The family of the chosen row; the applicable ones are the rows whose family holds the mask.
    int SelectedFamily() const;
    // Why a row's design may not be applied, in the window's language; empty when it may: no order
    // holds the mask, or the design found does not hold it as measured, gives figures that are not
    // finite, has no gain in its pass band, or is not stable.
    QString RefusalOf(int approx) const;
    static QString Refusal(const CompareRow& row, const MaskRequest& mask);
    void SelectFamily(int approx);
    void Apply();

    QComboBox* Type() const { return type_; }
    QLineEdit* Sample() const { return sample_; }
    QLineEdit* Pass1() const { return pass1_; }
    QLineEdit* Pass2() const { return pass2_; }
    QLineEdit* Stop1() const { return stop1_; }
    QLineEdit* Stop2() const { return stop2_; }
    QLineEdit* Ripple() const { return ripple_; }
    QComboBox* RippleUnit() const { return rippleUnit_; }
    QLineEdit* Attenuation() const { return atten_; }
    QTableWidget* Table() const { return table_; }
    QLabel* StatusLine() const { return status_; }
    QPushButton* ApplyButton() const { return applyButton_; }
    QPushButton* FromFormButton() const { return fromForm_; }
    TResponseChart* Chart() const { return chart_; }
    QTimer* Debounce() const { return debounce_; }

    // The family's name in the window's language ("эллиптический").
    static QString FamilyName(int approx);

private:
    void Schedule();
    void ShowBand();
    void FillTable();
    void ShowSelected();

    QComboBox* type_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QLineEdit* pass1_ = nullptr;
    QLineEdit* pass2_ = nullptr;
    QLineEdit* stop1_ = nullptr;
    QLineEdit* stop2_ = nullptr;
    QLineEdit* ripple_ = nullptr;
    QComboBox* rippleUnit_ = nullptr;
    QLineEdit* atten_ = nullptr;
    QLabel* pass2Label_ = nullptr;
    QLabel* stop2Label_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* fromForm_ = nullptr;
    TResponseChart* chart_ = nullptr;
    QTimer* debounce_ = nullptr;

    ApplyHandler apply_;
    FormSource formSource_;
    std::vector<QString> refusals_; // RefusalOf, a row per family of rows_
    std::optional<MaskRequest> mask_;
    std::vector<CompareRow> rows_;
    int recomputeCount_ = 0;
    int selected_ = -1; // the family last chosen by the user, kept across recomputations
};
