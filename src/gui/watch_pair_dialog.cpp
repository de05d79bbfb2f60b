#include "gui/watch_pair_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace jdrank::gui {

bool ShowPairDialog(QWidget* owner, const PairInput& initial, const std::string& title,
                    const PairTake& take) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setMinimumWidth(kPairDialogWidth);
    auto* form = new QFormLayout(&dialog);
    auto* keyword = new QLineEdit(QString::fromStdString(initial.keyword), &dialog);
    auto* shop = new QLineEdit(QString::fromStdString(initial.shop), &dialog);
    auto* pages = new QLineEdit(QString::fromStdString(initial.pages), &dialog);
    keyword->setObjectName("关键字");
    shop->setObjectName("店铺名");
    pages->setObjectName("页数");
    form->addRow("关键字：", keyword);
    form->addRow("店铺名：", shop);
    form->addRow("页数：", pages);
    auto* refusal = new QLabel(&dialog);
    refusal->setObjectName("拒绝原因");
    refusal->setTextFormat(Qt::PlainText);
    refusal->setWordWrap(true);
    refusal->setStyleSheet("color: #c00000");
    refusal->hide();
    form->addRow(refusal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const std::string refused = take({keyword->text().toStdString(), shop->text().toStdString(),
                                          pages->text().toStdString()});
        if (refused.empty()) {
            dialog.accept();
            return;
        }
        refusal->setText(QString::fromStdString(refused));
        refusal->show();
        // The dialog grows to show the whole reason, wrapped over as many lines as it takes.
        QLayout* layout = dialog.layout();
        layout->activate();
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog.width())
                                                       : layout->totalSizeHint().height();
        dialog.resize(dialog.width(), std::max(dialog.height(), needed));
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace jdrank::gui
