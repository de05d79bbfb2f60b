/*
 * Builds rank charts with Qt Charts. Each call makes a new QChart with a date-time x axis and a
 * reversed value y axis. It adds, for each rank, one scatter series of dots plus one line series
 * per unbroken segment from history::ChartSegments, sets the axis ranges, then swaps the new chart
 * into the view and deletes the old one. Show draws a pair's best and best organic rank; ShowShops
 * draws each shop's best rank in its own colour. LineNames reads back only the scatter series,
 * which are the named ones.
 */
#include "gui/rank_chart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace jdrank::gui {

namespace {

// How one rank is drawn: the optional ChartPoint member to plot, plus the series name, colour, pen
// width and dot size.
struct RankLine {
    std::optional<int> history::ChartPoint::*rank;
    QString name;
    QColor colour;
    qreal width = 0;  // 0: the chart theme's pen
    qreal dotSize = 7;
};

// Shops take these colours in turn by index, wrapping around; the wanted shop uses kWantedColour
// instead.
const QColor kShopColours[] = {QColor(0x1f, 0x6f, 0xd0), QColor(0xff, 0x8c, 0x1a),
                               QColor(0x2e, 0x9d, 0x4a), QColor(0x8e, 0x5c, 0xc2),
                               QColor(0x8c, 0x56, 0x4b)};
const QColor kWantedColour(0xd6, 0x27, 0x28);

// The series is added to the chart first, because it can only attach to axes the chart already
// holds.
void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

void AddRankLine(QChart* chart, const std::vector<history::ChartPoint>& points,
                 const RankLine& line, QAbstractAxis* x, QAbstractAxis* y) {
    // One scatter series per rank gathers the dots of every segment, so a run alone in its segment
    // still shows, and the rank gets a single legend entry.
    auto* dots = new QScatterSeries;
    dots->setName(line.name);
    dots->setColor(line.colour);
    dots->setBorderColor(line.colour);
    dots->setMarkerSize(line.dotSize);
    Attach(chart, dots, x, y);
    // Each segment gets its own line series, so no line is drawn across a gap of runs without this
    // rank.
    for (const auto& segment : history::ChartSegments(points, line.rank)) {
        auto* series = new QLineSeries;
        series->setColor(line.colour);
        if (line.width > 0) {
            QPen pen(line.colour);
            pen.setWidthF(line.width);
            series->setPen(pen);
        }
        for (const auto& sample : segment) {
            series->append(static_cast<qreal>(sample.time), sample.rank);
            dots->append(static_cast<qreal>(sample.time), sample.rank);
        }
        Attach(chart, series, x, y);
        for (auto* marker : chart->legend()->markers(series))
            marker->setVisible(false);  // one legend entry per rank: its dots
    }
}

// Starts at 1 and counts a missing rank as 1, so an empty list or rankless points still give a
// usable axis.
int LowestRank(const std::vector<history::ChartPoint>& points) {
    int lowest = 1;
    for (const auto& point : points)
        lowest = std::max({lowest, point.bestRank.value_or(1), point.bestOrganicRank.value_or(1)});
    return lowest;
}

// A round step between rank labels that gives at most six of them.
int LabelStep(int span) {
    // Tries 1, 2, 5, 10, 20, 50 and so on until the span fits. For span 37: 37/1, 37/2 and 37/5
    // are all above 6, but 37/10 = 3, so the step is 10.
    for (int step = 1;; step *= 10) {
        for (const int multiple : {1, 2, 5}) {
            if (span / (step * multiple) <= 6)
                return step * multiple;
        }
    }
}

// A chart with a time axis and a rank axis (rank 1 at the top).
struct RankAxes {
    QChart* chart;
    QDateTimeAxis* x;
    QValueAxis* y;
};

RankAxes NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* x = new QDateTimeAxis;
    x->setFormat("MM-dd HH:mm");
    x->setTickCount(3);
    auto* y = new QValueAxis;
    // Reversed so that rank 1 is at the top.
    y->setReverse(true);
    y->setLabelFormat("%d");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return {chart, x, y};
}

