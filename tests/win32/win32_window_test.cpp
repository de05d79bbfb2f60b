// The Win32 window driven in this process, as a user would: by clicks and typing sent as
// window messages, with its real message boxes, dialogs and tray icon.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "demosite/demo_site.h"
#include "history/watch_rows.h"
#include "platform/charset/charset.h"
#include "platform/text/utf8_path.h"
#include "search/row_cells.h"
#include "shell/alert_log.h"
#include "shell/alert_log_layout.h"
#include "shell/alert_settings_layout.h"
#include "shell/browser_settings_layout.h"
#include "shell/history_tab_layout.h"
#include "shell/schedule_layout.h"
#include "shell/store_settings_layout.h"
#include "support/temp_dir.h"
#include "tools/save_results.h"
#include "win32/history_panel.h"
#include "win32/tray_icon.h"
#include "win32/win32_session.h"
#include "win32/win32_text.h"
#include "window_driver.h"

namespace jdrank::test {
namespace {

// A box or dialog of this process as a helper thread saw it before answering it.
struct SeenDialog {
    std::string title;
    std::string text;
    HWND owner;
    bool ownerVisible;
};

// Answers every dialog of this process from a thread of its own while the window's thread sits
// in the dialog's modal loop: the save dialog gets `saveAs`, every other one its OK (or Yes).
class DialogAnswerer {
  public:
    explicit DialogAnswerer(std::filesystem::path saveAs = {}) : saveAs_(std::move(saveAs)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~DialogAnswerer() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<SeenDialog> Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Waits on the window's thread until `count` dialogs were answered.
    bool WaitFor(std::size_t count) {
        return PumpUntil([&] { return Seen().size() >= count; });
    }

  private:
    void Run() {
        std::vector<HWND> answered;
        while (!stop_) {
            for (HWND window : TopWindowsOf(0)) {
                if (ClassOf(window) != "#32770" && ClassOf(window) != "JdrankPairDialog")
                    continue;
                if (std::find(answered.begin(), answered.end(), window) != answered.end())
                    continue;
                Answer(window);
                answered.push_back(window);
            }
            Sleep(30);
        }
    }
    void Answer(HWND dialog) {
        HWND owner = GetWindow(dialog, GW_OWNER);
        const std::string title = TextOfWindow(dialog);
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(
                {title, MessageBoxText(dialog), owner, owner && IsWindowVisible(owner) != FALSE});
        }
        Sleep(100);  // the dialog is up and handles its messages
        if (title == "保存文件" || title == "导出历史")
            ChooseFile(dialog, saveAs_);
        else if (GetDlgItem(dialog, IDYES))
            PressButton(dialog, IDYES);
        else
            PressButton(dialog, IDOK);
    }

    std::filesystem::path saveAs_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenDialog> seen_;
    std::thread thread_;
};

class Win32WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(site_.Start()); }
    void TearDown() override { Close(); }

    // The window as the program starts it: shown, the settings loaded, the reminders answered.
    std::vector<SeenDialog> Open() {
        session_ = std::make_unique<win32::Win32Session>(
            ShellOptions{.hosts = {site_.Host(), site_.Host()},
                         .programFolder = program_.path(),
                         .historyFile = program_.path() / "历史.sqlite",
                         .watchPause = std::chrono::milliseconds(0)});
        DialogAnswerer answerer;
        session_->GetShell().OnWindowCreated();
        answerer.Stop();
        return answerer.Seen();
    }
    void Close() {
        if (!session_)
            return;
        PumpUntil([&] { return !session_->GetShell().Search().Running(); });
        session_.reset();
    }
    win32::MainWindow& Window() { return session_->Window(); }
    HWND Control(std::string_view name) { return Window().Control(name); }
    void Click(std::string_view name) {
        HWND button = Control(name);
        SendMessageW(Window().Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    // Types into an edit box as the user would: its text changes, then the focus leaves it.
    void Type(std::string_view name, const std::string& text) {
        HWND box = Control(name);
        win32::SetText(box, text);
        SendMessageW(Window().Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(box));
    }
    void ShowTab(int index) {
        HWND tabs = Control(kTabControl);
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR change{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)),
                     static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(Window().Handle(), WM_NOTIFY, change.idFrom,
                     reinterpret_cast<LPARAM>(&change));
    }
    // Clicks 搜索 and waits until the search has ended and the window shows all of it.
    void Search() {
        Click("按钮1");
        ASSERT_TRUE(PumpUntil([&] {
            return !session_->GetShell().Search().Running() && IsWindowEnabled(Control("按钮1"));
        }));
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));  // the last changes
    }
    int ItemCount(std::string_view list) {
        return static_cast<int>(SendMessageW(Control(list), LVM_GETITEMCOUNT, 0, 0));
    }
    std::string StatusText(int part) {
        HWND bar = Control(kControls.back().name);
        std::wstring text(512, L'\0');
        SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(text.data()));
        return win32::Utf8(text.c_str());
    }

    demo::DemoSite site_;
    TempDir program_;
    std::unique_ptr<win32::Win32Session> session_;
};

