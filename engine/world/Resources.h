#pragma once
// The engine's resources: files loaded once by name and shared by handle.
//
// Rules: a load answers a handle (1 or more) or -1; loading a name that is already
// loaded answers the same handle and counts one more reference; each release drops
// one reference and the last one frees the resource. Handles are never reused. A
// resource keeps the exact name it was loaded with; finding a resource by name
// ignores case and treats "/" and "\" alike, as file lookup does.
//
// The kind follows the file's extension: ".j3d" model (1) (".ray", a debug ray
// drawn in the model format, is a model too), ".ter" level (2),
// ".wav" sound (3), ".tex" ".tga" ".png" ".pcx" ".bmp" ".jpg" texture (4), ".lay"
// layer (5), ".par" particles (6), ".lit" light (7), ".fog" fog (8), ".rfx" render
// effects (9), ".skl" bones animation (21), ".mtg" morph-target animation (22).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class CDisk;
class CLog;

enum ResourceKind : int {
    kResourceNone = 0,
    kResourceModel = 1,
    kResourceLevel = 2,
    kResourceSound = 3,
    kResourceTexture = 4,
    kResourceLayer = 5,
    kResourceParticles = 6,
    kResourceLight = 7,
    kResourceFog = 8,
    kResourceRenderFX = 9,
    kResourceBonesAnimation = 21,
    kResourceMorphAnimation = 22,
};

// Optional load progress: called with a fraction 0..1, at least once per load (the
// last call is 1.0, also when the load fails).
using ResourceProgressFn = void (*)(float fraction);

class CResource {
public:
    virtual ~CResource() = default;
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    int GetHandle() const { return m_handle; }  // -1 until the manager holds it
    int GetKind() const { return m_kind; }      // a ResourceKind
    // The name exactly as it was first loaded.
    const char* GetName() const { return m_name.c_str(); }
    int GetRefCount() const { return m_refs; }  // loads minus releases
    // Frames of an animation; 0 for other kinds.
    virtual int GetFrameCount() const { return 0; }

protected:
    explicit CResource(int kind) : m_kind(kind) {}

private:
    friend class CResourceManager;
    int m_handle = -1;
    int m_kind;
    int m_refs = 0;
    std::string m_name;
};

// A texture: the file is checked to exist and its size in pixels is read from the
// image header when the format is known (PNG, TGA, PCX, BMP); pixels belong to
// the graphics service, which may register a lookup that gives its texture index.
class CTextureResource : public CResource {
public:
    CTextureResource() : CResource(kResourceTexture) {}
    int width = 0, height = 0;  // 0 when the header could not tell
    int textureIndex = -1;  // index of the graphics service, -1 when none
};

// A sound: a RIFF WAVE file; its sample rate and length come from its header.
class CSoundResource : public CResource {
public:
    CSoundResource() : CResource(kResourceSound) {}
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;
    // Reads the header of a PCM wave file; false with the reason when malformed.
    bool ParseHeader(const uint8_t* data, size_t size, std::string* error);
};

class CResourceManager {
public:
    // Files load through disk; failures are logged to log. The world services
    // own one (CWorldServices::Resources).
    CResourceManager(CDisk& disk, CLog& log);
    // Frees every resource.
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Loads (or references again) a file; the handle or -1. A failure writes one
    // error line naming the file and the reason.
    int Load(const char* name, ResourceProgressFn progress = nullptr);
    // Handle of a loaded resource by name, -1 when none.
    int Find(const char* name) const;
    // The resource of a handle, null when there is none.
    CResource* Get(int handle) const;
    // One more reference to a loaded resource; 0 for an unknown handle.
    int AddRef(int handle);
    // Drops one reference; frees the resource with the last. 0 for an unknown handle.
    int Release(int handle);
    // Frees every resource whatever its references.
    void ReleaseAll();
    int Count() const { return static_cast<int>(m_byHandle.size()); }  // resources held
    // How many resources were freed so far: a holder of copies made per handle
    // (the renderer's) looks for the handles that went only when it has moved.
    int64_t GetFreedCount() const { return m_freed; }

    // Kind a file name would load as, kResourceNone when the extension is unknown.
    static int KindOfName(const char* name);
    // The lookup key of a name: lower case, "\" separators.
    static std::string Key(const char* name);

    // The graphics service may give texture indices for texture resources.
    void SetTextureLookup(std::function<int(const char* name)> lookup) {
        m_textureLookup = std::move(lookup);
    }

    // The disk files load from and the log failures go to.
    CDisk& Disk() { return m_disk; }
    CLog& Log() { return m_log; }

private:
    std::unique_ptr<CResource> LoadFile(const char* name, int kind, ResourceProgressFn progress,
                                        std::string* error);

    CDisk& m_disk;
    CLog& m_log;
    int m_nextHandle = 1;
    int64_t m_freed = 0;
    std::unordered_map<int, std::unique_ptr<CResource>> m_byHandle;
    std::unordered_map<std::string, int> m_byKey;
    std::function<int(const char*)> m_textureLookup;
};
