/*
 * Connects the settings page of the main window to the alert, browser and history-store settings
 * objects, and to the browser session check and login. The constructor creates the three control
 * groups and fills them from each object's Restore. It also registers command handlers that call
 * ApplyAlerts, ApplyBrowser or ApplyStore when a box loses focus or a choice changes. Browser
 * tasks report through PostFinished, which defers Finished through window_.Post. Finished and
 * ShowState keep state_ and the session label in step.
 */
#include "win32/settings_panel.h"

#include <utility>

#include "shell/alert_settings_layout.h"
#include "shell/browser_settings_layout.h"
#include "shell/history_recorder.h"
#include "shell/settings_file.h"
#include "shell/store_settings_layout.h"
#include "win32/main_window.h"
#include "win32/tray_icon.h"
#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

constexpr auto kLoginWait = std::chrono::minutes(5);

// The region box's text; when its list's choice just changed, the chosen entry (the box's edit
// part takes it only after the notification).
std::string RegionText(HWND box, int code) {
    // During CBN_SELCHANGE the edit part still holds the old text, so the chosen list entry is
    // read instead. Any other code reads the box's text.
    if (code == CBN_SELCHANGE) {
        const auto index = SendMessageW(box, CB_GETCURSEL, 0, 0);
        const auto length = SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (index != CB_ERR && length != CB_ERR) {
            // Room for the terminator that CB_GETLBTEXT writes; it is trimmed off afterwards.
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<std::size_t>(length));
            return Utf8(text);
        }
    }
    return TextOf(box);
}

}  // namespace

