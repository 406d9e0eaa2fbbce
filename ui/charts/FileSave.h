#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QWidget;

// Saving a file from the window: asking for its name, and writing it so that a failure leaves an
// earlier file of that name as it was.

// The name the user chose in a save dialog, or an empty text when the dialog was cancelled. A name
// typed without a suffix gets `defaultSuffix` (without the dot).
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& defaultSuffix);

// Tests answer the dialog themselves so that nothing blocks; an empty function restores it.
using SaveFileNameProvider = std::function<QString(const QString& caption, const QString& filter)>;
void SetSaveFileNameProvider(SaveFileNameProvider provider);

// The name of a file to open the user chose, or an empty text when the dialog was cancelled.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// Tests answer the open dialog themselves; an empty function restores it.
using OpenFileNameProvider = std::function<QString(const QString& caption, const QString& filter)>;
void SetOpenFileNameProvider(OpenFileNameProvider provider);

// Writes through a temporary file in the same folder, renamed over `path` once `write` has
// succeeded (QSaveFile). Throws QuelbaError "Не удалось записать файл <path>: <reason>" when the
// file cannot be created, written or renamed; the earlier file is then untouched.
void WriteFileSafely(const QString& path, const std::function<bool(QIODevice&)>& write);
