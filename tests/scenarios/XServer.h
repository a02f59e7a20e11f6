#pragma once
// A real X server for a scenario: Xvfb on a display of its own (the first free
// one, which it names itself), driven the way a person would drive it: keys and
// clicks sent through the server (xdotool, with the XTEST extension), and the
// whole screen captured (xwd) for the test to probe. The server writes a line
// for every client that connects, so a test can tell who opened the display.
// Whatever it started ends with the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/detail/WindowPresenter.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace scenario {

// A capture of the screen: RGB pixels, top row first.
struct ScreenImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::vector<int> At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

class XServer {
public:
    // Starts the server with a screen of width x height, 24 bits.
    XServer(int width, int height) : m_width(width), m_height(height) {
        CGameProcess::Options options;
        options.executable = "/usr/bin/Xvfb";
        options.input = CGameProcess::Input::Null;
        m_server = std::make_unique<CGameProcess>(
            m_base.Path(),
            std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp", "-audit", "4"},
            options);
        // The server writes its display number once it takes connections.
        m_server->WaitUntil([&] { return !m_server->OutLines().empty() || m_server->HasEnded(); });
        const std::vector<std::string> lines = m_server->OutLines();
        if (!lines.empty() && !lines[0].empty())
            m_display = ":" + lines[0];
    }

