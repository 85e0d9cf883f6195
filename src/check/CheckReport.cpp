/*
 * Turns the findings of a store check into text, tab-separated lines or JSON and hands each piece
 * to a callback as soon as it is ready. The constructor writes whatever opens the format, Add
 * writes one finding, and End writes the summary, so they must be called in that order, with End
 * once and last. All three formats take their message from Sentence, which fills the wording kept
 * in the finding's kind row. The text format also remembers the current group between calls to
 * Add, to know when a new heading is due.
 */
#include "check/CheckReport.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/DiskFacts.h"
#include "store/JsonWriter.h"
#include "store/TsvWriter.h"

namespace {

// Replaces every `mark` in the text. The search goes on behind the inserted text, so a replacement
// that itself holds the mark is not expanded again. `mark` must not be empty: an empty one matches
// at every position and the loop would not end.
std::string Replace(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
        text.replace(at, mark.size(), by);
    return text;
}

bool Russian(ReportLanguage language) {
    return language == ReportLanguage::Russian;
}

// Seconds with two decimals, so 1234 ms gives "1.23". End also puts this into the JSON unquoted,
// so it must stay a bare number without a unit.
std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(elapsed).count());
    return text;
}

// What a cause means, in a sentence.
std::string CauseText(const FindingCause& cause, ReportLanguage language) {
    const std::string drive = std::string(1, cause.drive) + ":";
    const bool ru = Russian(language);
    const std::string counts = (ru ? "находок " : "findings ") + std::to_string(cause.findings) +
                               (ru ? ", мест, что их называют, " : ", places that name them ") +
                               std::to_string(cause.places);
    // The advice follows from where drive letters come from. With a table, the example is built
    // with the missing letter itself: for drive E it reads KESTROVIN_DRIVES="E=/mnt/games", ready
    // to adapt.
    if (platform::DrivesComeFromTable())
        return ru ? "диск " + drive + " не подключён (" + counts +
                        "): на Linux диски задаёт таблица KESTROVIN_DRIVES, например "
                        "KESTROVIN_DRIVES=\"" +
                        std::string(1, cause.drive) + "=/mnt/games\""
                  : "drive " + drive + " is not mapped (" + counts +
                        "): on Linux the table KESTROVIN_DRIVES maps drives, for example "
                        "KESTROVIN_DRIVES=\"" +
                        std::string(1, cause.drive) + "=/mnt/games\"";
    return ru ? "диска " + drive + " нет на этом компьютере (" + counts +
                    "): подключите его или сетевой диск под этой буквой"
              : "drive " + drive + " does not exist on this computer (" + counts +
                    "): connect it, or map the network drive under that letter";
}

// Gives the key that Add compares to decide on a new heading: the marker for things named by
// places, an empty string for a finding without a player, otherwise the player.
std::string TextGroupOf(const Finding& f) {
    // A group no player directory can be named: the things several places name.
    return IsNamedByPlaces(f) ? std::string("\x01") : f.player;
}

}  // namespace

// Picks the kind's wording, fills its marks, then appends up to three additions in a fixed order:
// the reason of a failure, the note on the template, the number of places.
std::string Sentence(const Finding& finding, ReportLanguage language) {
    const FindingKindRow& row = RowOf(finding.kind);
    // A kind may have a second wording for one particular detail. A row without a detail has only
    // the first, and the null test must come before the comparison.
    const bool otherCase = row.detail != nullptr && finding.detail == row.detail;
    std::string text = (otherCase ? row.sentenceForDetail : row.sentence).In(language);
    // The advice first: what the finding names is never read as a mark.
    text = Replace(text, "{a}", row.advice.In(language));
    text = Replace(Replace(Replace(text, "{d}", finding.detail), "{o}", finding.other), "{k}",
                   finding.key);
    const bool ru = Russian(language);
    if (finding.failure) {
        text += (ru ? " Причина: " : " Why: ") +
                platform::FailureLine(*finding.failure, ru ? platform::Language::Russian
                                                           : platform::Language::English) +
                ".";
    }
    if (finding.inherited)
        text += ru ? " Это получит каждый новый игрок (шаблон)."
                   : " Every new player inherits this (the template).";
    if (IsNamedByPlaces(finding)) {
        // Exactly one place adds nothing, since the sentence already says enough: 0 gives "No
        // profile names it.", 3 gives "Named in 3 places."
        if (finding.places == 0)
            text += ru ? " Ни один профиль его не называет." : " No profile names it.";
        else if (finding.places > 1)
            text += ru ? " Мест, где это названо: " + std::to_string(finding.places) + "."
                       : " Named in " + std::to_string(finding.places) + " places.";
    }
    return text;
}

