#pragma once

#include <QChartView>
#include <vector>

#include "history/chart_points.h"

namespace jdrank::gui {

// A pair's best rank and best organic rank over time. Rank 1 is at the top; runs without a rank
// (incomplete, or complete without a hit) are gaps: each rank is one line per stretch of runs
// with that rank, over dots that show single runs too.
class RankChart : public QChartView {
    Q_OBJECT
  public:
    explicit RankChart(QWidget* parent);

    // Shows `points` under `title`; no points: an empty chart with the title only.
    void Show(const std::vector<history::ChartPoint>& points, const QString& title);
};

}  // namespace jdrank::gui
