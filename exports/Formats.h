#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Every form Quelba writes a filter in. The order is the order of the table below, which is the
// order the command's help, its completion and the export dialog list them in.
enum class ExportFormat { Sos, Csv, Numpy, Matlab, C, CFloat, CmsisF32, CmsisF32Df1, CmsisQ31, CmsisQ15, Json, Analysis };

// What a form holds: text for another program (a table, a script, JSON), C source running the
// filter in floating point, or C source in fixed point.
enum class FormatKind { Text, C, FixedPoint };

// The arithmetic a form's code runs on its target, for the forms whose report measures it.
enum class TargetFormat { CmsisQ15, CmsisQ31, CmsisF32, CmsisF32Df1, CFloat };

struct ExportSource;
struct TargetReport;
// Writes the form's text; a form with a target also hands back the report it measured.
using ExportWriter = std::string (*)(const ExportSource&, std::optional<TargetReport>* report);

struct FormatInfo {
    ExportFormat format;
    std::string_view id;          // the word of --print, of batch "exports", of the completion
    std::string_view displayName; // the export dialog's caption (translated there, by this text)
    std::string_view suffix;      // of a saved file, without the dot
    FormatKind kind;
    std::string_view help; // the line of --help after the id
    bool inDialog;         // listed by the export dialog (the analysis print is the command's)
    std::optional<TargetFormat> target;
    ExportWriter writer;
};

// The table, in ExportFormat order.
std::span<const FormatInfo> ExportFormats();
const FormatInfo& FormatOf(ExportFormat format);

// The format whose id is `name`; nullopt for any other word.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
std::string_view ExportFormatName(ExportFormat format);

// The ids of the table, separated by `separator` ("sos, csv, ..." for a message).
std::string ExportFormatIds(std::string_view separator);
