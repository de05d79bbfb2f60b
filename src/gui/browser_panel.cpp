/*
 * Builds the browser controls of the settings page from kBrowserControls, restores them through
 * BrowserControl, and applies every change back through it. Session checks and the login run as
 * shell browser tasks. The completion callback each task gets posts the task's end as a queued
 * call to Finished, which joins the task and shows the new session state. state_ controls checks:
 * one starts only while the state is Unknown and no browser task, search or watch list runs. Event
 * filters start a check when the page shows and cancel the task when the window closes.
 */
#include "gui/browser_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/browser_settings_layout.h"
#include "shell/settings_file.h"
#include "shell/shell.h"

namespace jdrank::gui {

namespace {

// How long StartLogin is told to wait for the user to log in.
constexpr auto kLoginWait = std::chrono::minutes(5);

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

BrowserPanel::BrowserPanel(QWidget* settingsPage, QWidget* window, Shell& shell)
    : QObject(settingsPage),
      shell_(shell),
      control_(shell.Browser(), SettingsPath(shell.Options().programFolder)),
      page_(settingsPage) {
    // Load runs after Build because it writes into the controls that Build creates.
    Build(settingsPage);
    Load();
    settingsPage->installEventFilter(this);
    window->installEventFilter(this);
}

BrowserPanel::~BrowserPanel() {
    // No task may report to this panel once it is gone.
    shell_.Browser().Cancel();
    shell_.Browser().Join();
}

void BrowserPanel::Build(QWidget* page) {
    for (const auto& entry : kBrowserControls) {
        QWidget* control = nullptr;
        // Three controls are picked by name; every other entry is built by its kind, so the table
        // needs one entry of each kind for the source, check box, path, login button and session
        // line, and any other kind becomes a plain label.
        if (entry.name == kRegionBox) {
            control = region_ = new QComboBox(page);
            region_->setEditable(true);
            for (const std::string& choice : RegionChoiceTexts())
                region_->addItem(QString::fromStdString(choice));
        } else if (entry.name == kPaceEdit) {
            control = pace_ = new QLineEdit(page);
            pace_->setPlaceholderText(QStringLiteral("默认"));
        } else if (entry.name == kEndCoolDownButton) {
            control = endCoolDown_ = new QPushButton(Text(entry.text), page);
            endCoolDown_->setAutoDefault(false);
        }
        if (control) {
            control->setObjectName(Text(entry.name));
            control->setGeometry(entry.left, entry.top, entry.width, entry.height);
            // Controls picked by name skip the kind switch.
            continue;
        }
        switch (entry.kind) {
            case ControlKind::ComboBox:
                control = source_ = new QComboBox(page);
                source_->addItems(Text(entry.text).split(QLatin1Char('|')));
                break;
            case ControlKind::CheckBox:
                control = headless_ = new QCheckBox(Text(entry.text), page);
                break;
            case ControlKind::LineEdit:
                control = path_ = new QLineEdit(page);
                path_->setPlaceholderText(QStringLiteral(
                    "留空：在 PATH 中查找 chromium、google-chrome 或 microsoft-edge"));
                break;
            case ControlKind::Button:
                control = login_ = new QPushButton(Text(entry.text), page);
                login_->setAutoDefault(false);
                break;
            case ControlKind::Label:
                control = session_ = new QLabel(Text(entry.text), page);
                session_->setTextFormat(Qt::PlainText);
                break;
            default:
                control = new QLabel(Text(entry.text), page);
        }
        control->setObjectName(Text(entry.name));
        control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    }
    // These connections expect each of these controls to have been made in the loop above.
    connect(source_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
    connect(headless_, &QCheckBox::toggled, this, [this] { Apply(); });
    connect(path_, &QLineEdit::editingFinished, this, [this] { Apply(); });
    connect(login_, &QPushButton::clicked, this, [this] { LoginClicked(); });
    connect(region_, &QComboBox::currentTextChanged, this, [this] { Apply(); });
    connect(pace_, &QLineEdit::editingFinished, this, [this] { Apply(); });
    connect(endCoolDown_, &QPushButton::clicked, this, [this] {
        // Only the shell's cooldown ends here; the session state is left as it was.
        shell_.Browser().EndCoolDown();
        session_->setText(QStringLiteral("浏览器配置的冷却已结束"));
    });
}

void BrowserPanel::Load() {
    const BrowserView view = control_.Restore();
    // The blockers keep the restore from calling Apply through currentIndexChanged, toggled or
    // currentTextChanged. The two line edits need none, because setText does not emit
    // editingFinished.
    const QSignalBlocker sourceBlock(source_), headlessBlock(headless_), regionBlock(region_);
    source_->setCurrentIndex(view.sourceIndex);
    path_->setText(QString::fromStdString(view.browserPath));
    headless_->setChecked(view.headless);
    region_->setCurrentText(QString::fromStdString(view.region));
    // With no stored region, the first choice is selected.
    if (view.region.empty())
        region_->setCurrentIndex(0);
    pace_->setText(QString::fromStdString(view.pace));
}

void BrowserPanel::Apply() {
    const BrowserApplied applied = control_.Apply({.sourceIndex = source_->currentIndex(),
                                                   .browserPath = path_->text().toStdString(),
                                                   .headless = headless_->isChecked(),
                                                   .region = region_->currentText().toStdString(),
                                                   .pace = pace_->text().toStdString()});
    // A changed program makes the known session state stale, so it goes back to Unknown. A check
    // runs now only if the page is visible; otherwise the next Show event starts it.
    if (applied == BrowserApplied::ProgramChanged && !shell_.Browser().Busy()) {
        ShowState(SessionState::Unknown);  // another browser may read the profile otherwise
        if (page_->isVisible())
            CheckSession();
    }
}

WindowBrowser::TaskDone BrowserPanel::PostFinished() {
    // The returned callback copies the task's end into a queued call, so Finished runs on this
    // object's thread.
    return [this](const BrowserTaskEnd& end) {
        QMetaObject::invokeMethod(
            this, [this, end] { Finished(end); }, Qt::QueuedConnection);
    };
}

void BrowserPanel::CheckSession() {
    // The check waits until nothing else uses the browser or the search, and it never repeats once
    // the state is known.
    if (state_ != SessionState::Unknown || shell_.Browser().Busy() || shell_.Search().Running() ||
        shell_.WatchListRunning())
        return;
    // Checking is shown only when the task really started.
    if (shell_.Browser().StartCheck(PostFinished()))
        ShowState(SessionState::Checking);
}

void BrowserPanel::LoginClicked() {
    // A second click while the login waits cancels it; Finished then puts the caption back.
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
    if (!shell_.Browser().StartLogin(PostFinished(), kLoginWait))
        return;
    loginRunning_ = true;
    login_->setText(Text(kCancelLoginCaption));
    ShowState(SessionState::Waiting);
}

void BrowserPanel::Finished(const BrowserTaskEnd& end) {
    // The ended task is joined first, before any state changes.
    shell_.Browser().Join();
    // Only a login's end resets the button; a check's end leaves the caption alone.
    if (end.login) {
        loginRunning_ = false;
        login_->setText(Text(kLoginCaption));
    }
    // An error is not logged when the state is NoBrowser; the session line already shows that
    // state.
    if (!end.error.empty() && end.state != SessionState::NoBrowser)
        shell_.Ui().AppendEditText(ui::EditField::Log, "浏览器无法使用：" + end.error + "\r\n");
    ShowState(end.state);
}

void BrowserPanel::ShowState(SessionState state) {
    state_ = state;
    session_->setText(QString::fromStdString(SessionText(state)));
}

bool BrowserPanel::eventFilter(QObject* watched, QEvent* event) {
    // Every Show of the page asks for a check, and CheckSession returns when the state is already
    // known. A Close event from the other watched object, the window, cancels the task.
    if (watched == page_ && event->type() == QEvent::Show)
        CheckSession();
    else if (watched != page_ && event->type() == QEvent::Close)
        shell_.Browser().Cancel();  // closing the window ends the wait for the login
    // No event is consumed; each one goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

}  // namespace jdrank::gui
