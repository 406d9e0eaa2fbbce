#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The help files' names, one for each language of the window; each is looked up relative to the
// current directory first.
inline constexpr const char* kHelpFileName = "quelba1.hlp";
inline constexpr const char* kEnglishHelpFileName = "quelba1_en.hlp";

// The help file of the window's current language (see ui/app/Language.h).
QString HelpFileName();

// The help file to open: HelpFileName() in the current directory, else beside the program (a build
// tree), else in the installed data folder relative to the program (../share/quelba); empty when
// none exists. `programDir` empty means the running program's own folder.
QString FindHelpFile(const QString& programDir = QString());

// Tests point the "beside the program" search elsewhere; empty restores the program's folder.
void SetHelpProgramDir(const QString& dir);
QString HelpProgramDir();

// Our help viewer: a window with the help file (HTML) and buttons back to its contents.
class THelpViewer : public QWidget {
public:
    explicit THelpViewer(QWidget* owner);

    // Loads `path` and shows its contents topic, raising the window if it was already open.
    void ShowContents(const QString& path);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};
