/*
 * Draws rank-over-time lines with GDI in a child window. Show and ShowShops rebuild lines_ from
 * history data, each line holding a name, colour, pen width and segments separated by gaps, then
 * store the title and invalidate the window. All drawing happens in Paint, which Procedure calls
 * on WM_PAINT through the object pointer kept in GWLP_USERDATA. Paint spreads time across the
 * plot's width and ranks down its height, with rank 1 at the top, and draws into an off-screen
 * bitmap first.
 */
#include "win32/rank_chart.h"

#include <algorithm>
#include <array>
#include <limits>

#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

constexpr wchar_t kChartClass[] = L"JdrankRankChart";

void RegisterChartClass() {
    static const bool registered = [] {
        WNDCLASSEXW chartClass{};
        chartClass.cbSize = sizeof chartClass;
        chartClass.style = CS_HREDRAW | CS_VREDRAW;
        // Messages sent during CreateWindowExW arrive here. The constructor installs Procedure
        // only afterwards.
        chartClass.lpfnWndProc = DefWindowProcW;
        chartClass.hInstance = GetModuleHandleW(nullptr);
        chartClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        chartClass.lpszClassName = kChartClass;
        return RegisterClassExW(&chartClass) != 0;
    }();
    (void)registered;
}

}  // namespace

RankChart::RankChart(HWND parent, int id) {
    RegisterChartClass();
    window_ = CreateWindowExW(WS_EX_CLIENTEDGE, kChartClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                              10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    // The pointer is stored before the window procedure is swapped, so Procedure finds the object
    // from its first message.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

RankChart::~RankChart() {
    // With the pointer cleared, later paints of a surviving window fall through to DefWindowProcW
    // instead of reaching a destroyed object.
    if (IsWindow(window_))
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

COLORREF RankChart::ShopColour(std::size_t index, bool wanted) {
    static constexpr std::array<COLORREF, 6> kColours = {
        RGB(0x1f, 0x77, 0xb4), RGB(0x2c, 0xa0, 0x2c), RGB(0xff, 0x7f, 0x0e),
        RGB(0x94, 0x67, 0xbd), RGB(0x8c, 0x56, 0x4b), RGB(0x17, 0xbe, 0xcf)};
    // The wanted shop is always red, whatever its index. The others cycle through six colours, so
    // index 7 gets the same colour as index 1.
    return wanted ? RGB(0xd0, 0, 0) : kColours[index % kColours.size()];
}

void RankChart::Show(const std::vector<history::ChartPoint>& points, const std::string& title) {
    title_ = Wide(title);
    lines_.clear();
    // With no points, lines_ stays empty and Paint draws only the title and the axes.
    if (!points.empty()) {
        lines_.push_back({"排名", RGB(0xd0, 0, 0), 2,
                          history::ChartSegments(points, &history::ChartPoint::bestRank)});
        lines_.push_back({"自然排名", RGB(0x1f, 0x77, 0xb4), 1,
                          history::ChartSegments(points, &history::ChartPoint::bestOrganicRank)});
    }
    InvalidateRect(window_, nullptr, TRUE);
}

void RankChart::ShowShops(const std::vector<history::ShopRankLine>& lines,
                          const std::string& title) {
    title_ = Wide(title);
    lines_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines_.push_back({lines[i].shop, ShopColour(i, lines[i].wanted), lines[i].wanted ? 2 : 1,
                          history::ChartSegments(lines[i].points, &history::ChartPoint::bestRank)});
    }
    InvalidateRect(window_, nullptr, TRUE);
}

std::vector<std::string> RankChart::LineNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        names.push_back(line.name);
    return names;
}

LRESULT CALLBACK RankChart::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<RankChart*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT area{};
        GetClientRect(window, &area);
        self->Paint(dc, area);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;  // painted whole in WM_PAINT
    return DefWindowProcW(window, message, w, l);
}

