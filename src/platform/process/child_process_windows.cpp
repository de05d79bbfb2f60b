#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/process/child_process.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
        DeleteProcThreadAttributeList(list);
        delete[] reinterpret_cast<char*>(list);
    }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

std::string LastErrorText(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// One argument as the C runtime and CommandLineToArgvW read it back: quoted when it holds a
// blank or a quote, with the backslashes before a quote (and before the closing one) doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty())
        line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// The handle's value as the child sees it: an inherited handle keeps its value.
std::string HandleValue(HANDLE handle) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

// A pipe whose `childEnd` (the read end when `childReads`) is inheritable and whose other end
// is not.
bool MakePipe(bool childReads, Handle& childEnd, Handle& ownEnd) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0))
        return false;
    childEnd.reset(childReads ? read : write);
    ownEnd.reset(childReads ? write : read);
    return SetHandleInformation(childEnd.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
}

// The null device, inheritable: the child's standard input, output and error.
Handle OpenNullDevice() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr));
}

// An attribute list that lets the child inherit exactly `handles` (which must stay valid
// until the process is created), and nothing else this program holds.
AttributeList InheritOnly(HANDLE* handles, std::size_t count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    AttributeList list(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(new char[size]));
    if (!InitializeProcThreadAttributeList(list.get(), 1, 0, &size)) {
        delete[] reinterpret_cast<char*>(list.release());
        return nullptr;
    }
    if (!UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   count * sizeof(HANDLE), nullptr, nullptr)) {
        return nullptr;
    }
    return list;
}

// A job that ends every process in it when its last handle closes.
Handle KillOnCloseJob() {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                         sizeof limits)) {
        return nullptr;
    }
    return job;
}

}  // namespace

struct ChildProcess::Handles {
    HANDLE process = nullptr;
    HANDLE job = nullptr;        // holds the child and every process it starts
    HANDLE toChild = nullptr;    // our end of the pipe the child reads
    HANDLE fromChild = nullptr;  // our end of the pipe the child writes
    DWORD id = 0;

    ~Handles() {
        for (HANDLE handle : {toChild, fromChild, process, job})
            HandleCloser()(handle);
    }
};

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& args,
                                                  std::string& error,
                                                  const std::vector<Variable>& /*environment*/) {
    Handle childRead;
    Handle childWrite;
    Handle toChild;
    Handle fromChild;
    if (!MakePipe(true, childRead, toChild) || !MakePipe(false, childWrite, fromChild)) {
        error = LastErrorText("CreatePipe");
        return nullptr;
    }
    Handle null = OpenNullDevice();
    Handle job = KillOnCloseJob();
    if (!null || !job) {
        error = LastErrorText(null ? "CreateJobObject" : "opening NUL");
        return nullptr;
    }
    HANDLE inherited[] = {childRead.get(), childWrite.get(), null.get()};
    const AttributeList attributes = InheritOnly(inherited, std::size(inherited));
    if (!attributes) {
        error = LastErrorText("UpdateProcThreadAttribute");
        return nullptr;
    }

    const std::wstring application = WideFromUtf8(program);
    std::wstring commandLine;
    AppendQuoted(commandLine, application);
    for (const std::string& arg : args)
        AppendQuoted(commandLine, WideFromUtf8(arg));
    AppendQuoted(commandLine,
                 WideFromUtf8("--remote-debugging-io-pipes=" + HandleValue(childRead.get()) + "," +
                              HandleValue(childWrite.get())));

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError =
        null.get();
    startup.lpAttributeList = attributes.get();
    PROCESS_INFORMATION started{};
    // Started suspended so that it is in the job before it can start anything; in a process
    // group of its own and without a console, so a Ctrl-C at ours reaches only us.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW |
                            EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                        nullptr, nullptr, &startup.StartupInfo, &started)) {
        error = LastErrorText("CreateProcess");
        return nullptr;
    }
    Handle process(started.hProcess);
    const Handle thread(started.hThread);
    if (!AssignProcessToJobObject(job.get(), started.hProcess)) {
        error = LastErrorText("AssignProcessToJobObject");
        TerminateProcess(started.hProcess, 1);
        return nullptr;
    }
    ResumeThread(started.hThread);
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->handles_ = std::make_unique<Handles>();
    child->handles_->process = process.release();
    child->handles_->job = job.release();
    child->handles_->toChild = toChild.release();
    child->handles_->fromChild = fromChild.release();
    child->handles_->id = started.dwProcessId;
    return child;  // the child's pipe ends close here: only the child holds them now
}

ChildProcess::~ChildProcess() {
    if (handles_)
        Kill();
}

bool ChildProcess::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(handles_->toChild, bytes.data(), size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

long ChildProcess::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
    if (ReadFile(handles_->fromChild, buffer, wanted, &got, nullptr))
        return static_cast<long>(got);
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // every writer has closed its end
}

bool ChildProcess::Exited() {
    return WaitForSingleObject(handles_->process, 0) == WAIT_OBJECT_0;
}

bool ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    const auto ms = static_cast<DWORD>(std::clamp<long long>(timeout.count(), 0, INFINITE - 1));
    return WaitForSingleObject(handles_->process, ms) == WAIT_OBJECT_0;
}

void ChildProcess::Kill() {
    // The whole job: the child and the processes it started, even once the child has gone.
    TerminateJobObject(handles_->job, 1);
    WaitForSingleObject(handles_->process, INFINITE);
}

long ChildProcess::Id() const {
    return static_cast<long>(handles_->id);
}

bool RunsAsRoot() {
    return false;  // the browser's sandbox works for an administrator too
}

}  // namespace jdrank::platform
