#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// "Подбор порядка": the stop edges and the attenuation they must have; the search runs with the
// main window's type, approximation, rate, pass edges and ripple as they are typed there, and OK
// puts the order found into the Order box. Calculate stays the user's to press.
class TOrderDialog : public QDialog {
public:
    explicit TOrderDialog(TForm1* form);

    // Reads the window's fields again (type, edges, ripple) and clears the last result.
    void Prepare();
    // Runs the search; the order found, or nothing with the reason shown in ResultLine().
    std::optional<int> Search();

    QLineEdit* Stop1() const { return stop1_; }
    QLineEdit* Stop2() const { return stop2_; }
    QLineEdit* Attenuation() const { return attenuation_; }
    QLabel* ResultLine() const { return result_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    TForm1* form_;
    QLabel* request_ = nullptr;
    QLabel* stop2Label_ = nullptr;
    QLineEdit* stop1_ = nullptr;
    QLineEdit* stop2_ = nullptr;
    QLineEdit* attenuation_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::optional<int> found_;
};
