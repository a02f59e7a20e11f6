/*
 * Packs and unpacks the numbers a window message carries in wParam and lParam, builds key
 * messages, and keeps the bounded queue messages wait in. Each Make function is read back by its
 * pair of readers, and the queue turns new messages away when full rather than evicting old ones.
 */
#include "engine/gfx/WindowMessages.h"

#include <algorithm>

int64_t MakeMouseLParam(int x, int y) {
    const int64_t cx = std::clamp(x, 0, 65535);
    const int64_t cy = std::clamp(y, 0, 65535);
    // The clamp keeps each coordinate in 16 bits so y cannot run into x: (300, 200) gives 300 |
    // 200 << 16 = 13107500, and (-5, 70000) is stored as (0, 65535).
    return cx | (cy << 16);
}

int MouseX(const tagWindowMessage& msg) {
    return static_cast<int>(msg.lParam & 0xFFFF);
}

int MouseY(const tagWindowMessage& msg) {
    return static_cast<int>((msg.lParam >> 16) & 0xFFFF);
}

int64_t MakeMotionLParam(int dx, int dy) {
    // Going through uint32_t stops a negative dx from filling the high half with sign bits: (-1,
    // 2) gives 0x2FFFFFFFF, which MotionX and MotionY read back as -1 and 2.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(dx)) |
                                (static_cast<uint64_t>(static_cast<uint32_t>(dy)) << 32));
}

int MotionX(const tagWindowMessage& msg) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(msg.lParam) & 0xFFFFFFFFu));
}

int MotionY(const tagWindowMessage& msg) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(msg.lParam) >> 32));
}

int WheelDelta(const tagWindowMessage& msg) {
    // The high word is read as a signed 16-bit value, so 0xFF88 gives -120.
    return static_cast<int16_t>(static_cast<uint16_t>((msg.wParam >> 16) & 0xFFFF));
}

int KeyMessageScanCode(const tagWindowMessage& msg) {
    const int scan = static_cast<int>((msg.lParam >> 16) & 0x7F);
    const bool extended = ((msg.lParam >> 24) & 1) != 0;
    // Bit 23 is not read; bit 24 puts back the 0x80 MakeKeyMessage took out, so a field of 0x1C
    // with bit 24 set gives 0x9C.
    return scan | (extended ? 0x80 : 0);
}

tagWindowMessage MakeKeyMessage(int scanCode, int vk, bool down, bool wasDown) {
    tagWindowMessage msg;
    msg.message = down ? kWmKeyDown : kWmKeyUp;
    msg.wParam = static_cast<uint64_t>(vk & 0xFF);
    int64_t l = 1;
    l |= static_cast<int64_t>(scanCode & 0x7F) << 16;
    if (scanCode & 0x80)
        l |= int64_t{1} << 24;
    if (wasDown)
        l |= int64_t{1} << 30;
    if (!down)
        l |= int64_t{1} << 31;
    msg.lParam = l;
    return msg;
}

bool CWindowMessageQueue::Post(const tagWindowMessage& msg) {
    // A full queue keeps its waiting messages and the new one is lost.
    if (m_queue.size() >= kCapacity) {
        ++m_dropped;
        return false;
    }
    m_queue.push_back(msg);
    return true;
}

bool CWindowMessageQueue::Peek(tagWindowMessage* msg, bool remove) {
    if (m_queue.empty())
        return false;
    if (msg)
        *msg = m_queue.front();
    if (remove)
        m_queue.pop_front();
    return true;
}