void RankChart::Paint(HDC dc, const RECT& area) const {
    // Drawn off screen, then copied, so that a repaint does not flicker.
    HDC memory = CreateCompatibleDC(dc);
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    FillRect(memory, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(window_), WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(memory, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(memory, TRANSPARENT);
    RECT titleArea{area.left + 4, area.top + 2, area.right - 4, area.top + 22};
    DrawTextW(memory, title_.c_str(), static_cast<int>(title_.size()), &titleArea,
              DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    // first starts above any time and last at 0, so with no samples first exceeds last and the
    // scale, labels and lines are all skipped. worst is at least 1, the top of the scale.
    history::UnixMs first = std::numeric_limits<history::UnixMs>::max(), last = 0;
    int worst = 1;
    for (const Line& line : lines_) {
        for (const auto& segment : line.segments) {
            for (const auto& sample : segment) {
                first = std::min(first, sample.time);
                last = std::max(last, sample.time);
                worst = std::max(worst, sample.rank);
            }
        }
    }
    const RECT plot{area.left + 36, area.top + 28, area.right - 12, area.bottom - 22};
    HPEN axisPen = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HGDIOBJ oldPen = SelectObject(memory, axisPen);
    MoveToEx(memory, plot.left, plot.top, nullptr);
    LineTo(memory, plot.left, plot.bottom);
    LineTo(memory, plot.right, plot.bottom);
    if (first <= last && plot.right > plot.left && plot.bottom > plot.top) {
        // Maps time linearly. With first 1000, last 5000 and a 400-pixel plot, time 3000 lands 200
        // pixels right of plot.left; a single moment is centred.
        const auto x = [&](history::UnixMs time) {
            if (last == first)
                return (plot.left + plot.right) / 2;
            return plot.left +
                   static_cast<int>((time - first) * (plot.right - plot.left) / (last - first));
        };
        // Rank 1 maps to plot.top and worst to plot.bottom. With worst 11 and a 200-pixel plot,
        // rank 6 sits 100 pixels down; if every rank is 1, all points sit on the top edge.
        const auto y = [&](int rank) {
            if (worst == 1)
                return plot.top;
            return plot.top + (rank - 1) * (plot.bottom - plot.top) / (worst - 1);
        };
        // Only the two ends of the rank scale get labels.
        for (const int rank : {1, worst}) {
            const std::wstring label = std::to_wstring(rank);
            RECT labelArea{area.left, y(rank) - 8, plot.left - 4, y(rank) + 8};
            DrawTextW(memory, label.c_str(), -1, &labelArea, DT_RIGHT | DT_SINGLELINE);
        }
        for (const Line& line : lines_) {
            HPEN pen = CreatePen(PS_SOLID, line.width, line.colour);
            HBRUSH dot = CreateSolidBrush(line.colour);
            SelectObject(memory, pen);
            HGDIOBJ oldBrush = SelectObject(memory, dot);
            for (const auto& segment : line.segments) {
                // Each segment is its own polyline, so the gaps between segments stay undrawn.
                for (std::size_t i = 0; i < segment.size(); ++i) {
                    const int px = x(segment[i].time), py = y(segment[i].rank);
                    if (i == 0)
                        MoveToEx(memory, px, py, nullptr);
                    else
                        LineTo(memory, px, py);
                }
                for (const auto& sample : segment) {
                    const int px = x(sample.time), py = y(sample.rank);
                    // A 7-pixel dot marks every sample, which keeps a one-sample segment visible
                    // even though it draws no line.
                    Ellipse(memory, px - 3, py - 3, px + 4, py + 4);
                }
            }
            SelectObject(memory, oldBrush);
            // The axis pen is selected again before the line's pen and brush are deleted, because
            // a GDI object must not be deleted while it is selected.
            SelectObject(memory, axisPen);
            DeleteObject(dot);
            DeleteObject(pen);
        }
    }
    SelectObject(memory, oldPen);
    DeleteObject(axisPen);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace jdrank::win32
