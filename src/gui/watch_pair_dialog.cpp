#include "gui/watch_pair_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace jdrank::gui {

std::optional<PairInput> ShowPairDialog(QWidget* owner, const PairInput& initial,
                                        const std::string& title) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* form = new QFormLayout(&dialog);
    auto* keyword = new QLineEdit(QString::fromStdString(initial.keyword), &dialog);
    auto* shop = new QLineEdit(QString::fromStdString(initial.shop), &dialog);
    auto* pages = new QLineEdit(QString::fromStdString(initial.pages), &dialog);
    form->addRow("关键字：", keyword);
    form->addRow("店铺名：", shop);
    form->addRow("页数：", pages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PairInput{keyword->text().toStdString(), shop->text().toStdString(),
                     pages->text().toStdString()};
}

}  // namespace jdrank::gui
