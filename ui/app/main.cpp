/*
 * Starts the program: answers --version, chooses the language, checks for a display, then builds
 * the application, applies the language, creates the main form and runs the event loop. Every
 * check that needs no display runs before TApplication exists, so a bad language exits with status
 * 2 and a missing display with status 1, each with a message. An exception from form creation or
 * the loop is shown, and the forms are destroyed either way.
 */
#include "ui/app/Application.h"
#include "ui/form/E1.h"
#include "ui/app/FirstPaint.h"
#include "ui/app/Language.h"
#include "ui/form/U2.h"
#include "platform/Memory.h"

#include <QChartView>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt aborts with a terse message when it finds no display; say instead how to get one.
bool DisplayAvailable(int argc, char** argv) {
    // Only presence is checked: any non-empty variable counts, whether or not the display can
    // really be opened.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Read first, so the reported since-main time covers all of the start-up.
    const std::int64_t mainStart = MonotonicNs();
    KeepFreedMemoryForReuse();
    // Answered before Qt starts, so it needs no display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("quelba " QUELBA_VERSION);
            return 0;
        }
    // The language is checked before the display, so a bad choice reports status 2 even where no
    // display exists.
    const LanguageChoice language = ChooseLanguage(argc, argv, std::getenv(kLanguageVariable));
    if (!language.error.empty()) {
        std::fprintf(stderr, "quelba: %s\n", language.error.c_str());
        return 2;
    }
    if (!DisplayAvailable(argc, argv)) {
        std::fputs("quelba: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "Run it in a desktop session, or under a virtual X server:\n"
                   "    xvfb-run -a quelba\n"
                   "For the design without a window, use quelba-design.\n",
                   stderr);
        return 1;
    }

    TApplication application(argc, argv);
    application.setWindowIcon(QIcon(ProgramPicture()));
    // This must come after TApplication, because it installs into the running application, and
    // before CreateMainForm, because widgets keep the texts they were made with.
    if (!ApplyLanguage(language.language)) {
        std::fputs("quelba: the English catalogue built into the program does not load\n", stderr);
        return 1;
    }
    try {
        CreateMainForm();
        // Off by default; see ui/app/FirstPaint.h.
        if (const auto delay = ParseExitAfterFirstPaint(std::getenv(kExitAfterFirstPaintVariable)))
            ExitAfterFirstPaint(Form1->Chart1->viewport(), *delay, mainStart, [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                // The flush lets a launcher reading the pipe see the line before the delayed quit
                // ends the process.
                std::fflush(stdout);
            });
        // The loop's exit code is not used; main returns 0 after DestroyForms.
        application.exec();
    } catch (...) {
        ShowCurrentException();
    }
    DestroyForms();
    return 0;
}