// Where a control of the tables lies in the window: within its group box or on the tabs.
ControlRect Absolute(std::span<const ControlLayout> table, const ControlLayout& control) {
    ControlRect rect{control.left, control.top, control.width, control.height};
    std::string_view parent = control.parent;
    if (std::find(kTabPages.begin(), kTabPages.end(), parent) != kTabPages.end())
        parent = kTabControl;
    for (const ControlLayout& container : kControls) {
        if (!parent.empty() && container.name == parent) {
            const ControlRect origin = Absolute(table, container);
            rect.left += origin.left;
            rect.top += origin.top;
        }
    }
    return rect;
}

TEST_F(Win32WindowTest, TheWindowHasItsFirstSizeAndEveryControlAtItsPlace) {
    Open();
    HWND window = Window().Handle();
    EXPECT_EQ(ClassOf(window), "JdrankMainWindow");
    EXPECT_EQ(TextOfWindow(window), kWindowTitle);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, kWindowWidth);
    EXPECT_EQ(frame.bottom - frame.top, kWindowHeight);
    const std::map<ControlKind, std::string> classes = {
        {ControlKind::GroupBox, "Button"},
        {ControlKind::TransparentLabel, "Static"},
        {ControlKind::Label, "Static"},
        {ControlKind::LineEdit, "Edit"},
        {ControlKind::MultiLineEdit, "Edit"},
        {ControlKind::Button, "Button"},
        {ControlKind::CheckBox, "Button"},
        {ControlKind::TabControl, "SysTabControl32"},
        {ControlKind::ListView, "SysListView32"},
        {ControlKind::HyperLink, "SysLink"},
        {ControlKind::ComboBox, "ComboBox"},
        {ControlKind::Chart, "JdrankRankChart"},
        {ControlKind::EditableComboBox, "ComboBox"}};
    const std::vector<std::span<const ControlLayout>> tables = {
        kControls,      kHistoryControls, kCompetitorControls, kScheduleControls,
        kAlertControls, kBrowserControls, kStoreControls,      kAlertLogControls};
    int checked = 0;
    for (const auto& table : tables) {
        for (const ControlLayout& control : table) {
            if (control.kind == ControlKind::StatusBar || control.kind == ControlKind::CommonDialog)
                continue;
            HWND handle = Control(control.name);
            ASSERT_NE(handle, nullptr) << control.name;
            EXPECT_EQ(ClassOf(handle), classes.at(control.kind)) << control.name;
            const RECT placed = ChildRect(handle);
            const ControlRect wanted = Absolute(table, control);
            const int height = control.kind == ControlKind::ComboBox ||
                                       control.kind == ControlKind::EditableComboBox
                                   ? placed.bottom - placed.top
                                   : wanted.height;
            EXPECT_EQ((ControlRect{placed.left, placed.top, placed.right - placed.left,
                                   placed.bottom - placed.top}),
                      (ControlRect{wanted.left, wanted.top, wanted.width, height}))
                << control.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    // The tabs, the status bar along the bottom, the edit boxes' presets and the lists' columns.
    HWND tabs = Control(kTabControl);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(kTabPages.size()));
    EXPECT_EQ(StatusText(0), "状态：");
    EXPECT_EQ(StatusText(1), "--");
    EXPECT_EQ(TextOfWindow(Control("编辑框1")), presets::kKeyword);
    EXPECT_EQ(TextOfWindow(Control("编辑框2")), presets::kShop);
    EXPECT_EQ(SendMessageW(Control("选择框1"), BM_GETCHECK, 0, 0), BST_CHECKED);
    HWND header = ListView_GetHeader(Control("超级列表框2"));
    EXPECT_EQ(Header_GetItemCount(header), static_cast<int>(kHitListColumns.size()));
    // The first page's lists show, the others' controls do not.
    EXPECT_TRUE(IsWindowVisible(Control("超级列表框1")));
    EXPECT_FALSE(IsWindowVisible(Control("超级列表框2")));
    EXPECT_FALSE(IsWindowVisible(Control("超级列表框3")));
    ShowTab(1);
    EXPECT_FALSE(IsWindowVisible(Control("超级列表框1")));
    EXPECT_TRUE(IsWindowVisible(Control("超级列表框2")));
}

