/*
 * Asks for file names through a dialog or, when a test has installed one, through a provider
 * function kept in a file-level variable. Writes files through QSaveFile and turns each failure
 * into a thrown WindowError.
 */
#include "ui/charts/FileSave.h"
#include "ui/app/Application.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace {

SaveFileNameProvider provider;
OpenFileNameProvider openProvider;

} // namespace

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& defaultSuffix) {
    QString name;
    if (provider) {
        name = provider(caption, filter);
    } else {
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().front();
    }
    // This applies to provider answers as well as the dialog's: "plot" with suffix "png" becomes
    // "plot.png", while "plot.svg" is kept as it is.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !defaultSuffix.isEmpty())
        name += u'.' + defaultSuffix;
    return name;
}

void SetSaveFileNameProvider(SaveFileNameProvider p) { provider = std::move(p); }

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    if (openProvider)
        return openProvider(caption, filter);
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().front();
    return {};
}

void SetOpenFileNameProvider(OpenFileNameProvider p) { openProvider = std::move(p); }

void WriteFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        // Drops the temporary file before throwing, so nothing replaces the file at path.
        file.cancelWriting();
        throw WindowError(QCoreApplication::translate("FileSave", "Не удалось записать файл %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    if (!write(file))
        fail(file.errorString().isEmpty() ? QCoreApplication::translate("FileSave", "ошибка записи") : file.errorString());
    // Only the rename in commit replaces the earlier file; until then it stays as it was.
    if (!file.commit())
        fail(file.errorString());
}