// `write` may be called from within this constructor, so whatever it writes to must exist before
// the writer does. Text opens with nothing, because its first heading depends on the first
// finding.
ReportWriter::ReportWriter(ReportFormat format, ReportLanguage language, std::string baseDir,
                           std::function<void(std::string_view)> write)
    : m_format(format),
      m_language(language),
      m_base(std::move(baseDir)),
      m_write(std::move(write)) {
    switch (m_format) {
        case ReportFormat::Tsv:
            // The column order here must match the fields Add writes for each finding.
            m_write(TsvLine({"player", "file", "key", "kind", "inherited", "message", "places"}));
            break;
        case ReportFormat::Json:
            m_json = std::make_unique<JsonDocumentWriter>(m_write);
            m_json->Member("base", JsonString(m_base));
            m_json->BeginArray("findings");
            break;
        case ReportFormat::Text:
            break;
    }
}

// Defined here and not in the header, where JsonDocumentWriter is only declared: the unique_ptr
// needs the complete type to delete it.
ReportWriter::~ReportWriter() = default;

// Text prints a heading whenever the group differs from that of the finding before, so findings of
// one group must arrive together: anna, anna, bob gives two headings, but anna, bob, anna gives
// three.
void ReportWriter::Add(const Finding& f) {
    const bool ru = Russian(m_language);
    switch (m_format) {
        case ReportFormat::Tsv:
            // The kind's name and the yes or no are the same in both languages, so a script can
            // rely on them. Only the message follows m_language.
            m_write(TsvLine({f.player, f.file, f.key, KindName(f.kind), f.inherited ? "yes" : "no",
                             Sentence(f, m_language), std::to_string(f.places)}));
            return;
        case ReportFormat::Json:
            m_json->Element(JsonObject()
                                .Text("player", f.player)
                                .Text("file", f.file)
                                .Text("key", f.key)
                                .Text("kind", KindName(f.kind))
                                .Bool("inherited", f.inherited)
                                .Text("message", Sentence(f, m_language))
                                .Number("places", static_cast<std::int64_t>(f.places))
                                .Str());
            return;
        case ReportFormat::Text:
            break;
    }
    std::string out;
    const std::string group = TextGroupOf(f);
    // m_any is needed besides the comparison: m_group starts empty, so a first finding without a
    // player would otherwise match it and lose its heading.
    if (!m_any || group != m_group) {
        if (m_any)
            out += "\n";
        m_group = group;
        if (group == "\x01")
            out += ru ? "Что называют профили (одна находка на ошибку)\n"
                      : "What the profiles name (one finding a fault)\n";
        else if (group.empty())
            out += ru ? "Хранилище и скины\n" : "The store and the skins\n";
        else
            out += (ru ? "Игрок " : "Player ") + group + "\n";
    }
    m_any = true;
    out += "  " + f.file;
    if (!f.key.empty())
        out += "  " + f.key;
    out += "  " + KindName(f.kind) + ": " + Sentence(f, m_language) + "\n";
    m_write(out);
}

