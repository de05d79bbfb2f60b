/*
 * Writes workbooks with libxlsxwriter. Each sheet gets a bold header row, then data rows of text
 * or numbers, columns widened to fit their widest cell, and a frozen header. The workbook goes to
 * a uniquely named temporary file beside the target. That file is renamed over the target only
 * when every sheet and the final close succeed; otherwise it is removed.
 */
#include "platform/xlsx/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/text/utf8_path.h"

namespace jdrank::platform {

namespace {

// A column's width in Excel's character units: a CJK character (three UTF-8 bytes) is two.
double TextWidth(const std::string& text) {
    // Continuation bytes and two-byte leads add nothing, so "aé" is 1 wide while two CJK
    // characters are 4.
    double width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            width += 1;
        else if (byte >= 0xE0)
            width += 2;  // the lead byte of a three- or four-byte character
    }
    return width;
}

std::string CellText(const XlsxCell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return *text;
    if (const auto* number = std::get_if<double>(&cell))
        return std::to_string(*number);
    // Any other alternative counts as empty text.
    return {};
}

bool WriteSheet(lxw_workbook* book, lxw_format* bold, const XlsxSheet& sheet) {
    lxw_worksheet* page = workbook_add_worksheet(book, sheet.name.c_str());
    if (page == nullptr)
        return false;
    // One width per header column to start; note grows the vector when a row is wider than the
    // header.
    std::vector<double> widths(sheet.header.size(), 0);
    const auto note = [&widths](std::size_t column, const std::string& text) {
        if (column >= widths.size())
            widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], TextWidth(text));
    };
    for (std::size_t column = 0; column < sheet.header.size(); ++column) {
        worksheet_write_string(page, 0, static_cast<lxw_col_t>(column),
                               sheet.header[column].c_str(), bold);
        note(column, sheet.header[column]);
    }
    for (std::size_t row = 0; row < sheet.rows.size(); ++row) {
        const auto line = static_cast<lxw_row_t>(row + 1);
        for (std::size_t column = 0; column < sheet.rows[row].size(); ++column) {
            const XlsxCell& cell = sheet.rows[row][column];
            const auto at = static_cast<lxw_col_t>(column);
            // A cell holding neither text nor a number stays blank but is still measured.
            if (const auto* text = std::get_if<std::string>(&cell))
                worksheet_write_string(page, line, at, text->c_str(), nullptr);
            else if (const auto* number = std::get_if<double>(&cell))
                worksheet_write_number(page, line, at, *number, nullptr);
            note(column, CellText(cell));
        }
    }
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // Adds two characters of padding, then clamps to 6 through 80: a widest cell of 3 gives 6,
        // and one of 100 gives 80.
        worksheet_set_column(page, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                             std::clamp(widths[column] + 2, 6.0, 80.0), nullptr);
    }
    // Freezes the first row so the header stays visible while scrolling.
    worksheet_freeze_panes(page, 1, 0);
    return true;
}

}  // namespace

bool WriteXlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets) {
    // The counter keeps temporary names distinct across calls in one process, such as
    // report.xlsx.tmp0.xlsx, then report.xlsx.tmp1.xlsx.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(counter.fetch_add(1)) + ".xlsx";
    const std::string name = Utf8FromPath(temporary);
    lxw_workbook* book = workbook_new(name.c_str());
    if (book == nullptr)
        return false;
    lxw_format* bold = workbook_add_format(book);
    // One bold format, owned by the workbook, is shared by every sheet's header.
    format_set_bold(bold);
    bool written = true;
    for (const XlsxSheet& sheet : sheets)
        written = written && WriteSheet(book, bold, sheet);
    // workbook_close runs even after a failure, since it writes the file and frees the workbook.
    written = workbook_close(book) == LXW_NO_ERROR && written;
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary, file, error);
    if (!written || error) {
        // The same error_code is reused; a failed removal is ignored and the result stays false.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace jdrank::platform
