#pragma once
// Screenshots on F10: "Screenshots\QRWONE-%03d.jpg" below the program's folder,
// numbered from 1 with the first number whose file does not exist yet (at least
// three digits; the number grows beyond 999).
#include <string>

class CScenePresenter;
class CSndfx;
class CLog;

constexpr int kScreenshotKey = 0x44;  // F10

std::string ScreenshotName(int number);
// The first free name, or "" when every number up to a million is taken.
std::string NextScreenshotName();

// The screenshot key acts on its press only: down now, up in the previous frame.
class CScreenshotKey {
public:
    bool Pressed(int downNow) {
        const bool pressed = downNow != 0 && m_previous == 0;
        m_previous = downNow != 0 ? 1 : 0;
        return pressed;
    }

private:
    int m_previous = 0;
};

// Saves the next screenshot through the engine: on success plays
// "Data\Interface\Sounds\Screenshot.wav" and logs "Screenshot "<name>" saved.";
// on failure logs the error "Could not save screenshot "<name>".". sndfx and log
// may be null. Answers 1 on success.
int TakeScreenshot(CScenePresenter& presenter, CSndfx* sndfx, CLog* log);
