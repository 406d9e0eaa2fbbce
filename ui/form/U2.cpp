/*
 * Builds the About dialog and reads the program picture. The constructor lays out a fixed 231 by
 * 190 dialog: a bevelled panel holds the stretched picture and three labels at fixed coordinates.
 * showEvent centres the window on the primary screen at the first showing only, which placed_
 * tracks.
 */
#include "ui/form/U2.h"

#include "ui/app/Fonts.h"
#include "ui/form/Panel.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

// Null until assigned; nothing in this file sets it.
TAboutBox* AboutBox = nullptr;

QPixmap ProgramPicture() {
    QImageReader reader(QStringLiteral(":/quelba/quelba.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

namespace {

QLabel* Text(QWidget* parent, const char* name, int left, int top, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("AboutBox");
    setWindowTitle(tr("About"));
    setModal(true);
    setFont(SansFont(14));
    setFixedSize(231, 190);
    setSizeGripEnabled(false);

    Panel1 = new TPanel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(16, 10, 193, 159);
    // The bevels are only painted: children keep their own coordinates and are not moved in by the
    // two bevel pixels.
    Panel1->SetBevels(TPanel::Bevel::Lowered, TPanel::Bevel::Raised);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(50, 8, 71, 33);
    ProgramIcon->setScaledContents(true); // stretched to its bounds
    ProgramIcon->setPixmap(ProgramPicture());

    ProductName = Text(Panel1, "ProductName", 8, 56, QStringLiteral("Quelba"));
    ProductName->setFont(SansFont(13, true));
    ProductName->adjustSize();

    Version = Text(Panel1, "Version", 8, 88, tr("Version 1.0"));

    Copyright = Text(Panel1, "Copyright", 8, 112, tr("© Quelba team"));
    Copyright->setFont(SansFont(14));
    // Copies the label's palette so that only WindowText turns navy and every other role stays as
    // inherited.
    QPalette navy = Copyright->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Copyright->setPalette(navy);
    Copyright->adjustSize();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen the first time only; a moved widget keeps its place when shown again,
    // so later showings open where the box was closed.
    if (!placed_) {
        placed_ = true;
        // Without a primary screen the box opens where the window system puts it, and placed_ is
        // already set, so centring is not tried again.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // frameGeometry includes the title bar and border, so the whole window is centred, not
            // just its client area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}