// alerts_ and browser_ both save to the settings file under the program folder.
SettingsPanel::SettingsPanel(MainWindow& window, Shell& shell, TrayIcon& tray)
    : window_(window),
      shell_(shell),
      tray_(tray),
      alerts_(shell.Recorder(), shell.Ui(), SettingsPath(shell.Options().programFolder)),
      browser_(shell.Browser(), SettingsPath(shell.Options().programFolder)),
      store_(shell) {
    WindowControls& controls = window_.Controls();
    controls.Create(window_.Handle(), kAlertControls, {});
    controls.Create(window_.Handle(), kBrowserControls, {});
    controls.Create(window_.Handle(), kStoreControls, {});

    // The alerts: the address may hold a token, so it is shown as dots.
    HWND webhook = window_.Control(kWebhookEdit);
    SendMessageW(webhook, EM_SETPASSWORDCHAR, L'●', 0);
    SendMessageW(webhook, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(Wide("https://…（可不填）").c_str()));
    // The signing secret too is only ever shown as dots.
    SendMessageW(window_.Control(kAlertSecretEdit), EM_SETPASSWORDCHAR, L'●', 0);
    const AlertView alerts = alerts_.Restore();
    for (const auto& [edit, text] :
         {std::pair{kAlertDropEdit, &alerts.drop}, std::pair{kAlertRiseEdit, &alerts.rise},
          std::pair{kAlertTopEdit, &alerts.top}, std::pair{kAlertSecretEdit, &alerts.secret}})
        SetText(window_.Control(edit), *text);
    SendMessageW(window_.Control(kAlertFormatBox), CB_SETCURSEL, static_cast<WPARAM>(alerts.format),
                 0);
    // When alerts_ reports alerts as not enabled, all six controls stay disabled and ApplyAlerts
    // returns at once.
    for (const std::string_view field : {kWebhookEdit, kAlertDropEdit, kAlertRiseEdit,
                                         kAlertTopEdit, kAlertFormatBox, kAlertSecretEdit})
        EnableWindow(window_.Control(field), alerts_.Enabled());
    for (const std::string_view edit :
         {kWebhookEdit, kAlertDropEdit, kAlertRiseEdit, kAlertTopEdit, kAlertSecretEdit}) {
        // Typed values are applied when a box loses focus, not on every keystroke.
        window_.OnCommand(edit, [this](int code) {
            if (code == EN_KILLFOCUS)
                ApplyAlerts();
        });
    }
    window_.OnCommand(kAlertFormatBox, [this](int code) {
        if (code == CBN_SELCHANGE)
            ApplyAlerts();
    });
    if (auto* recorder = shell_.Recorder()) {
        // The alert text is captured by value, and the tray notice is made from a task posted to
        // the window rather than inside the recorder's call.
        recorder->SetOnAlert([this](const std::string& text) {
            window_.Post([this, text] { tray_.Notify("jdrank 提醒", text); });
        });
    }

    // The browser.
    const BrowserView view = browser_.Restore();
    SendMessageW(window_.Control(kSourceBox), CB_SETCURSEL, static_cast<WPARAM>(view.sourceIndex),
                 0);
    SetText(window_.Control(kBrowserPathEdit), view.browserPath);
    SendMessageW(window_.Control(kBrowserPathEdit), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(Wide("留空：在常用位置查找 Chrome 或 Edge").c_str()));
    SendMessageW(window_.Control(kHeadlessCheck), BM_SETCHECK,
                 view.headless ? BST_CHECKED : BST_UNCHECKED, 0);
    window_.OnCommand(kSourceBox, [this](int code) {
        if (code == CBN_SELCHANGE)
            ApplyBrowser();
    });
    window_.OnCommand(kHeadlessCheck, [this](int code) {
        if (code == BN_CLICKED)
            ApplyBrowser();
    });
    window_.OnCommand(kBrowserPathEdit, [this](int code) {
        if (code == EN_KILLFOCUS)
            ApplyBrowser();
    });
    // The delivery region (a large city or typed), the pace between pages, the cool-down's end.
    HWND region = window_.Control(kRegionBox);
    for (const std::string& choice : RegionChoiceTexts())
        SendMessageW(region, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(choice).c_str()));
    // With no saved region the first choice is selected. Otherwise the saved text goes into the
    // edit part, whether or not it matches a choice.
    if (view.region.empty())
        SendMessageW(region, CB_SETCURSEL, 0, 0);
    else
        SetText(region, view.region);
    SetText(window_.Control(kPaceEdit), view.pace);
    SendMessageW(window_.Control(kPaceEdit), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(Wide("默认").c_str()));
    window_.OnCommand(kRegionBox, [this, region](int code) {
        if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)
            ApplyBrowser(RegionText(region, code));
    });
    window_.OnCommand(kPaceEdit, [this](int code) {
        if (code == EN_KILLFOCUS)
            ApplyBrowser();
    });
    window_.OnCommand(kEndCoolDownButton, [this](int code) {
        if (code != BN_CLICKED)
            return;
        // Only the label changes here; state_ is left as it is.
        shell_.Browser().EndCoolDown();
        SetText(window_.Control(kSessionLabel), "浏览器配置的冷却已结束");
    });

    // The history store.
    SetText(window_.Control(kStoreEdit), store_.Restore());
    SendMessageW(window_.Control(kStoreEdit), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(Wide(kStorePlaceholder).c_str()));
    window_.OnCommand(kStoreEdit, [this](int code) {
        if (code == EN_KILLFOCUS)
            ApplyStore();
    });

    window_.OnCommand(kLoginButton, [this](int code) {
        if (code == BN_CLICKED)
            LoginClicked();
    });
    // shown_ tracks whether the settings page is visible, and showing the page starts a session
    // check.
    window_.OnPageShown([this](std::string_view page) {
        shown_ = page == kSettingsTab;
        if (shown_)
            CheckSession();
    });
}

SettingsPanel::~SettingsPanel() {
    // The recorder's alert callback captures this, so it is cleared first.
    if (auto* recorder = shell_.Recorder())
        recorder->SetOnAlert({});
    // No task may report to this panel once it is gone.
    shell_.Browser().Cancel();
    shell_.Browser().Join();
}

void SettingsPanel::ApplyAlerts() {
    if (!alerts_.Enabled())
        return;
    // The format box's selection index is passed as the format number, the same number the
    // constructor used to select it.
    const auto format = SendMessageW(window_.Control(kAlertFormatBox), CB_GETCURSEL, 0, 0);
    const AlertView view = alerts_.Apply({.webhook = TextOf(window_.Control(kWebhookEdit)),
                                          .drop = TextOf(window_.Control(kAlertDropEdit)),
                                          .format = static_cast<int>(format),
                                          .secret = TextOf(window_.Control(kAlertSecretEdit)),
                                          .rise = TextOf(window_.Control(kAlertRiseEdit)),
                                          .top = TextOf(window_.Control(kAlertTopEdit))});
    // Apply may return changed threshold texts, and only the boxes whose text differs are
    // rewritten. The webhook and secret boxes are never rewritten here.
    for (const auto& [edit, text] :
         {std::pair{kAlertDropEdit, &view.drop}, std::pair{kAlertRiseEdit, &view.rise},
          std::pair{kAlertTopEdit, &view.top}}) {
        if (TextOf(window_.Control(edit)) != *text)
            SetText(window_.Control(edit), *text);
    }
}