TEST_F(Win32WindowTest, StartShowsTheTwoRemindersInTurnOverTheShownWindow) {
    const std::vector<SeenDialog> seen = Open();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, kDefaultMessageTitle);
    EXPECT_EQ(seen[0].text, kFirstReminder);
    EXPECT_EQ(seen[1].title, kDefaultMessageTitle);
    EXPECT_EQ(seen[1].text, kSecondReminder);
    for (const SeenDialog& box : seen) {
        EXPECT_EQ(box.owner, Window().Handle());
        EXPECT_TRUE(box.ownerVisible);
    }
    EXPECT_TRUE(IsWindowEnabled(Window().Handle()));
}

TEST_F(Win32WindowTest, TheWindowGrowsItsListsAndKeepsItsFirstSizeAsTheSmallest) {
    Open();
    HWND window = Window().Handle();
    const RECT before = ChildRect(Control("超级列表框1"));
    const RECT filterBefore = ChildRect(Control("分组框2"));
    SetWindowPos(window, nullptr, 0, 0, kWindowWidth + 100, kWindowHeight + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
    const RECT after = ChildRect(Control("超级列表框1"));
    EXPECT_EQ(after.right - after.left, before.right - before.left + 100);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 60);
    EXPECT_EQ(ChildRect(Control("分组框2")).left, filterBefore.left + 100);
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, kWindowWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, kWindowHeight);
}

TEST_F(Win32WindowTest, ADemoSearchFillsTheListsPaintsHitsRedAndIsRecordedInTheHistoryTab) {
    Open();
    // 添加 puts the window's pair on the watch list (the dialog starts with the window's boxes).
    ShowTab(2);
    {
        DialogAnswerer answerer;
        Click("按钮5");
        answerer.Stop();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, kAddPairTitle);
    }
    ASSERT_EQ(session_->History().WatchList().RowCount(), 1);
    ShowTab(0);
    Search();
    const ui::UiModel& ui = session_->GetShell().Ui();
    const int items = ItemCount("超级列表框1");
    const int hits = ItemCount("超级列表框2");
    EXPECT_EQ(items, ui.ItemList().RowCount());
    ASSERT_GT(hits, 0);
    EXPECT_EQ(hits, ui.HitList().RowCount());
    EXPECT_NE(StatusText(1), "--");
    const std::string log = TextOfWindow(Control("编辑框4"));
    const auto firstHit = ui.HitList().RowAt(0);
    ASSERT_TRUE(firstHit);
    EXPECT_NE(log.find(firstHit->shop), std::string::npos) << log;

    // A hit's cells in the item list are painted red on the screen.
    HWND list = Control("超级列表框1");
    const int hitItem = firstHit->index > 0 ? -1 : -1;
    (void)hitItem;
    int redRow = -1;
    for (int row = 0; row < items && redRow < 0; ++row) {
        const auto paint =
            session_->GetShell().Colours().PaintFor(ui.ItemList(), row, item_column::kShop);
        if (paint && paint->back == 0x0000FF)
            redRow = row;
    }
    ASSERT_GE(redRow, 0);
    ListView_EnsureVisible(list, redRow, FALSE);
    UpdateWindow(list);
    RECT cell{};
    ListView_GetSubItemRect(list, redRow, item_column::kShop, LVIR_BOUNDS, &cell);
    HDC dc = GetDC(list);
    const COLORREF pixel = GetPixel(dc, cell.right - 3, (cell.top + cell.bottom) / 2);
    ReleaseDC(list, dc);
    EXPECT_EQ(pixel, RGB(255, 0, 0));

    // The 历史 tab lists the recorded run on the pair's row.
    ShowTab(2);
    ASSERT_TRUE(PumpUntil([&] {
        return !session_->History().WatchList().Cell(0, history::watch_column::kLastRun).empty();
    }));
    EXPECT_EQ(session_->History().WatchList().Cell(0, history::watch_column::kKeyword),
              presets::kKeyword);
    EXPECT_FALSE(session_->History().WatchList().Cell(0, history::watch_column::kBestRank).empty());
}

