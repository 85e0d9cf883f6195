#include "check/CheckReport.h"

#include <chrono>
#include <cstdio>
#include <map>

#include "store/JsonWriter.h"
#include "store/TsvWriter.h"

namespace {

std::string Replace(std::string text, const std::string& mark, const std::string& by) {
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += by.size())
        text.replace(at, mark.size(), by);
    return text;
}

bool Russian(ReportLanguage language) {
    return language == ReportLanguage::Russian;
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(elapsed).count());
    return text;
}

std::map<FindingKind, std::size_t> CountsOf(const StoreReport& report) {
    std::map<FindingKind, std::size_t> counts;
    for (const Finding& f : report.findings)
        ++counts[f.kind];
    return counts;
}

std::string Text(const StoreReport& report, const std::string& baseDir, ReportLanguage language) {
    const bool ru = Russian(language);
    std::string out;
    std::string group = "\x01";  // none yet
    for (const Finding& f : report.findings) {
        if (f.player != group) {
            group = f.player;
            if (!out.empty())
                out += "\n";
            if (group.empty())
                out += ru ? "Хранилище и скины\n" : "The store and the skins\n";
            else
                out += (ru ? "Игрок " : "Player ") + group + "\n";
        }
        out += "  " + f.file;
        if (!f.key.empty())
            out += "  " + f.key;
        out += "  " + KindName(f.kind) + ": " + Sentence(f, language) + "\n";
    }
    if (!report.findings.empty())
        out += "\n";
    out += (ru ? "База: " : "Base: ") + baseDir + "\n";
    if (report.findings.empty()) {
        out += ru ? "Находок нет.\n" : "Nothing found.\n";
    } else {
        out += (ru ? "Находок: " : "Findings: ") + std::to_string(report.findings.size());
        std::string sep = " (";
        for (const auto& [kind, count] : CountsOf(report)) {
            out += sep + KindName(kind) + " " + std::to_string(count);
            sep = ", ";
        }
        out += ")\n";
    }
    out += (ru ? "Прочитано: игроков " : "Read: players ") + std::to_string(report.players) +
           (ru ? ", профилей игр " : ", game profiles ") + std::to_string(report.gameProfiles) +
           (ru ? ", скинов " : ", skins ") + std::to_string(report.skins) +
           (ru ? "; время " : "; time ") + Seconds(report.elapsed) + (ru ? " с\n" : " s\n");
    return out;
}

std::string Tsv(const StoreReport& report, ReportLanguage language) {
    std::string out = TsvLine({"player", "file", "key", "kind", "inherited", "message"});
    for (const Finding& f : report.findings) {
        out += TsvLine({f.player, f.file, f.key, KindName(f.kind), f.inherited ? "yes" : "no",
                        Sentence(f, language)});
    }
    return out;
}

std::string Json(const StoreReport& report, const std::string& baseDir, ReportLanguage language) {
    std::string out;
    JsonDocumentWriter json([&out](std::string_view text) { out += text; });
    json.Member("base", JsonString(baseDir));
    json.BeginArray("findings");
    for (const Finding& f : report.findings) {
        json.Element(JsonObject()
                         .Text("player", f.player)
                         .Text("file", f.file)
                         .Text("key", f.key)
                         .Text("kind", KindName(f.kind))
                         .Bool("inherited", f.inherited)
                         .Text("message", Sentence(f, language))
                         .Str());
    }
    json.EndArray();
    JsonObject kinds;
    for (const auto& [kind, count] : CountsOf(report))
        kinds.Number(KindName(kind), static_cast<std::int64_t>(count));
    json.Member("summary",
                JsonObject()
                    .Number("findings", static_cast<std::int64_t>(report.findings.size()))
                    .Json("kinds", kinds.Str())
                    .Number("players", static_cast<std::int64_t>(report.players))
                    .Number("game_profiles", static_cast<std::int64_t>(report.gameProfiles))
                    .Number("skins", static_cast<std::int64_t>(report.skins))
                    .Json("seconds", Seconds(report.elapsed))
                    .Str());
    json.End();
    return out;
}

}  // namespace

std::string Sentence(const Finding& finding, ReportLanguage language) {
    const FindingKindRow& row = RowOf(finding.kind);
    const bool otherCase = row.detail != nullptr && finding.detail == row.detail;
    std::string text = (otherCase ? row.sentenceForDetail : row.sentence).In(language);
    // The advice first: what the finding names is never read as a mark.
    text = Replace(text, "{a}", row.advice.In(language));
    text = Replace(Replace(Replace(text, "{d}", finding.detail), "{o}", finding.other), "{k}",
                   finding.key);
    if (finding.inherited)
        text += Russian(language) ? " Это получит каждый новый игрок (шаблон)."
                                  : " Every new player inherits this (the template).";
    return text;
}

std::string FormatReport(const StoreReport& report, const std::string& baseDir, ReportFormat format,
                         ReportLanguage language) {
    switch (format) {
        case ReportFormat::Tsv:
            return Tsv(report, language);
        case ReportFormat::Json:
            return Json(report, baseDir, language);
        case ReportFormat::Text:
            break;
    }
    return Text(report, baseDir, language);
}
