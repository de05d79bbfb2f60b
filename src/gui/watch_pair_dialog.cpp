/*
 * Builds a modal form with one line edit per kPairFields entry, each filled from the initial pair
 * through that field's member pointer. OK gathers the boxes back into a PairInput and hands it to
 * take. An empty answer accepts the dialog. Any other text is shown in red under the boxes, and
 * the dialog stays open with what was typed. The result is true only when a pair was taken.
 */
#include "gui/watch_pair_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <vector>

namespace jdrank::gui {

bool ShowPairDialog(QWidget* owner, const PairInput& initial, const std::string& title,
                    const PairTake& take) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setMinimumWidth(kPairDialogWidth);
    auto* form = new QFormLayout(&dialog);
    std::vector<QLineEdit*> boxes;
    for (const PairField& field : kPairFields) {
        // field.text points to a string member of PairInput, so the same table both fills the
        // boxes and reads them back.
        auto* box = new QLineEdit(QString::fromStdString(initial.*field.text), &dialog);
        box->setObjectName(
            QString::fromUtf8(field.name.data(), static_cast<int>(field.name.size())));
        form->addRow(QString::fromUtf8(field.label.data(), static_cast<int>(field.label.size())),
                     box);
        boxes.push_back(box);
    }
    // A blank region is the one of the settings.
    boxes[3]->setPlaceholderText("默认");
    auto* refusal = new QLabel(&dialog);
    refusal->setObjectName("拒绝原因");
    // Plain text keeps the reason from being read as rich-text markup.
    refusal->setTextFormat(Qt::PlainText);
    refusal->setWordWrap(true);
    refusal->setStyleSheet("color: #c00000");
    refusal->hide();
    form->addRow(refusal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The lambda captures locals by reference; it can only run inside exec, while dialog, boxes
    // and refusal are alive.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        PairInput typed;
        // Boxes were pushed in kPairFields order, so box i writes back to field i.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            typed.*kPairFields[i].text = boxes[i]->text().toStdString();
        const std::string refused = take(typed);
        if (refused.empty()) {
            dialog.accept();
            return;
        }
        refusal->setText(QString::fromStdString(refused));
        refusal->show();
        // The dialog grows to show the whole reason, wrapped over as many lines as it takes.
        QLayout* layout = dialog.layout();
        // activate makes the layout count the newly shown label before its height is asked for.
        layout->activate();
        // With word wrap the label's height depends on width, so the height at the current width
        // is used; the dialog only ever grows here.
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dialog.width())
                                                       : layout->totalSizeHint().height();
        dialog.resize(dialog.width(), std::max(dialog.height(), needed));
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace jdrank::gui
