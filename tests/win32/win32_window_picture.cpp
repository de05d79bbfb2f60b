// win32_window_picture FILE.png: the Win32 window after a demo search, as a PNG picture (for the
// README). Runs the window in this process over the demo site, answers the two reminders, searches
// and copies the window's pixels from the screen.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "demosite/demo_site.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "win32/win32_session.h"
#include "window_driver.h"

namespace {

using namespace jdrank;

std::uint32_t Crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Big32(std::string& into, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        into.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    Big32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    Big32(png, Crc(typed));
}

// An RGB picture as PNG, its pixel rows in stored (uncompressed) deflate blocks.
std::string Png(int width, int height, const std::vector<std::uint8_t>& bgra) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            raw.push_back(static_cast<char>(pixel[2]));
            raw.push_back(static_cast<char>(pixel[1]));
            raw.push_back(static_cast<char>(pixel[0]));
        }
    }
    std::string zlib = "\x78\x01";
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + size >= raw.size() ? 1 : 0);
        zlib.push_back(static_cast<char>(size & 0xFF));
        zlib.push_back(static_cast<char>(size >> 8));
        zlib.push_back(static_cast<char>(~size & 0xFF));
        zlib.push_back(static_cast<char>((~size >> 8) & 0xFF));
        zlib.append(raw, at, size);
        if (size == 0)
            break;
    }
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Big32(zlib, (b << 16) | a);
    std::string header;
    Big32(header, static_cast<std::uint32_t>(width));
    Big32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});
    return png;
}

// The window's pixels as they are on the screen.
std::vector<std::uint8_t> Capture(HWND window, int& width, int& height) {
    RECT frame{};
    GetWindowRect(window, &frame);
    width = frame.right - frame.left;
    height = frame.bottom - frame.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = platform::ProgramArguments(argc, argv);
    if (arguments.size() != 1) {
        std::fprintf(stderr, "用法：win32_window_picture 文件.png\n");
        return 2;
    }
    demo::DemoSite site;
    if (!site.Start())
        return 1;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jdrank-picture";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        win32::Win32Session session({.hosts = {site.Host(), site.Host()},
                                     .programFolder = folder,
                                     .historyFile = folder / "history.sqlite"});
        std::thread answer([] {
            for (int answered = 0; answered < 2;) {
                for (HWND box : test::TopWindowsOf(0)) {
                    if (test::ClassOf(box) == "#32770") {
                        Sleep(100);
                        test::PressButton(box, IDOK);
                        ++answered;
                        Sleep(300);
                    }
                }
                Sleep(50);
            }
        });
        session.GetShell().OnWindowCreated();
        answer.join();
        HWND window = session.Window().Handle();
        SetWindowPos(window, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
        HWND search = session.Window().Control("按钮1");
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(search), BN_CLICKED),
                     reinterpret_cast<LPARAM>(search));
        test::PumpUntil(
            [&] { return !session.GetShell().Search().Running() && IsWindowEnabled(search); });
        test::PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        test::PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        int width = 0, height = 0;
        const auto pixels = Capture(window, width, height);
        std::ofstream(platform::PathFromUtf8(arguments[0]), std::ios::binary)
            << Png(width, height, pixels);
        while (session.GetShell().Search().Running())
            Sleep(50);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