// Ranks from 1 to a little below `lowest`; times from half an hour before `first` to half an
// hour after `last`.
void SetRanges(const RankAxes& axes, int lowest, std::optional<history::UnixMs> first,
               std::optional<history::UnixMs> last) {
    // Leaves room below the worst rank. Lowest 45 gives a bottom of 49 (45 + 45/10); lowest 1
    // gives 2, so the range is never empty.
    const int bottom = lowest + std::max(1, lowest / 10);
    axes.y->setRange(1, bottom);
    axes.y->setTickType(QValueAxis::TicksDynamic);
    // With the anchor at 0, ticks fall on multiples of the step, for example 10, 20 and 30 for a
    // step of 10.
    axes.y->setTickAnchor(0);
    axes.y->setTickInterval(LabelStep(bottom - 1));
    // Without any times, the x axis keeps its default range.
    if (first && last) {
        axes.x->setRange(QDateTime::fromMSecsSinceEpoch(*first).addSecs(-1800),
                         QDateTime::fromMSecsSinceEpoch(*last).addSecs(1800));
    }
}

}  // namespace

RankChart::RankChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    // Starting with an empty chart means chart() is set before Show, ShowShops or LineNames use
    // it.
    Show({}, {});
}

QColor RankChart::ShopColour(std::size_t index, bool wanted) {
    return wanted ? kWantedColour : kShopColours[index % std::size(kShopColours)];
}

void RankChart::Show(const std::vector<history::ChartPoint>& points, const QString& title) {
    const RankAxes axes = NewChart(title);
    const RankLine lines[] = {
        {&history::ChartPoint::bestRank, QStringLiteral("最佳排名"), QColor(0x1f, 0x6f, 0xd0)},
        {&history::ChartPoint::bestOrganicRank, QStringLiteral("自然排名"),
         QColor(0x2e, 0x9d, 0x4a)},
    };
    for (const RankLine& line : lines)
        AddRankLine(axes.chart, points, line, axes.x, axes.y);
    SetRanges(axes, LowestRank(points),
              points.empty() ? std::nullopt : std::optional(points.front().time),
              points.empty() ? std::nullopt : std::optional(points.back().time));
    // setChart releases the previous chart without deleting it, so it is deleted here once the new
    // chart is installed.
    QChart* previous = chart();
    setChart(axes.chart);
    delete previous;
}

void RankChart::ShowShops(const std::vector<history::ShopRankLine>& lines, const QString& title) {
    const RankAxes axes = NewChart(title);
    axes.chart->legend()->hide();
    int lowest = 1;
    std::optional<history::UnixMs> first, last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const history::ShopRankLine& line = lines[i];
        AddRankLine(axes.chart, line.points,
                    {&history::ChartPoint::bestRank, QString::fromStdString(line.shop),
                     ShopColour(i, line.wanted), line.wanted ? 3.0 : 1.5, line.wanted ? 8.0 : 5.0},
                    axes.x, axes.y);
        // The y range has to fit the worst rank over all shops together.
        lowest = std::max(lowest, LowestRank(line.points));
        if (!line.points.empty()) {
            // Each shop's front and back points are taken as its earliest and latest times; the
            // axis spans the earliest and latest over all shops.
            first = std::min(first.value_or(line.points.front().time), line.points.front().time);
            last = std::max(last.value_or(line.points.back().time), line.points.back().time);
        }
    }
    SetRanges(axes, lowest, first, last);
    QChart* previous = chart();
    setChart(axes.chart);
    delete previous;
}

QStringList RankChart::LineNames() const {
    QStringList names;
    // Line series are skipped: only the scatter series carry a name and a legend entry, one per
    // rank or shop.
    for (const QAbstractSeries* series : chart()->series()) {
        if (series->type() == QAbstractSeries::SeriesTypeScatter)
            names << series->name();
    }
    return names;
}

}  // namespace jdrank::gui