// The alerts the shell keeps show in 历史's 提醒记录 list, in the chart's place, newest first, also
// after a restart; 竞品 takes the place, and a second click gives it back to the chart.
TEST_F(Win32WindowTest, TheAlertListShowsTheKeptAlertsAndTakesTurnsWithCompetitors) {
    using Delivery = history::SentAlert::Delivery;
    const history::SentAlert failed{.at = 1'700'000'000'000,
                                    .keyword = "苹果6s",
                                    .shop = "Qarvo数码专营店",
                                    .text = "需要登录",
                                    .delivery = Delivery::Failed};
    const history::SentAlert delivered{.at = 1'700'000'060'000,
                                       .keyword = "华为",
                                       .shop = "某某旗舰店",
                                       .text = "排名下降 3 名",
                                       .delivery = Delivery::Delivered};
    Open();
    ShowTab(2);
    session_->GetShell().SentAlerts().Add(failed);
    EXPECT_TRUE(IsWindowVisible(Control(kRankChart)));
    EXPECT_FALSE(IsWindowVisible(Control(kAlertLogList)));
    Click(kAlertLogButton);
    EXPECT_TRUE(IsWindowVisible(Control(kAlertLogList)));
    EXPECT_FALSE(IsWindowVisible(Control(kRankChart)));
    EXPECT_EQ(ItemCount(kAlertLogList), 1);
    // One recorded while the list shows comes at the next reading, on top.
    session_->GetShell().SentAlerts().Add(delivered);
    session_->History().Refresh();
    const auto expectRows = [&] {
        win32::ReportList& alerts = session_->History().AlertList();
        ASSERT_EQ(alerts.RowCount(), 2);
        EXPECT_EQ(ItemCount(kAlertLogList), 2);
        for (int row = 0; row < 2; ++row) {
            const auto cells = AlertCells(row == 0 ? delivered : failed);
            for (int column = 0; column < kAlertCellCount; ++column)
                EXPECT_EQ(alerts.Cell(row, column), cells[static_cast<std::size_t>(column)]);
        }
        EXPECT_EQ(alerts.Cell(0, 3), "已送达");
        EXPECT_EQ(alerts.Cell(1, 3), "未送达");
    };
    expectRows();

    Click(kCompetitorButton);
    EXPECT_FALSE(IsWindowVisible(Control(kAlertLogList)));
    EXPECT_TRUE(IsWindowVisible(Control(kCompetitorList)));
    EXPECT_FALSE(IsWindowVisible(Control(kRankChart)));
    Click(kCompetitorButton);
    EXPECT_FALSE(IsWindowVisible(Control(kCompetitorList)));
    EXPECT_TRUE(IsWindowVisible(Control(kRankChart)));

    Close();
    Open();
    ShowTab(2);
    Click(kAlertLogButton);
    EXPECT_TRUE(IsWindowVisible(Control(kAlertLogList)));
    expectRows();
}

