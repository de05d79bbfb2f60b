// The window's half of the model mirror: model changes shown on the window's thread, the user's
// input written back into the model.
#include <commctrl.h>

#include "search/row_cells.h"
#include "win32/main_window.h"
#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// Sets `flag` for the lifetime of the guard.
class Guard {
  public:
    // Saves the flag's earlier value rather than clearing it, so guards can nest: when
    // ShowModelState calls Apply, Apply's guard saves true and restores true, and applying_ stays
    // set until the outer guard ends.
    explicit Guard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~Guard() { flag_ = saved_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

// Gives the cells for an item or hit row, and no cells for a change that carries neither.
std::vector<std::string> CellsOf(const ui::Change& change) {
    if (const auto* item = std::get_if<ItemRow>(&change.row))
        return ItemCells(*item);
    if (const auto* hit = std::get_if<HitRow>(&change.row))
        return HitCells(*hit);
    return {};
}

// Searches the map by value: the first box bound to `field`, or nullptr when no box is bound to
// it.
HWND BoxOf(const std::map<HWND, ui::EditField>& boxes, ui::EditField field) {
    for (const auto& [box, bound] : boxes) {
        if (bound == field)
            return box;
    }
    return nullptr;
}

bool IsMultiLine(HWND box) {
    return (GetWindowLongW(box, GWL_STYLE) & ES_MULTILINE) != 0;
}

}  // namespace

// Brings every control to the model's current state in one pass. The guard makes EditChanged
// ignore the notifications that SetText raises here, so the shown text is not written back into
// the model.
void MainWindow::ShowModelState() {
    Guard guard(applying_);
    for (const ui::EditField field : ui::kEditFields) {
        ui::Change change{.kind = ui::Change::Kind::EditText, .field = field};
        Apply(change);
    }
    SendMessageW(Control("选择框1"), BM_SETCHECK, ui_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(Control("按钮1"), ui_.SearchEnabled());
    for (int part = 0; part < static_cast<int>(kStatusParts.size()); ++part)
        ShowStatus(part, ui_.StatusText(part));
    // The rows are set in bulk first; each row's shown flag is then applied one by one from the
    // model.
    std::vector<std::vector<std::string>> items, hits;
    for (const ItemRow& row : ui_.ItemList().Rows())
        items.push_back(ItemCells(row));
    for (const HitRow& row : ui_.HitList().Rows())
        hits.push_back(HitCells(row));
    items_->SetRows(items);
    hits_->SetRows(hits);
    for (const ui::ListId id : {ui::ListId::Items, ui::ListId::Hits}) {
        const ui::ListModel& model = ui_.List(id);
        for (int row = 0; row < model.RowCount(); ++row)
            List(id).SetShown(row, model.RowShown(row));
    }
}

// The posted closure holds its own copy of the change, so it still exists when Apply runs later on
// the window's thread.
void MainWindow::Subscribe() {
    // Called on the changing thread with the model locked: only queue the change.
    listenerId_ = ui_.Subscribe(
        [this](const ui::Change& change) { Post([this, change] { Apply(change); }); });
}

void MainWindow::ShowStatus(int part, const std::string& text) {
    const std::wstring wide = Wide(text);
    SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(wide.c_str()));
}

void MainWindow::EditChanged(ui::EditField field) {
    // Set while Apply or ShowModelState changes the box, so the program's own writes are not taken
    // for user input.
    if (applying_)
        return;
    HWND box = BoxOf(editBoxes_, field);
    const std::string text = TextOf(box);
    // A single-line box has no appended lines, so its whole text replaces the model's.
    if (!IsMultiLine(box)) {
        ui_.SetEditText(field, text);
        return;
    }
    // Lines appended to the model but not shown yet stay behind the user's edit; an edit of a
    // text replaced meanwhile is dropped and the box shows the new text.
    std::string& shown = shownText_[field];
    // When the model refuses the edit, `shown` keeps the old text. The next Apply for this field
    // then finds it differs from the model's text and rewrites the box.
    if (ui_.EditShownText(field, shown, text))
        shown = text;
}

void MainWindow::Apply(const ui::Change& change) {
    Guard guard(applying_);
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::EditText:
        case Kind::EditAppended: {
            // The model's current text is shown (a later change may be queued behind this one).
            HWND box = BoxOf(editBoxes_, change.field);
            if (!box)
                break;
            const std::string wanted = ui_.EditText(change.field);
            if (!IsMultiLine(box)) {
                if (TextOf(box) != wanted)
                    SetText(box, wanted);
                break;
            }
            std::string& shown = shownText_[change.field];
            if (shown == wanted)
                break;
            // Only the new tail is inserted. For example, with "ab" shown and "abcd" wanted, the
            // caret goes to the end (an empty selection at the text's length) and "cd" replaces
            // it. With nothing shown yet, the box is filled by SetText instead, since every text
            // starts with the empty one.
            if (!shown.empty() && wanted.starts_with(shown)) {
                const std::wstring added = Wide(std::string_view(wanted).substr(shown.size()));
                const auto end = GetWindowTextLengthW(box);
                SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), end);
                SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
                SendMessageW(box, EM_SCROLLCARET, 0, 0);
            } else {
                SetText(box, wanted);
            }
            shown = wanted;
            break;
        }
        case Kind::CheckBox:
            SendMessageW(Control("选择框1"), BM_SETCHECK,
                         ui_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case Kind::SearchEnabled:
            // Uses the flag carried by the change, whereas the check box reads the model's current
            // state.
            EnableWindow(Control("按钮1"), change.flag);
            break;
        case Kind::StatusText:
            ShowStatus(change.index, change.text);
            break;
        // Every other kind is a list change.
        default:
            ApplyListChange(change);
            break;
    }
}

void MainWindow::ApplyListChange(const ui::Change& change) {
    ReportList& list = List(change.list);
    using Kind = ui::Change::Kind;
    switch (change.kind) {
        case Kind::ListCleared:
            list.Clear();
            break;
        case Kind::RowAppended:
            list.Append(CellsOf(change));
            break;
        case Kind::RowChanged:
            list.Change(change.index, CellsOf(change));
            break;
        case Kind::RowShown:
            list.SetShown(change.index, change.flag);
            break;
        case Kind::SelectionChanged:
            list.Select(change.index);
            break;
        case Kind::RowsSorted:
            list.SortAgain();  // the order the user chose by a header stays
            break;
        case Kind::Repaint:
            list.Repaint();
            break;
        // List kinds this window does not show are ignored.
        default:
            break;
    }
}

}  // namespace jdrank::win32
