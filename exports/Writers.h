/*
 * Declares the export writers, one per output form, each turning an ExportSource into the exported
 * text it returns. All twelve share one signature, so any of them fits a single function pointer
 * type and a caller can pick one by form. Each writer receives the optional TargetReport by
 * pointer, so it can set that report or leave it empty.
 */
#pragma once

// The writer of each export form, as the format table calls them (exports/Export.cpp).
#include "exports/Formats.h"

#include <optional>
#include <string>

std::string WriteSos(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCsv(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteNumpy(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteMatlab(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCDouble(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCFloat(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCmsisF32(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCmsisF32Df1(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCmsisQ31(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteCmsisQ15(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteJson(const ExportSource& source, std::optional<TargetReport>* report);
std::string WriteAnalysis(const ExportSource& source, std::optional<TargetReport>* report);
