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

int SelectedRow(const QTreeWidget* list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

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
        for (const auto& row : model->Rows()) {
            auto* item = new QTreeWidgetItem(list);
            for (int column = 0; column < static_cast<int>(row.size()); ++column)
                item->setText(column, Text(row[static_cast<std::size_t>(column)]));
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
            if (!applying_)
                model->SetSelectedRow(SelectedRow(list));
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
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::ListCleared:
            list->clear();
            break;
        case Kind::RowAppended:
            new QTreeWidgetItem(list);
            break;
        case Kind::CellSet:
            if (auto* item = list->topLevelItem(change.index))
                item->setText(change.column, Text(change.text));
            break;
        case Kind::RowDeleted:
            delete list->takeTopLevelItem(change.index);
            break;
        case Kind::SelectionChanged:
            if (auto* item = list->topLevelItem(change.index))
                list->setCurrentItem(item);
            else
                list->clearSelection();
            break;
        case Kind::Repaint:
            list->viewport()->update();
            break;
        default:
            break;
    }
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
