#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "history/chart_points.h"
#include "history/competitor_lines.h"

namespace jdrank::win32 {

// A pair's best rank and best organic rank over time, or several shops' best rank, drawn with
// GDI. Rank 1 is at the top; runs without a rank are gaps (history::ChartSegments), dots show
// single runs too.
class RankChart {
  public:
    RankChart(HWND parent, int id);
    ~RankChart();
    RankChart(const RankChart&) = delete;
    RankChart& operator=(const RankChart&) = delete;

    HWND Handle() const { return window_; }
    // Shows `points` under `title`; no points: the title only.
    void Show(const std::vector<history::ChartPoint>& points, const std::string& title);
    // Each shop's best rank, one colour a shop (ShopColour), the wanted shop's line red.
    void ShowShops(const std::vector<history::ShopRankLine>& lines, const std::string& title);
    static COLORREF ShopColour(std::size_t index, bool wanted);

    // The lines on show, by name (for tests).
    std::vector<std::string> LineNames() const;

  private:
    struct Line {
        std::string name;
        COLORREF colour;
        int width;
        std::vector<history::ChartSegment> segments;
    };
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    void Paint(HDC dc, const RECT& area) const;

    HWND window_ = nullptr;
    std::wstring title_;
    std::vector<Line> lines_;
};

}  // namespace jdrank::win32
