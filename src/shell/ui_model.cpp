/*
 * A model of the main window's state, shared between threads: edit texts, the check box, the
 * search button's state, status-bar parts, and two row lists. Every accessor locks a single
 * recursive mutex, which the lists reach through their owning UiModel. Each change is published to
 * every subscriber while that lock is held, on the thread that made the change. A list keeps its
 * rows together with a parallel shown_ flag vector computed by the current filter; RowCount counts
 * every row, hidden ones included, and ShownRowCount counts only the visible ones.
 */
#include "shell/ui_model.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "shell/main_window_layout.h"

namespace jdrank::ui {

namespace {

constexpr std::size_t Slot(EditField field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

// The mutex is recursive because locked methods call other locked methods; Selected, for example,
// calls RowAt.
std::recursive_mutex& ListModel::Mutex() const {
    return owner_.mutex_;
}

void ListModel::Publish(Change change) {
    change.list = id_;
    owner_.Publish(std::move(change));
}

int ListModel::RowCount() const {
    std::lock_guard lock(Mutex());
    return static_cast<int>(shown_.size());
}

int ListModel::SelectedRow() const {
    std::lock_guard lock(Mutex());
    return selected_;
}

// An out-of-range row, such as -5 or the row count itself, becomes -1 (no selection); the change
// is published even when the selection stays the same.
void ListModel::SetSelectedRow(int row) {
    std::lock_guard lock(Mutex());
    selected_ = (row >= 0 && row < static_cast<int>(shown_.size())) ? row : -1;
    Publish({.kind = Change::Kind::SelectionChanged, .index = selected_});
}

bool ListModel::RowShown(int row) const {
    std::lock_guard lock(Mutex());
    return row >= 0 && row < static_cast<int>(shown_.size()) && shown_[row];
}

int ListModel::ShownRowCount() const {
    std::lock_guard lock(Mutex());
    return static_cast<int>(std::count(shown_.begin(), shown_.end(), true));
}

void ListModel::RequestRepaint() {
    std::lock_guard lock(Mutex());
    Publish({.kind = Change::Kind::Repaint});
}

// The caller must hold the lock and pass an index that exists; RowShown is published only when the
// flag actually flips.
void ListModel::SetShown(int row, bool shown) {
    if (shown_[row] == shown)
        return;
    shown_[row] = shown;
    Publish({.kind = Change::Kind::RowShown, .index = row, .flag = shown});
}

template <class Row>
void RowList<Row>::Clear() {
    std::lock_guard lock(Mutex());
    rows_.clear();
    shown_.clear();
    selected_ = -1;
    Publish({.kind = Change::Kind::ListCleared});
}

// A new row starts out shown and then passes the filter, so a filtered-out row publishes
// RowAppended followed by RowShown(false).
template <class Row>
int RowList<Row>::AppendRow(Row row) {
    std::lock_guard lock(Mutex());
    rows_.push_back(std::move(row));
    shown_.push_back(true);
    const int index = static_cast<int>(rows_.size()) - 1;
    Publish({.kind = Change::Kind::RowAppended, .index = index, .row = rows_.back()});
    UpdateShown(index);
    return index;
}

template <class Row>
bool RowList<Row>::SetRow(int index, Row row) {
    std::lock_guard lock(Mutex());
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return false;
    WriteRow(index, std::move(row));
    UpdateShown(index);
    return true;
}

template <class Row>
bool RowList<Row>::UpdateRow(int index, const std::function<void(Row&)>& change) {
    std::lock_guard lock(Mutex());
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return false;
    // The callback edits a copy, so RowChanged carries the finished row rather than a partially
    // edited one.
    Row row = rows_[index];
    change(row);
    WriteRow(index, std::move(row));
    UpdateShown(index);
    return true;
}

template <class Row>
void RowList<Row>::WriteRow(int index, Row row) {
    rows_[index] = std::move(row);
    Publish({.kind = Change::Kind::RowChanged, .index = index, .row = rows_[index]});
}

template <class Row>
std::optional<Row> RowList<Row>::RowAt(int index) const {
    std::lock_guard lock(Mutex());
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return std::nullopt;
    return rows_[index];
}

template <class Row>
std::optional<Row> RowList<Row>::Selected() const {
    std::lock_guard lock(Mutex());
    // With no selection, selected_ is -1 and RowAt returns nullopt.
    return RowAt(selected_);
}

template <class Row>
std::vector<Row> RowList<Row>::Rows() const {
    std::lock_guard lock(Mutex());
    return rows_;
}

template <class Row>
std::vector<Row> RowList<Row>::ShownRows() const {
    std::lock_guard lock(Mutex());
    std::vector<Row> rows;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (shown_[index])
            rows.push_back(rows_[index]);
    }
    return rows;
}

template <class Row>
void RowList<Row>::UpdateShown(int index) {
    SetShown(index, !filter_ || filter_(rows_[index]));
}

template <class Row>
void RowList<Row>::SetRowFilter(Filter filter) {
    std::lock_guard lock(Mutex());
    filter_ = std::move(filter);
    for (int index = 0; index < static_cast<int>(rows_.size()); ++index)
        UpdateShown(index);
}

// Sorts the rows from `first` to the end and leaves earlier rows in place; a stable sort keeps
// equal rows in their order. Example: rows [A, C, B] with first = 1 sort into order [2, 1], so
// position 1 receives B and position 2 receives C, and a selection on B moves from 2 to 1.
template <class Row>
void RowList<Row>::SortRows(int first, const Less& less) {
    std::lock_guard lock(Mutex());
    const int count = static_cast<int>(rows_.size());
    if (first < 0 || first >= count)
        return;
    std::vector<int> order(static_cast<std::size_t>(count - first));
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return less(rows_[a], rows_[b]); });
    // The rows are snapshotted because the loop overwrites rows_ in place while it still reads the
    // old order.
    const auto oldRows = rows_;
    const int oldSelected = selected_;
    for (int index = first; index < count; ++index) {
        const int from = order[static_cast<std::size_t>(index - first)];
        if (from == oldSelected)
            selected_ = index;
        // Only the positions whose row actually changes publish RowChanged.
        if (!(oldRows[from] == oldRows[index]))
            WriteRow(index, oldRows[from]);
        UpdateShown(index);
    }
    Publish({.kind = Change::Kind::RowsSorted});
    if (selected_ != oldSelected)
        Publish({.kind = Change::Kind::SelectionChanged, .index = selected_});
}

