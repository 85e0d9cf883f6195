#pragma once
// The store check's findings as a person and a script read them: text grouped by player
// with a summary, tab-separated lines, or JSON. Everything is UTF-8, written out as the
// findings come, so a report of any length holds one finding at a time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "check/FindingKinds.h"
#include "check/StoreCheck.h"

class JsonDocumentWriter;

enum class ReportFormat { Text, Tsv, Json };

// The finding in one sentence of the language, with "every new player inherits this"
// added for the template player's, and the number of places for a thing several name.
std::string Sentence(const Finding& finding, ReportLanguage language);

// A report written piece by piece to `write`: each finding as it is added, the summary at
// the end. `baseDir` is the checked base directory (UTF-8).
class ReportWriter {
  public:
    ReportWriter(ReportFormat format, ReportLanguage language, std::string baseDir,
                 std::function<void(std::string_view)> write);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    void Add(const Finding& finding);
    void End(const StoreSummary& summary);

  private:
    ReportFormat m_format;
    ReportLanguage m_language;
    std::string m_base;
    std::function<void(std::string_view)> m_write;
    std::unique_ptr<JsonDocumentWriter> m_json;
    std::string m_group;  // the text's current group
    bool m_any = false;
};

// The whole report of kept findings at once.
std::string FormatReport(const StoreReport& report, const std::string& baseDir, ReportFormat format,
                         ReportLanguage language);
