#include "ui/app/HelpViewer.h"

#include "ui/app/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString helpProgramDir;
}

void SetHelpProgramDir(const QString& dir) { helpProgramDir = dir; }

QString HelpProgramDir() {
    return helpProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : helpProgramDir;
}

QString HelpFileName() {
    return QString::fromLatin1(CurrentLanguage() == Language::English ? kEnglishHelpFileName : kHelpFileName);
}

QString FindHelpFile(const QString& programDir) {
    const QFileInfo here(HelpFileName());
    if (here.isFile())
        return here.absoluteFilePath();
    const QDir program(programDir.isEmpty() ? HelpProgramDir() : programDir);
    const QFileInfo beside(program, HelpFileName());
    if (beside.isFile())
        return beside.absoluteFilePath();
    // Installed, the help is data beside the program's folder (../share/quelba from /usr/bin), so
    // an installation under another prefix finds its own.
    const QFileInfo installed(QDir(program.filePath(QStringLiteral(QUELBA_HELP_DATA_DIR))), HelpFileName());
    if (installed.isFile())
        return installed.absoluteFilePath();
    return QString();
}

THelpViewer::THelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("HelpViewer");
    setWindowTitle(QCoreApplication::translate("THelpViewer", "Quelba — справка"));
    resize(620, 520);
    // Closing the main window ends the program even while the help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* contents = new QPushButton(QCoreApplication::translate("THelpViewer", "Содержание"), this);
    auto* back = new QPushButton(QCoreApplication::translate("THelpViewer", "Назад"), this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(contents, &QPushButton::clicked, browser_, [this] { browser_->scrollToAnchor("contents"); });
}

void THelpViewer::ShowContents(const QString& path) {
    // The file's name does not say HTML, so the type is given rather than guessed from it.
    browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    browser_->scrollToAnchor("contents");
    show();
    raise();
    activateWindow();
}
