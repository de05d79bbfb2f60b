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

struct RankLine {
    std::optional<int> history::ChartPoint::*rank;
    const char* name;
    QColor colour;
};

const RankLine kLines[] = {
    {&history::ChartPoint::bestRank, "最佳排名", QColor(0x1f, 0x6f, 0xd0)},
    {&history::ChartPoint::bestOrganicRank, "自然排名", QColor(0x2e, 0x9d, 0x4a)},
};

void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

void AddRankLine(QChart* chart, const std::vector<history::ChartPoint>& points,
                 const RankLine& line, QAbstractAxis* x, QAbstractAxis* y) {
    auto* dots = new QScatterSeries;
    dots->setName(QString::fromUtf8(line.name));
    dots->setColor(line.colour);
    dots->setBorderColor(line.colour);
    dots->setMarkerSize(7);
    Attach(chart, dots, x, y);
    for (const auto& segment : history::ChartSegments(points, line.rank)) {
        auto* series = new QLineSeries;
        series->setColor(line.colour);
        for (const auto& sample : segment) {
            series->append(static_cast<qreal>(sample.time), sample.rank);
            dots->append(static_cast<qreal>(sample.time), sample.rank);
        }
        Attach(chart, series, x, y);
        for (auto* marker : chart->legend()->markers(series))
            marker->setVisible(false);  // one legend entry per rank: its dots
    }
}

int LowestRank(const std::vector<history::ChartPoint>& points) {
    int lowest = 1;
    for (const auto& point : points)
        lowest = std::max({lowest, point.bestRank.value_or(1), point.bestOrganicRank.value_or(1)});
    return lowest;
}

// A round step between rank labels that gives at most six of them.
int LabelStep(int span) {
    for (int step = 1;; step *= 10) {
        for (const int multiple : {1, 2, 5}) {
            if (span / (step * multiple) <= 6)
                return step * multiple;
        }
    }
}

}  // namespace

RankChart::RankChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    Show({}, {});
}

void RankChart::Show(const std::vector<history::ChartPoint>& points, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* x = new QDateTimeAxis;
    x->setFormat("MM-dd HH:mm");
    x->setTickCount(3);
    auto* y = new QValueAxis;
    y->setReverse(true);  // rank 1 at the top
    y->setLabelFormat("%d");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (const RankLine& line : kLines)
        AddRankLine(chart, points, line, x, y);
    const int lowest = LowestRank(points);
    const int bottom = lowest + std::max(1, lowest / 10);
    y->setRange(1, bottom);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(LabelStep(bottom - 1));
    if (!points.empty()) {
        const auto first = QDateTime::fromMSecsSinceEpoch(points.front().time);
        const auto last = QDateTime::fromMSecsSinceEpoch(points.back().time);
        x->setRange(first.addSecs(-1800), last.addSecs(1800));
    }
    QChart* previous = this->chart();
    setChart(chart);
    delete previous;
}

}  // namespace jdrank::gui
