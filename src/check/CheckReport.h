#pragma once
// The store check's findings as a person and a script read them: text grouped by player
// with a summary, tab-separated lines, or JSON. Everything is UTF-8.

#include <string>

#include "check/FindingKinds.h"
#include "check/StoreCheck.h"

enum class ReportFormat { Text, Tsv, Json };

// The finding in one sentence of the language, with "every new player inherits this"
// added for the template player's.
std::string Sentence(const Finding& finding, ReportLanguage language);

// The whole report. `baseDir` is the checked base directory (UTF-8).
std::string FormatReport(const StoreReport& report, const std::string& baseDir, ReportFormat format,
                         ReportLanguage language);
