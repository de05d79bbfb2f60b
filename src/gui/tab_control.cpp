/*
 * A tab bar and a framed pane draw the tabs, while each page is a plain child widget covering the
 * whole control, shown or hidden by the bar's current index. Pages are found by their caption,
 * which is stored as their object name. Resizing and page switches keep the bar above the pages
 * and the frame below them.
 */
#include "gui/tab_control.h"

#include <QFrame>
#include <QTabBar>
#include <algorithm>

namespace jdrank::gui {

TabControl::TabControl(const QStringList& pageCaptions, QWidget* parent)
    : QWidget(parent), pane_(new QFrame(this)), bar_(new QTabBar(this)) {
    setFocusPolicy(Qt::NoFocus);
    pane_->setFrameShape(QFrame::StyledPanel);
    for (const auto& caption : pageCaptions) {
        auto* page = new QWidget(this);
        page->setObjectName(caption);
        pages_.push_back(page);
        bar_->addTab(caption);
    }
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    connect(bar_, &QTabBar::currentChanged, this, &TabControl::ShowPage);
    // The first page is shown at once, because currentChanged is not emitted for the initial tab.
    ShowPage(bar_->currentIndex());
}

QWidget* TabControl::Page(const QString& caption) const {
    for (auto* page : pages_) {
        if (page->objectName() == caption)
            return page;
    }
    return nullptr;
}

void TabControl::resizeEvent(QResizeEvent*) {
    const int barHeight = bar_->sizeHint().height();
    // The bar is as wide as its tabs need, but never wider than the control.
    bar_->setGeometry(0, 0, std::min(width(), bar_->sizeHint().width()), barHeight);
    // The frame starts one pixel above the bar's bottom, so it overlaps the bar's lowest row.
    pane_->setGeometry(0, barHeight - 1, width(), height() - barHeight + 1);
    for (auto* page : pages_)
        page->setGeometry(rect());
}

void TabControl::ShowPage(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(static_cast<int>(i) == index);
    // A visible page would otherwise cover the bar, so after each switch the pane goes to the back
    // and the bar to the front.
    pane_->lower();
    bar_->raise();
}

}  // namespace jdrank::gui
