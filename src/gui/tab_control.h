#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QFrame;
class QTabBar;

namespace jdrank::gui {

// A tab control whose pages cover the whole control, tab bar included, so that a page's
// children are placed in the control's own coordinates. The tab bar lies above the pages.
class TabControl : public QWidget {
    Q_OBJECT
  public:
    TabControl(const QStringList& pageCaptions, QWidget* parent);

    QTabBar* Bar() const { return bar_; }
    // The page with the given caption (its object name); nullptr when there is none.
    QWidget* Page(const QString& caption) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowPage(int index);

    QFrame* pane_;
    QTabBar* bar_;
    std::vector<QWidget*> pages_;
};

}  // namespace jdrank::gui