// Tab-separated output ends without a summary, so every line after the header is a finding. The
// other two formats write theirs here, and JSON is not a complete document until this has run.
void ReportWriter::End(const StoreSummary& summary) {
    const bool ru = Russian(m_language);
    if (m_format == ReportFormat::Tsv)
        return;
    if (m_format == ReportFormat::Json) {
        // The findings array has been open since the constructor and must be closed before
        // "summary" can follow it as a member of the same document.
        m_json->EndArray();
        JsonObject kinds;
        for (const auto& [kind, count] : summary.kinds)
            kinds.Number(KindName(kind), static_cast<std::int64_t>(count));
        std::string causes = "[";
        for (const FindingCause& cause : summary.causes) {
            // The string starts as "[", so a length of 1 means no cause has been written yet and
            // no comma is due.
            causes += causes.size() > 1 ? ", " : "";
            causes += JsonObject()
                          .Text("cause", platform::DrivesComeFromTable() ? "drive-not-mapped"
                                                                         : "drive-missing")
                          .Text("drive", std::string(1, cause.drive) + ":")
                          .Number("findings", static_cast<std::int64_t>(cause.findings))
                          .Number("places", static_cast<std::int64_t>(cause.places))
                          .Text("message", CauseText(cause, m_language))
                          .Str();
        }
        causes += "]";
        // The kinds, the causes and the seconds are JSON text already, so they go in through Json
        // and not through Text.
        m_json->Member("summary",
                       JsonObject()
                           .Number("findings", static_cast<std::int64_t>(summary.findings))
                           .Json("kinds", kinds.Str())
                           .Json("causes", causes)
                           .Number("players", static_cast<std::int64_t>(summary.players))
                           .Number("game_profiles", static_cast<std::int64_t>(summary.gameProfiles))
                           .Number("skins", static_cast<std::int64_t>(summary.skins))
                           .Json("seconds", Seconds(summary.elapsed))
                           .Str());
        m_json->End();
        return;
    }
    std::string out;
    // Sets the summary apart from the last group. Without findings the summary is the whole report
    // and starts at once.
    if (m_any)
        out += "\n";
    out += (ru ? "База: " : "Base: ") + m_base + "\n";
    if (summary.findings == 0) {
        out += ru ? "Находок нет.\n" : "Nothing found.\n";
    } else {
        out += (ru ? "Находок: " : "Findings: ") + std::to_string(summary.findings);
        // The first kind opens the bracket and later ones follow a comma, as in "Findings: 3 (x 2,
        // y 1)". A count above zero must therefore come with at least one kind, or the closing
        // bracket would stand alone.
        std::string sep = " (";
        for (const auto& [kind, count] : summary.kinds) {
            out += sep + KindName(kind) + " " + std::to_string(count);
            sep = ", ";
        }
        out += ")\n";
        for (const FindingCause& cause : summary.causes)
            out += (ru ? "Причина: " : "Cause: ") + CauseText(cause, m_language) + "\n";
    }
    out += (ru ? "Прочитано: игроков " : "Read: players ") + std::to_string(summary.players) +
           (ru ? ", профилей игр " : ", game profiles ") + std::to_string(summary.gameProfiles) +
           (ru ? ", скинов " : ", skins ") + std::to_string(summary.skins) +
           (ru ? "; время " : "; time ") + Seconds(summary.elapsed) + (ru ? " с\n" : " s\n");
    m_write(out);
}

// Runs kept findings through the same ReportWriter, in the order the report holds them, so the
// result equals what a streamed report would have written.
std::string FormatReport(const StoreReport& report, const std::string& baseDir, ReportFormat format,
                         ReportLanguage language) {
    std::string out;
    {
        // The callback holds `out` by reference, so `out` is declared first and the inner block
        // ends the writer before the text is returned.
        ReportWriter writer(format, language, baseDir,
                            [&out](std::string_view text) { out += text; });
        for (const Finding& f : report.findings)
            writer.Add(f);
        writer.End(report.summary);
    }
    return out;
}
