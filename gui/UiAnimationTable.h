#pragma once
// The running model animations of the interface's 3D views, by handle: each
// binds an animation file to one object's skeleton and keeps its own time.
// Handles are never reused; a failed creation takes none.
#include <map>

#include "engine/world/Skeleton.h"

class CEngineInterface;

class UiAnimationTable {
public:
    UiAnimationTable() = default;
    ~UiAnimationTable();
    UiAnimationTable(const UiAnimationTable&) = delete;
    UiAnimationTable& operator=(const UiAnimationTable&) = delete;

    void SetEngine(CEngineInterface* engine) { m_engine = engine; }
    // Loads the file and binds it to the object (in the active scene); -1 when the
    // object, the file or the binding is missing.
    int Create(const char* file, int object);
    void Release(int handle);
    // Poses the object at the record's time (30 frames a second), then moves the
    // time on by seconds, wrapping at the animation's length.
    void Advance(int handle, float seconds);
    float GetTime(int handle) const;
    void SetTime(int handle, float seconds);
    int Count() const { return static_cast<int>(m_records.size()); }
    // The frames of the last pose applied (for the books): frame, next, blend.
    int lastFrame = -1, lastNext = -1;
    float lastBlend = 0.0f;

private:
    struct Record {
        CAnimBindingPtr binding;
        int object = -1;
        int resource = -1;
        float time = 0.0f;
    };
    void Free(Record& r);

    CEngineInterface* m_engine = nullptr;
    std::map<int, Record> m_records;
    int m_next = 0;
};