// The member templates are defined in this file, so these instantiations are the only ones any
// other file can link against.
template class RowList<ItemRow>;
template class RowList<HitRow>;

UiModel::UiModel() : itemList_(*this, ListId::Items), hitList_(*this, ListId::Hits) {
    for (const EditField field : kEditFields)
        edits_[Slot(field)] = jdrank::Describe(field).preset;
}

// Any id other than ListId::Items yields the hit list.
ListModel& UiModel::List(ListId id) {
    if (id == ListId::Items)
        return itemList_;
    return hitList_;
}

std::string UiModel::EditText(EditField field) const {
    std::lock_guard lock(mutex_);
    return edits_[Slot(field)];
}

void UiModel::SetEditText(EditField field, std::string_view text) {
    std::lock_guard lock(mutex_);
    std::string& edit = edits_[Slot(field)];
    edit = text;
    Publish({.kind = Change::Kind::EditText, .field = field, .text = edit});
}

void UiModel::AppendEditText(EditField field, std::string_view text) {
    std::lock_guard lock(mutex_);
    edits_[Slot(field)] += text;
    // Subscribers receive only the appended piece, not the whole text.
    Publish({.kind = Change::Kind::EditAppended, .field = field, .text = std::string(text)});
}

// The first `shown` characters are replaced by `edited` only when the text still begins with them,
// so text appended meanwhile survives. Example: "abcXYZ" with shown "abc" and edited "ab" becomes
// "abXYZ". A changed start returns false and leaves the text untouched.
bool UiModel::EditShownText(EditField field, std::string_view shown, std::string_view edited) {
    std::lock_guard lock(mutex_);
    std::string& edit = edits_[Slot(field)];
    if (!edit.starts_with(shown))
        return false;
    edit.replace(0, shown.size(), edited);
    Publish({.kind = Change::Kind::EditText, .field = field, .text = edit});
    return true;
}

bool UiModel::Checked() const {
    std::lock_guard lock(mutex_);
    return checked_;
}

void UiModel::SetChecked(bool checked) {
    std::lock_guard lock(mutex_);
    checked_ = checked;
    Publish({.kind = Change::Kind::CheckBox, .flag = checked});
}

bool UiModel::SearchEnabled() const {
    std::lock_guard lock(mutex_);
    return searchEnabled_;
}

void UiModel::SetSearchEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    searchEnabled_ = enabled;
    Publish({.kind = Change::Kind::SearchEnabled, .flag = enabled});
}

// An out-of-range part reads as empty, and the setter ignores it.
std::string UiModel::StatusText(int part) const {
    std::lock_guard lock(mutex_);
    return part >= 0 && part < static_cast<int>(status_.size()) ? status_[part] : std::string();
}

void UiModel::SetStatusText(int part, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (part < 0 || part >= static_cast<int>(status_.size()))
        return;
    status_[part] = text;
    Publish({.kind = Change::Kind::StatusText, .index = part, .text = status_[part]});
}

int UiModel::Subscribe(ChangeListener listener) {
    std::lock_guard lock(mutex_);
    // Ids increase from nextListenerId_ and are never handed out again, so unsubscribing one
    // listener cannot remove another.
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void UiModel::Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

// Every caller holds mutex_, so listeners run under the lock and in change order.
void UiModel::Publish(Change change) {
    for (const auto& [id, listener] : listeners_)
        listener(change);
}

}  // namespace jdrank::ui
