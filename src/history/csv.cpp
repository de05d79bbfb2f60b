/*
 * Writes and reads CSV text. CsvField quotes one field and guards formula-like starts, and CsvJoin
 * and CsvLine join fields. ParseCsv strips a UTF-8 BOM and hands the text to CsvReader. CsvReader
 * walks the text once with a position and a line counter, reading one record at a time. It fails
 * with the line of the first malformed field.
 */
#include "history/csv.h"

namespace jdrank::history {

std::string CsvField(std::string_view text) {
    // A spreadsheet program would run such a cell as a formula.
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
    // The apostrophe goes in before the quoting check, so "-1,2" becomes "'-1,2" and is then
    // quoted as a whole.
    const std::string field = formula ? "'" + std::string(text) : std::string(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvJoin(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    return CsvJoin(fields) + "\r\n";
}

namespace {

// Reads one CSV text character by character, tracking the line number.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    Result<std::vector<CsvRecord>> ReadAll() {
        std::vector<CsvRecord> records;
        // Each pass reads one record; text ending in a line break stops the loop there, so no
        // empty record follows the last line, and empty text gives no records.
        while (at_ < text_.size()) {
            auto record = ReadRecord();
            if (!record)
                return Result<std::vector<CsvRecord>>::Fail(record.error());
            records.push_back(std::move(record.value()));
        }
        return records;
    }

  private:
    Result<CsvRecord> ReadRecord() {
        CsvRecord record{.line = line_};
        std::string field;
        for (;;) {
            // A field that opens with a quote is read quoted; text after its closing quote was
            // already refused there, so the loop below meets only a comma, a line end or the end.
            if (at_ < text_.size() && text_[at_] == '"') {
                if (auto quoted = ReadQuoted(field); !quoted)
                    return Result<CsvRecord>::Fail(quoted.error());
            }
            while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) {
                // A quote inside an unquoted field is refused rather than kept as text.
                if (text_[at_] == '"')
                    return Result<CsvRecord>::Fail("第 " + std::to_string(line_) +
                                                   " 行: 未加引号的字段中有引号");
                field += text_[at_++];
            }
            record.fields.push_back(std::move(field));
            field.clear();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            SkipLineEnd();
            return record;
        }
    }

    // Reads a quoted field's text into `field`, leaving `at_` after its closing quote.
    Status ReadQuoted(std::string& field) {
        const int startLine = line_;
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                // A doubled quote is one quote of the text: "a""b" reads as a"b.
                if (at_ < text_.size() && text_[at_] == '"') {
                    field += '"';
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_]))
                    return Status::Fail("第 " + std::to_string(line_) + " 行: 结束引号后还有文字");
                return Done{};
            }
            // Counts each line break inside the field once: a CR LF counts at its LF, and a lone
            // CR counts on its own.
            if (c == '\n' || (c == '\r' && (at_ >= text_.size() || text_[at_] != '\n')))
                ++line_;
            field += c;
        }
        // Names the line the field began on, since line_ has already moved past the breaks inside
        // it.
        return Status::Fail("第 " + std::to_string(startLine) + " 行: 引号没有结束");
    }

    static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

    void SkipLineEnd() {
        if (at_ < text_.size() && text_[at_] == '\r')
            ++at_;
        if (at_ < text_.size() && text_[at_] == '\n')
            ++at_;
        ++line_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

Result<std::vector<CsvRecord>> ParseCsv(std::string_view text) {
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    return CsvReader(text).ReadAll();
}

}  // namespace jdrank::history
