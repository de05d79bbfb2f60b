// The window's half of the model mirror: model changes shown on the interface thread, user
// input written back into the model.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeWidget>

#include "gui/main_window.h"
#include "gui/report_list.h"

namespace jdrank::gui {

namespace {

// Where an item keeps the model row it shows (the list may be sorted otherwise).
constexpr int kModelRowRole = Qt::UserRole + 1;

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
    for (const auto name : ui::UiModel::kEditBoxNames)
        SyncEditBox(std::string(name));
    checkBox_->setChecked(ui_.Checked());
    searchButton_->setEnabled(ui_.SearchEnabled());
    for (int part = 0; part < static_cast<int>(statusParts_.size()); ++part)
        statusParts_[static_cast<std::size_t>(part)]->setText(Text(ui_.StatusText(part)));
    for (const auto& [name, list] : lists_) {
        const auto* model = ListModelNamed(name);
        list->clear();
        auto& items = rowItems_[name];
        items.clear();
        const auto rows = model->Rows();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            auto* item = new ReportItem(list);
            item->setData(0, kModelRowRole, static_cast<int>(row));
            for (int column = 0; column < static_cast<int>(rows[row].size()); ++column)
                item->setText(column, Text(rows[row][static_cast<std::size_t>(column)]));
            item->setHidden(!model->RowShown(static_cast<int>(row)));
            items.push_back(item);
        }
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
    for (const auto name : ui::UiModel::kEditBoxNames) {
        auto* control = controls_.at(std::string(name));
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            connect(line, &QLineEdit::textEdited, this, [this, name](const QString& text) {
                ui_.SetEditText(name, text.toStdString());
            });
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
            connect(edit, &QPlainTextEdit::textChanged, this, [this, name, edit] {
                if (applying_)
                    return;
                // Lines appended to the model but not shown yet stay behind the user's edit; an
                // edit of a text replaced meanwhile is dropped and the box shows the new text.
                std::string& shown = shownText_[std::string(name)];
                const std::string edited = ModelText(edit->toPlainText());
                if (ui_.EditShownText(name, shown, edited))
                    shown = edited;
            });
        }
    }
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool checked) {
        if (!applying_)
            ui_.SetChecked(checked);
    });
    for (const auto& [name, list] : lists_) {
        auto* model = ListModelNamed(name);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, model, list = list] {
            if (applying_)
                return;
            const auto selected = list->selectedItems();
            model->SetSelectedRow(selected.isEmpty() ? -1 : ModelRow(selected.front()));
        });
    }
}

void MainWindow::Apply(const ui::Change& change) {
    Guard guard(applying_);
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::EditText:
        case Kind::EditAppended:
            SyncEditBox(change.target);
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
    auto* list = List(change.target);
    if (!list)
        return;
    // The list's rows in the model's order; the list may show them sorted otherwise.
    auto& items = rowItems_[change.target];
    auto* item = change.index >= 0 && change.index < static_cast<int>(items.size())
                     ? items[static_cast<std::size_t>(change.index)]
                     : nullptr;
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::ListCleared:
            list->clear();
            items.clear();
            break;
        case Kind::RowAppended:
            items.push_back(new ReportItem(list));
            items.back()->setData(0, kModelRowRole, static_cast<int>(items.size()) - 1);
            break;
        case Kind::CellSet:
            if (item)
                item->setText(change.column, Text(change.text));
            break;
        case Kind::RowDeleted:
            if (item) {
                items.erase(items.begin() + change.index);
                delete item;
                for (std::size_t row = static_cast<std::size_t>(change.index); row < items.size();
                     ++row)
                    items[row]->setData(0, kModelRowRole, static_cast<int>(row));
            }
            break;
        case Kind::RowShown:
            if (item)
                item->setHidden(!change.flag);
            break;
        case Kind::SelectionChanged:
            if (item)
                list->setCurrentItem(item);
            else
                list->clearSelection();
            break;
        case Kind::RowsSorted:
            SortAgain(list);  // the order the user chose by a header stays
            break;
        case Kind::Repaint:
            list->viewport()->update();
            break;
        default:
            break;
    }
}

int MainWindow::ModelRow(const QTreeWidgetItem* item) {
    const QVariant row = item ? item->data(0, kModelRowRole) : QVariant();
    return row.isValid() ? row.toInt() : -1;
}

// Shows the model's current text of an edit box; text only appended to is added at the end.
void MainWindow::SyncEditBox(const std::string& name) {
    auto* control = controls_.at(name);
    const auto modelText = ui_.EditText(name);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (line->text() != Text(modelText))
            line->setText(Text(modelText));
        return;
    }
    auto* edit = qobject_cast<QPlainTextEdit*>(control);
    if (!edit)
        return;
    shownText_[name] = modelText;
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
