#include "platform/ini/replace_file.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace jdrank::platform {

namespace {

namespace fs = std::filesystem;

enum class Written {
    Done,        // the temporary file holds the bytes
    NameTaken,   // another file has the temporary name: try another one
    NotCreated,  // the temporary file could not be created
    Failed,      // the temporary file exists but is incomplete
};

// A name in the target's folder that no file has yet: ".<name>.<random>-<n>.tmp".
fs::path TemporaryName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    fs::path name = ".";  // built as a path: a narrow string would lose non-ASCII on Windows
    name += file.filename();
    name += "." + std::to_string(random()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    return file.parent_path() / name;
}

// The file a path names once every symbolic link on its last component is followed (a link to a
// link too); the path itself when it is no link. A dangling link names the file it would create.
// nullopt for a loop of links.
std::optional<fs::path> FinalTarget(fs::path file) {
    std::error_code error;
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(file, error)))
            return file;
        const auto target = fs::read_symlink(file, error);
        if (error)
            return std::nullopt;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return std::nullopt;
}

#ifdef _WIN32

Written WriteNewFile(const fs::path& path, std::string_view bytes, const fs::path&) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> out(_wfopen(path.c_str(), L"wbx"));
    if (!out)
        return errno == EEXIST ? Written::NameTaken : Written::NotCreated;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        return Written::Failed;
    const bool ok = std::fflush(out.get()) == 0 && _commit(_fileno(out.get())) == 0 &&
                    std::fclose(out.release()) == 0;
    return ok ? Written::Done : Written::Failed;
}

// Puts the written file in the target's place. ReplaceFileW keeps the old file's attributes
// and security; when it fails the old file stays as it was. A target that does not exist yet
// is moved to instead.
bool MoveOver(const fs::path& temporary, const fs::path& target) {
    // A folder is never replaced (Wine's ReplaceFileW would do it).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr))
        return true;
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

void SyncFolder(const fs::path&) {}

#else

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates `path` exclusively with the permission bits of `modeOf` (when it exists; the usual
// 0666 less the umask otherwise), writes all of `bytes` and flushes them to the disk.
Written WriteNewFile(const fs::path& path, std::string_view bytes, const fs::path& modeOf) {
    Descriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return errno == EEXIST ? Written::NameTaken : Written::NotCreated;
    struct stat old {};
    if (::stat(modeOf.c_str(), &old) == 0 && ::fchmod(out.get(), old.st_mode & 07777) != 0)
        return Written::Failed;
    const bool ok = WriteAll(out.get(), bytes) && ::fsync(out.get()) == 0 && out.Close();
    return ok ? Written::Done : Written::Failed;
}

bool MoveOver(const fs::path& temporary, const fs::path& target) {
    std::error_code error;
    fs::rename(temporary, target, error);
    return !error;
}

// Makes the rename itself durable.
void SyncFolder(const fs::path& folder) {
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

#endif

}  // namespace

bool ReplaceFileContents(const fs::path& file, std::string_view bytes) {
    const auto target = FinalTarget(file);
    if (!target)
        return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto temporary = TemporaryName(*target);
        const auto written = WriteNewFile(temporary, bytes, *target);
        if (written == Written::NameTaken)
            continue;
        if (written == Written::NotCreated)
            return false;
        std::error_code error;
        if (written == Written::Done) {
            if (MoveOver(temporary, *target)) {
                SyncFolder(target->parent_path());
                return true;
            }
        }
        fs::remove(temporary, error);
        return false;
    }
    return false;
}

}  // namespace jdrank::platform