void SettingsPanel::ApplyStore() {
    const StoreApplied applied = store_.Apply(TextOf(window_.Control(kStoreEdit)));
    // A refused text (a password in it) leaves the box, never the settings or the log.
    if (TextOf(window_.Control(kStoreEdit)) != applied.shown)
        SetText(window_.Control(kStoreEdit), applied.shown);
    if (!applied.said.empty())
        shell_.Ui().AppendEditText(ui::EditField::Log, applied.said + "\r\n");
    // The listener runs only when the store actually changed and a listener is set.
    if (applied.storeChanged && storeChanged_)
        storeChanged_();
}

void SettingsPanel::ApplyBrowser(std::optional<std::string> region) {
    const auto index = SendMessageW(window_.Control(kSourceBox), CB_GETCURSEL, 0, 0);
    const BrowserApplied applied =
        browser_.Apply({.sourceIndex = static_cast<int>(index),
                        .browserPath = TextOf(window_.Control(kBrowserPathEdit)),
                        .headless = SendMessageW(window_.Control(kHeadlessCheck), BM_GETCHECK, 0,
                                                 0) == BST_CHECKED,
                        .region = region ? *region : TextOf(window_.Control(kRegionBox)),
                        .pace = TextOf(window_.Control(kPaceEdit))});
    // When the program changed and no browser task runs, the state is reset to Unknown and, if the
    // page is visible, checked again at once.
    if (applied == BrowserApplied::ProgramChanged && !shell_.Browser().Busy()) {
        ShowState(SessionState::Unknown);  // another browser may read the profile otherwise
        if (shown_)
            CheckSession();
    }
}

WindowBrowser::TaskDone SettingsPanel::PostFinished() {
    return [this](const BrowserTaskEnd& end) { window_.Post([this, end] { Finished(end); }); };
}

void SettingsPanel::CheckSession() {
    // Checks only from the Unknown state while the browser, the search and the watch list are all
    // idle. Checking is shown only if the check actually started.
    if (state_ != SessionState::Unknown || shell_.Browser().Busy() || shell_.Search().Running() ||
        shell_.WatchListRunning())
        return;
    if (shell_.Browser().StartCheck(PostFinished()))
        ShowState(SessionState::Checking);
}

void SettingsPanel::LoginClicked() {
    // A second click while a login waits cancels it; the button and state are reset later in
    // Finished.
    if (loginRunning_) {
        shell_.Browser().Cancel();
        return;
    }
    if (shell_.Browser().Busy())
        return;  // a session check ends in a moment
    if (shell_.Search().Running() || shell_.WatchListRunning()) {
        shell_.ShowMessage(kSearchBusy, message_style::kOk, kWindowTitle);
        return;
    }
    // If the login does not start, nothing changes and the button keeps its caption.
    if (!shell_.Browser().StartLogin(PostFinished(), kLoginWait))
        return;
    loginRunning_ = true;
    SetText(window_.Control(kLoginButton), kCancelLoginCaption);
    ShowState(SessionState::Waiting);
}

void SettingsPanel::Finished(const BrowserTaskEnd& end) {
    shell_.Browser().Join();
    if (end.login) {
        // Only a login end puts the button back to its login caption.
        loginRunning_ = false;
        SetText(window_.Control(kLoginButton), kLoginCaption);
    }
    // A NoBrowser end writes nothing to the log, while every other error is logged before the
    // state is shown.
    if (!end.error.empty() && end.state != SessionState::NoBrowser)
        shell_.Ui().AppendEditText(ui::EditField::Log, "浏览器无法使用：" + end.error + "\r\n");
    ShowState(end.state);
}

void SettingsPanel::ShowState(SessionState state) {
    // state_ and the label always change together, so CheckSession's test and the shown text
    // agree.
    state_ = state;
    SetText(window_.Control(kSessionLabel), SessionText(state));
}

}  // namespace jdrank::win32
