#pragma once

#include <QChartView>
#include <vector>

#include "history/chart_points.h"
#include "history/competitor_lines.h"

namespace jdrank::gui {

// A pair's best rank and best organic rank over time, or the best rank of several shops. Rank 1 is
// at the top; runs without a rank (incomplete, or complete without a hit) are gaps: each rank is
// one line per stretch of runs with that rank, over dots that show single runs too.
class RankChart : public QChartView {
    Q_OBJECT
  public:
    explicit RankChart(QWidget* parent);

    // Shows `points` under `title`; no points: an empty chart with the title only.
    void Show(const std::vector<history::ChartPoint>& points, const QString& title);
    // The 竞品 chart: each shop's best rank over time, one colour a shop (ShopColour), the wanted
    // shop's line red and thicker; no legend (the competitor table names the shops in their
    // colours).
    void ShowShops(const std::vector<history::ShopRankLine>& lines, const QString& title);
    // The colour of the `index`th line of ShowShops.
    static QColor ShopColour(std::size_t index, bool wanted);

    // The lines on show: their names, in drawing order (for tests).
    QStringList LineNames() const;
};

}  // namespace jdrank::gui
