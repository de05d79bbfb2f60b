// The window's half of the model mirror: model changes shown on the interface thread, user
// input written back into the model.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTextCursor>
#include <QTreeView>

#include "gui/main_window.h"
#include "gui/report_list.h"

namespace jdrank::gui {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The model keeps CR LF line ends; a multi-line edit box shows LF.
QString DisplayText(const std::string& modelText) {
    auto text = Text(modelText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string ModelText(QString displayText) {
    displayText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return displayText.toStdString();
}

// Sets `flag` for the lifetime of the guard.
class Guard {
  public:
    explicit Guard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~Guard() { flag_ = saved_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

}  // namespace

void MainWindow::ShowModelState() {
    Guard guard(applying_);
    for (const ui::EditField field : ui::kEditFields)
        SyncEditBox(field);
    checkBox_->setChecked(ui_.Checked());
    searchButton_->setEnabled(ui_.SearchEnabled());
    for (int part = 0; part < static_cast<int>(statusParts_.size()); ++part)
        statusParts_[static_cast<std::size_t>(part)]->setText(Text(ui_.StatusText(part)));
    itemTable_->Reset(ui_.ItemList().Rows());
    hitTable_->Reset(ui_.HitList().Rows());
    for (const auto& [id, list] : lists_) {
        const ui::ListModel& model = ui_.List(id);
        for (int row = 0; row < list.table->rowCount(); ++row)
            list.view->setRowHidden(ViewIndex(id, row).row(), {}, !model.RowShown(row));
    }
}

void MainWindow::Subscribe() {
    // Called on the changing thread with the model locked: only queue the change.
    listenerId_ = ui_.Subscribe([this](const ui::Change& change) {
        QMetaObject::invokeMethod(
            this, [this, change] { Apply(change); }, Qt::QueuedConnection);
    });
}

void MainWindow::ConnectWriteBack() {
    for (const auto& [field, control] : editBoxes_) {
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            connect(line, &QLineEdit::textEdited, this, [this, field = field](const QString& text) {
                ui_.SetEditText(field, text.toStdString());
            });
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
            connect(edit, &QPlainTextEdit::textChanged, this, [this, field = field, edit] {
                if (applying_)
                    return;
                // Lines appended to the model but not shown yet stay behind the user's edit; an
                // edit of a text replaced meanwhile is dropped and the box shows the new text.
                std::string& shown = shownText_[field];
                const std::string edited = ModelText(edit->toPlainText());
                if (ui_.EditShownText(field, shown, edited))
                    shown = edited;
            });
        }
    }
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool checked) {
        if (!applying_)
            ui_.SetChecked(checked);
    });
    for (const auto& [id, list] : lists_) {
        auto* selection = list.view->selectionModel();
        connect(
            selection, &QItemSelectionModel::selectionChanged, this, [this, id = id, selection] {
                if (applying_)
                    return;
                const auto selected = selection->selectedRows();
                ui_.List(id).SetSelectedRow(selected.isEmpty() ? -1
                                                               : ModelRow(id, selected.front()));
            });
    }
}

void MainWindow::Apply(const ui::Change& change) {
    Guard guard(applying_);
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::EditText:
        case Kind::EditAppended:
            SyncEditBox(change.field);
            break;
        case Kind::CheckBox:
            checkBox_->setChecked(ui_.Checked());
            break;
        case Kind::SearchEnabled:
            searchButton_->setEnabled(change.flag);
            break;
        case Kind::StatusText:
            if (auto* part = StatusPart(change.index))
                part->setText(Text(change.text));
            break;
        default:
            ApplyListChange(change);
            break;
    }
}

void MainWindow::ApplyListChange(const ui::Change& change) {
    const auto it = lists_.find(change.list);
    if (it == lists_.end())
        return;
    const ResultList& list = it->second;
    // The table holds the rows in the model's order; the view may show them sorted otherwise.
    const QModelIndex shown = ViewIndex(change.list, change.index);
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::ListCleared:
        case Kind::RowAppended:
        case Kind::RowChanged:
            list.table->Apply(change);
            break;
        case Kind::RowShown:
            if (shown.isValid())
                list.view->setRowHidden(shown.row(), {}, !change.flag);
            break;
        case Kind::SelectionChanged:
            if (shown.isValid())
                list.view->setCurrentIndex(shown);
            else
                list.view->clearSelection();
            break;
        case Kind::RowsSorted:
            SortAgain(list.view);  // the order the user chose by a header stays
            break;
        case Kind::Repaint:
            list.view->viewport()->update();
            break;
        default:
            break;
    }
}

// Shows the model's current text of an edit box; text only appended to is added at the end.
void MainWindow::SyncEditBox(ui::EditField field) {
    auto* control = editBoxes_.at(field);
    const auto modelText = ui_.EditText(field);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (line->text() != Text(modelText))
            line->setText(Text(modelText));
        return;
    }
    auto* edit = qobject_cast<QPlainTextEdit*>(control);
    if (!edit)
        return;
    shownText_[field] = modelText;
    const auto wanted = DisplayText(modelText);
    const auto shown = edit->toPlainText();
    if (shown == wanted)
        return;
    if (!shown.isEmpty() && wanted.startsWith(shown)) {
        QTextCursor cursor(edit->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(wanted.mid(shown.size()));
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    } else {
        edit->setPlainText(wanted);
    }
}

}  // namespace jdrank::gui