TEST_F(Win32WindowTest, AHeaderClickSortsTheListByThatColumnAndAgainTheOtherWay) {
    Open();
    Search();
    auto& list = Window().List(ui::ListId::Items);
    ASSERT_GT(list.ShownCount(), 2);
    NMLISTVIEW click{};
    click.hdr = {list.Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(list.Handle())),
                 static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iSubItem = item_column::kIndex;
    const auto cellAt = [&](int shown) {
        return std::stoi(list.Cell(list.ModelRow(shown), item_column::kIndex));
    };
    SendMessageW(Window().Handle(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    EXPECT_LT(cellAt(0), cellAt(1));
    SendMessageW(Window().Handle(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    EXPECT_GT(cellAt(0), cellAt(1));
    EXPECT_EQ(cellAt(0), list.RowCount());
}

TEST_F(Win32WindowTest, SaveDataWritesTheShownHitsAsGb18030ToTheChosenFile) {
    Open();
    Search();
    const std::filesystem::path file = program_.path() / platform::PathFromUtf8("结果.txt");
    DialogAnswerer answerer(file);
    Click("按钮3");
    ASSERT_TRUE(answerer.WaitFor(2));
    answerer.Stop();
    const auto seen = answerer.Seen();
    EXPECT_EQ(seen[0].title, "保存文件");
    EXPECT_EQ(seen[1].text, std::string(kSaveSucceeded) + "：" + platform::Utf8FromPath(file));
    const std::string expected =
        platform::Utf8ToGb18030(ResultsText(session_->GetShell().Ui().HitList().ShownRows()));
    EXPECT_EQ(ReadFileBytes(file), expected);
    EXPECT_NE(expected.find(platform::Utf8ToGb18030("商品名称")), std::string::npos);
}

TEST_F(Win32WindowTest, TheSettingsComeBackAtTheNextStart) {
    Open();
    win32::SetText(Control("编辑框1"), "测试词");
    win32::SetText(Control("编辑框3"), "2");
    SendMessageW(Control("选择框1"), BM_CLICK, 0, 0);  // 找到符合项目停止搜索 off
    Search();                                          // a search saves the edit boxes
    SendMessageW(Control(kScheduleCheck), BM_CLICK, 0, 0);
    Type(kScheduleTime, "21:30");
    Type(kScheduleHours, "6");
    Type(kAlertDropEdit, "7");
    // The browser's region (a city of the list) and pace, and the history store.
    HWND region = Control(kRegionBox);
    const std::vector<std::string> cities = RegionChoiceTexts();
    ASSERT_EQ(SendMessageW(region, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(cities.size()));
    SendMessageW(region, CB_SETCURSEL, 2, 0);
    SendMessageW(Window().Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(region), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(region));
    EXPECT_EQ(session_->GetShell().Browser().Settings().region, RegionOfChoice(cities[2]));
    Type(kPaceEdit, "6");
    EXPECT_EQ(session_->GetShell().Browser().Settings().pace, "6");
    Type(kStoreEdit, "postgresql://jd:Secret42@127.0.0.1:1/jdrank");  // refused: a password
    EXPECT_EQ(TextOfWindow(Control(kStoreEdit)), "");
    const std::string other = platform::Utf8FromPath(program_.path() / "其他.sqlite");
    Type(kStoreEdit, other);
    EXPECT_EQ(session_->GetShell().History().File(), platform::PathFromUtf8(other));
    const std::string log = session_->GetShell().Ui().EditText(ui::EditField::Log);
    EXPECT_NE(log.find("不能写密码"), std::string::npos) << log;
    EXPECT_EQ(log.find("Secret42"), std::string::npos) << log;
    Close();

    Open();
    EXPECT_EQ(TextOfWindow(Control(kRegionBox)), RegionOfChoice(cities[2]));
    EXPECT_EQ(TextOfWindow(Control(kPaceEdit)), "6");
    EXPECT_EQ(TextOfWindow(Control(kStoreEdit)), other);
    EXPECT_EQ(TextOfWindow(Control("编辑框1")), "测试词");
    EXPECT_EQ(TextOfWindow(Control("编辑框3")), "2");
    EXPECT_EQ(SendMessageW(Control(kScheduleCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOfWindow(Control(kScheduleTime)), "21:30");
    EXPECT_EQ(TextOfWindow(Control(kScheduleHours)), "6");
    EXPECT_EQ(TextOfWindow(Control(kAlertDropEdit)), "7");
    EXPECT_FALSE(StatusText(2).empty());  // the next scheduled run
    // A time that breaks its rule keeps the last good one.
    Type(kScheduleTime, "25:00");
    EXPECT_EQ(TextOfWindow(Control(kScheduleTime)), "21:30");
}

TEST_F(Win32WindowTest, ClosingWithAScheduleKeepsTheProgramInTheTrayAndEscClosesOtherwise) {
    Open();
    SendMessageW(Control(kScheduleCheck), BM_CLICK, 0, 0);
    ASSERT_TRUE(session_->History().ScheduleEnabled());
    SendMessageW(Window().Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Window().Destroyed());
    EXPECT_FALSE(IsWindowVisible(Window().Handle()));
    EXPECT_TRUE(session_->Tray().Shown());

    // Shown again without the schedule, Esc in a box ends the window and its message loop.
    ShowWindow(Window().Handle(), SW_SHOW);
    SendMessageW(Control(kScheduleCheck), BM_CLICK, 0, 0);
    PostMessageW(Control("编辑框1"), WM_KEYDOWN, VK_ESCAPE, 0);
    Window().RunMessageLoop();
    EXPECT_TRUE(Window().Destroyed());
}

}  // namespace
}  // namespace jdrank::test
