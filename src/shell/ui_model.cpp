#include "shell/ui_model.h"

#include <algorithm>
#include <utility>

#include "shell/presets.h"

namespace jdrank::ui {

namespace {
constexpr std::array<std::string_view, 8> kPresets = {
    presets::kKeyword,  presets::kShop,      presets::kPages,      "",
    presets::kPriceLow, presets::kPriceHigh, presets::kCookieFile, presets::kTimeoutSeconds};
}

ListModel::ListModel(UiModel& owner, std::string name, int columnCount)
    : owner_(owner), name_(std::move(name)), columnCount_(columnCount) {}

void ListModel::Clear() {
    std::lock_guard lock(owner_.mutex_);
    rows_.clear();
    shown_.clear();
    selected_ = -1;
    owner_.Publish({.kind = Change::Kind::ListCleared, .target = name_});
}

int ListModel::AppendRow() {
    std::lock_guard lock(owner_.mutex_);
    rows_.emplace_back(columnCount_);
    shown_.push_back(true);
    const int row = static_cast<int>(rows_.size()) - 1;
    owner_.Publish({.kind = Change::Kind::RowAppended, .target = name_, .index = row});
    UpdateShown(row);
    return row;
}

bool ListModel::SetCell(int row, int column, std::string_view text) {
    std::lock_guard lock(owner_.mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columnCount_)
        return false;
    WriteCell(row, column, text);
    UpdateShown(row);
    return true;
}

void ListModel::WriteCell(int row, int column, std::string_view text) {
    rows_[row][column] = text;
    owner_.Publish({.kind = Change::Kind::CellSet,
                    .target = name_,
                    .index = row,
                    .column = column,
                    .text = std::string(text)});
}

std::string ListModel::Cell(int row, int column) const {
    std::lock_guard lock(owner_.mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= columnCount_)
        return {};
    return rows_[row][column];
}

bool ListModel::DeleteRow(int row) {
    std::lock_guard lock(owner_.mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    rows_.erase(rows_.begin() + row);
    shown_.erase(shown_.begin() + row);
    if (selected_ == row)
        selected_ = -1;
    else if (selected_ > row)
        --selected_;
    owner_.Publish({.kind = Change::Kind::RowDeleted, .target = name_, .index = row});
    return true;
}

int ListModel::RowCount() const {
    std::lock_guard lock(owner_.mutex_);
    return static_cast<int>(rows_.size());
}

std::vector<std::vector<std::string>> ListModel::Rows() const {
    std::lock_guard lock(owner_.mutex_);
    return rows_;
}

int ListModel::SelectedRow() const {
    std::lock_guard lock(owner_.mutex_);
    return selected_;
}

void ListModel::SetSelectedRow(int row) {
    std::lock_guard lock(owner_.mutex_);
    selected_ = (row >= 0 && row < static_cast<int>(rows_.size())) ? row : -1;
    owner_.Publish({.kind = Change::Kind::SelectionChanged, .target = name_, .index = selected_});
}

void ListModel::UpdateShown(int row) {
    const bool shown = !filter_ || filter_(rows_[row]);
    if (shown_[row] == shown)
        return;
    shown_[row] = shown;
    owner_.Publish({.kind = Change::Kind::RowShown, .target = name_, .index = row, .flag = shown});
}

void ListModel::SetRowFilter(RowFilter filter) {
    std::lock_guard lock(owner_.mutex_);
    filter_ = std::move(filter);
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        UpdateShown(row);
}

bool ListModel::RowShown(int row) const {
    std::lock_guard lock(owner_.mutex_);
    return row >= 0 && row < static_cast<int>(shown_.size()) && shown_[row];
}

int ListModel::ShownRowCount() const {
    std::lock_guard lock(owner_.mutex_);
    return static_cast<int>(std::count(shown_.begin(), shown_.end(), true));
}

std::vector<std::vector<std::string>> ListModel::ShownRows() const {
    std::lock_guard lock(owner_.mutex_);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (shown_[row])
            rows.push_back(rows_[row]);
    }
    return rows;
}

void ListModel::SortRows(int first, const RowLess& less) {
    std::lock_guard lock(owner_.mutex_);
    const int count = static_cast<int>(rows_.size());
    if (first < 0 || first >= count)
        return;
    std::vector<int> order(static_cast<std::size_t>(count - first));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = first + static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return less(rows_[a], rows_[b]); });
    const auto oldRows = rows_;
    const int oldSelected = selected_;
    for (int row = first; row < count; ++row) {
        const int from = order[static_cast<std::size_t>(row - first)];
        if (from == oldSelected)
            selected_ = row;
        for (int column = 0; column < columnCount_; ++column) {
            if (oldRows[from][column] != oldRows[row][column])
                WriteCell(row, column, oldRows[from][column]);
        }
        UpdateShown(row);
    }
    owner_.Publish({.kind = Change::Kind::RowsSorted, .target = name_});
    if (selected_ != oldSelected)
        owner_.Publish(
            {.kind = Change::Kind::SelectionChanged, .target = name_, .index = selected_});
}

void ListModel::RequestRepaint() {
    std::lock_guard lock(owner_.mutex_);
    owner_.Publish({.kind = Change::Kind::Repaint, .target = name_});
}

UiModel::UiModel()
    : itemList_(*this, "超级列表框1", kItemColumns), hitList_(*this, "超级列表框2", kHitColumns) {
    for (std::size_t i = 0; i < kEditBoxNames.size(); ++i)
        edits_.emplace(kEditBoxNames[i], kPresets[i]);
}

std::string UiModel::EditText(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = edits_.find(name);
    return it == edits_.end() ? std::string() : it->second;
}

void UiModel::SetEditText(std::string_view name, std::string_view text) {
    std::lock_guard lock(mutex_);
    const auto it = edits_.find(name);
    if (it == edits_.end())
        return;
    it->second = text;
    Publish({.kind = Change::Kind::EditText, .target = it->first, .text = it->second});
}

void UiModel::AppendEditText(std::string_view name, std::string_view text) {
    std::lock_guard lock(mutex_);
    const auto it = edits_.find(name);
    if (it == edits_.end())
        return;
    it->second += text;
    Publish({.kind = Change::Kind::EditAppended, .target = it->first, .text = std::string(text)});
}

bool UiModel::EditShownText(std::string_view name, std::string_view shown,
                            std::string_view edited) {
    std::lock_guard lock(mutex_);
    const auto it = edits_.find(name);
    if (it == edits_.end() || !it->second.starts_with(shown))
        return false;
    it->second.replace(0, shown.size(), edited);
    Publish({.kind = Change::Kind::EditText, .target = it->first, .text = it->second});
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
    const int id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void UiModel::Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

void UiModel::Publish(Change change) {
    for (const auto& [id, listener] : listeners_)
        listener(change);
}

}  // namespace jdrank::ui