    bool Ready() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }
    std::string Report() { return m_server->Report(); }

    // The process ids of the clients that connected so far, in order, from the
    // server's audit lines ("AUDIT: <date>: <server pid>: client 1 connected
    // from local host ( uid=0 gid=0 pid=31088 )"); 0 for one it cannot name.
    std::vector<int> ConnectedClients() const {
        std::vector<int> pids;
        for (const std::string& line : m_server->ErrLines()) {
            if (line.find("connected from") == std::string::npos)
                continue;
            const size_t at = line.find(" pid=");
            pids.push_back(at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 5));
        }
        return pids;
    }

    // Runs a client of the server (a program under /usr/bin) to its end; true
    // when it exited with 0. *out gets what it wrote, when asked.
    bool Run(const std::string& program, std::vector<std::string> arguments,
             std::vector<std::string>* out = nullptr) {
        CGameProcess::Options options;
        options.executable = "/usr/bin/" + program;
        options.input = CGameProcess::Input::Null;
        options.environment = {{"DISPLAY", m_display}};
        CGameProcess client(m_base.Path(), std::move(arguments), options);
        const bool ok = client.WaitForExit().ExitedWith(0);
        EXPECT_TRUE(ok) << program << ": " << client.Report();
        if (out)
            *out = client.OutLines();
        return ok;
    }
    // Starts a client of the server (a program under /usr/bin) that runs until
    // the test lets the object go.
    std::unique_ptr<CGameProcess> Open(const std::string& program,
                                       std::vector<std::string> arguments) {
        CGameProcess::Options options;
        options.executable = "/usr/bin/" + program;
        options.input = CGameProcess::Input::Null;
        options.environment = {{"DISPLAY", m_display}};
        return std::make_unique<CGameProcess>(m_base.Path(), std::move(arguments), options);
    }
    // Gives the keyboard focus to the visible window of that name, once it shows.
    bool Focus(const std::string& name) {
        return Run("xdotool",
                   {"search", "--sync", "--onlyvisible", "--name", name, "windowfocus", "--sync"});
    }
    // Keys by their X names ("grave", "Return", "F10"), pressed and released in turn.
    bool Keys(const std::vector<std::string>& names) {
        std::vector<std::string> arguments = {"key", "--delay", "30"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return Run("xdotool", arguments);
    }
    bool Type(const std::string& text) { return Run("xdotool", {"type", "--delay", "30", text}); }
    // A click of the left button at a screen position.
    bool Click(int x, int y) {
        return Run("xdotool", {"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The mouse moved by (dx, dy) from wherever it is, `times` times in a row, as
    // a hand moves it: relative motion through the server, which a program
    // holding the mouse reads however far it goes.
    bool MoveBy(int dx, int dy, int times) {
        std::vector<std::string> arguments;
        for (int i = 0; i < times; ++i)
            arguments.insert(arguments.end(),
                             {"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
        return Run("xdotool", arguments);
    }
    // Where the pointer is on the screen.
    bool MouseLocation(int* x, int* y) {
        std::vector<std::string> out;
        if (!Run("xdotool", {"getmouselocation", "--shell"}, &out))
            return false;
        bool haveX = false, haveY = false;
        for (const std::string& line : out) {
            if (line.rfind("X=", 0) == 0)
                haveX = (*x = std::atoi(line.c_str() + 2), true);
            else if (line.rfind("Y=", 0) == 0)
                haveY = (*y = std::atoi(line.c_str() + 2), true);
        }
        return haveX && haveY;
    }
    // The screen position that shows the picture's pixel (px, py) of a window
    // filling the whole screen with a picture of pictureW x pictureH.
    void ToScreen(int pictureW, int pictureH, int px, int py, int* x, int* y) const {
        const tagFitRect fit = FitPicture(pictureW, pictureH, m_width, m_height);
        *x = fit.x + static_cast<int>((px + 0.5) * fit.w / pictureW);
        *y = fit.y + static_cast<int>((py + 0.5) * fit.h / pictureH);
    }

    // The whole screen as the server shows it (xwd, read here).
    bool Capture(ScreenImage* image) {
        const std::string path = m_base.Path() + "/screen.xwd";
        if (!Run("xwd", {"-root", "-silent", "-out", path}))
            return false;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const bool ok = ReadXwd(bytes, image);
        EXPECT_TRUE(ok) << "an XWD file of " << bytes.size() << " bytes that cannot be read";
        return ok;
    }

private:
    static uint32_t Be32(const std::string& b, size_t at) {
        return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
               (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
    }
    // An XWD file of a true-colour screen with 24- or 32-bit pixels: a header of big-endian
    // words (its size, version 7, format, depth, width, height, ..., byte order at
    // word 7, bits per pixel at 11, bytes per line at 12, the colour masks at 14-16
    // the colour count at 19), the colour entries (12 bytes each), the pixels.
    static bool ReadXwd(const std::string& b, ScreenImage* image) {
        const uint32_t bits = b.size() >= 100 ? Be32(b, 44) : 0;
        if (b.size() < 100 || Be32(b, 4) != 7 || (bits != 24 && bits != 32))
            return false;
        const uint32_t bytesPerPixel = bits / 8;
        const uint32_t header = Be32(b, 0), width = Be32(b, 16), height = Be32(b, 20);
        const bool lsb = Be32(b, 28) == 0;
        const uint32_t line = Be32(b, 48), colours = Be32(b, 76);
        const uint32_t masks[3] = {Be32(b, 56), Be32(b, 60), Be32(b, 64)};
        const size_t start = header + static_cast<size_t>(colours) * 12;
        if (width == 0 || height == 0 || b.size() < start + static_cast<size_t>(line) * height)
            return false;
        image->width = static_cast<int>(width);
        image->height = static_cast<int>(height);
        image->rgb.resize(static_cast<size_t>(width) * height * 3);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const size_t at = start + static_cast<size_t>(y) * line + x * bytesPerPixel;
                uint32_t p = 0;
                for (uint32_t i = 0; i < bytesPerPixel; ++i)
                    p |= uint32_t(uint8_t(b[at + i]))
                         << (lsb ? 8 * i : 8 * (bytesPerPixel - 1 - i));
                for (int c = 0; c < 3; ++c) {
                    const uint32_t m = masks[c];
                    const int shift = m ? __builtin_ctz(m) : 0;
                    image->rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                        static_cast<uint8_t>((p & m) >> shift);
                }
            }
        return true;
    }

    TempBase m_base;
    int m_width, m_height;
    std::unique_ptr<CGameProcess> m_server;
    std::string m_display;
};

}  // namespace scenario
