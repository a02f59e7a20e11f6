/*
 * Loads engine resource files, picks a parser from the file extension, and shares each loaded
 * resource under an integer handle with a reference count. Load turns the name into a lookup key.
 * A known key gives back its existing handle; otherwise the whole file is read within a size cap
 * for its kind and the bytes go to that kind's parser, while texture and sound headers are read
 * here. The handle map owns the resources and the key map points names at handles, and Release and
 * ReleaseAll keep the two maps in step.
 */
#include "engine/world/Resources.h"

#include <cstring>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/core/Util.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/detail/Animation.h"
#include "engine/world/detail/Effects.h"

namespace {

// Little-endian read: the bytes 0x10 0x00 0x00 0x00 give 16. The caller must guarantee four
// readable bytes.
uint32_t ResourceU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Little-endian 16-bit read; the caller guarantees both bytes exist.
uint16_t ResourceU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Size in pixels from the header of a known image format; false when unknown.
bool ImageSize(const std::vector<uint8_t>& b, int* w, int* h) {
    // PNG stores width and height big-endian at bytes 16 to 23, so they are assembled high byte
    // first, unlike the little-endian helpers.
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        *w =
            int((uint32_t(b[16]) << 24) | (uint32_t(b[17]) << 16) | (uint32_t(b[18]) << 8) | b[19]);
        *h =
            int((uint32_t(b[20]) << 24) | (uint32_t(b[21]) << 16) | (uint32_t(b[22]) << 8) | b[23]);
        return *w > 0 && *h > 0;
    }
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        *w = int(ResourceU32(&b[18]));
        *h = int(ResourceU32(&b[22]));
        // A negative height in this header only flips row order; the size is what matters here, so
        // -480 becomes 480.
        if (*h < 0)
            *h = -*h;
        return *w > 0 && *h > 0;
    }
    // PCX stores inclusive bounds, so width is right minus left plus one: bounds 0 and 639 give
    // 640.
    if (b.size() >= 128 && b[0] == 0x0A && b[2] == 1) {  // PCX, run-length encoded
        *w = int(ResourceU16(&b[8])) - int(ResourceU16(&b[4])) + 1;
        *h = int(ResourceU16(&b[10])) - int(ResourceU16(&b[6])) + 1;
        return *w > 0 && *h > 0;
    }
    // Tested last because it checks only byte 2, which files of the earlier formats could also
    // pass; the sizes are little-endian at bytes 12 and 14.
    if (b.size() >= 18 && (b[2] == 2 || b[2] == 3 || b[2] == 10 || b[2] == 11 || b[2] == 1)) {
        *w = ResourceU16(&b[12]);
        *h = ResourceU16(&b[14]);
        return *w > 0 && *h > 0;
    }
    return false;
}

// Returns the last dot and what follows it, or "" when there is no dot or the last dot lies in a
// directory part: "a.b/c" gives "" while "dir\x.TGA" gives ".TGA". Both separators are searched
// and the later one counts.
const char* ExtensionOf(const char* name) {
    const char* dot = std::strrchr(name, '.');
    const char* sep = std::strrchr(name, '\\');
    const char* sep2 = std::strrchr(name, '/');
    if (sep2 > sep)
        sep = sep2;
    if (!dot || (sep && dot < sep))
        return "";
    return dot;
}

}  // namespace

// Walks the RIFF chunks after the 12-byte header, taking format fields from the "fmt " chunk and
// the length from the first "data" chunk after it; true only when both are found and the format is
// supported.
bool CSoundResource::ParseHeader(const uint8_t* d, size_t size, std::string* error) {
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    size_t pos = 12;
    bool haveFmt = false;
    // Each chunk is an 8-byte header (four-letter id, little-endian length) and then its body;
    // room is what remains of the buffer after that header.
    while (pos + 8 <= size) {
        const uint32_t len = ResourceU32(d + pos + 4);
        const uint8_t* body = d + pos + 8;
        const size_t room = size - pos - 8;
        if (std::memcmp(d + pos, "fmt ", 4) == 0) {
            // A short format chunk or a truncated file ends the walk with the missing-chunks
            // error.
            if (len < 16 || room < 16)
                break;
            if (ResourceU16(body) != 1) {
                *error = "not PCM";
                return false;
            }
            channels = ResourceU16(body + 2);
            sampleRate = int(ResourceU32(body + 4));
            bitsPerSample = ResourceU16(body + 14);
            haveFmt = true;
        } else if (std::memcmp(d + pos, "data", 4) == 0) {
            // A data chunk before any format chunk also ends the walk with the missing-chunks
            // error.
            if (!haveFmt)
                break;
            // A truncated file keeps what it has: a data chunk that declares 1000 bytes with 600
            // left gives dataBytes 600.
            dataBytes = len <= room ? len : uint32_t(room);
            if (channels < 1 || sampleRate < 1 || (bitsPerSample != 8 && bitsPerSample != 16)) {
                *error = "unsupported wave format";
                return false;
            }
            return true;
        }
        // A chunk running past the end stops the walk before pos could step beyond the buffer.
        if (len > room)
            break;
        // An odd-length chunk is followed by a pad byte: a 5-byte chunk advances pos by 8 + 5 + 1
        // = 14.
        pos += 8 + size_t(len) + (len & 1);
    }
    *error = "wave file without fmt and data chunks";
    return false;
}

CResourceManager::CResourceManager(CDisk& disk, CLog& log) : m_disk(disk), m_log(log) {}

CResourceManager::~CResourceManager() {
    ReleaseAll();
}

// Lowercases ASCII and turns "/" into "\", so "Data/Tex.PNG" and "data\tex.png" share the key
// "data\tex.png"; a null name gives an empty key.
std::string CResourceManager::Key(const char* name) {
    std::string k = name ? name : "";
    for (char& c : k) {
        if (c == '/')
            c = '\\';
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return k;
}

// The extension comparison ignores case, so "ROCK.J3D" is a model; a name without an extension
// gets "" and matches no entry.
int CResourceManager::KindOfName(const char* name) {
    if (!name)
        return kResourceNone;
    const char* ext = ExtensionOf(name);
    static const struct {
        const char* ext;
        int kind;
    } kTable[] = {{".j3d", kResourceModel},
                  {".ter", kResourceLevel},
                  {".wav", kResourceSound},
                  {".tex", kResourceTexture},
                  {".tga", kResourceTexture},
                  {".png", kResourceTexture},
                  {".pcx", kResourceTexture},
                  {".bmp", kResourceTexture},
                  {".jpg", kResourceTexture},
                  {".lay", kResourceLayer},
                  {".par", kResourceParticles},
                  {".lit", kResourceLight},
                  {".fog", kResourceFog},
                  {".rfx", kResourceRenderFX},
                  {".skl", kResourceBonesAnimation},
                  {".mtg", kResourceMorphAnimation}};
    for (const auto& e : kTable)
        if (EqualNoCase(ext, e.ext))
            return e.kind;
    // A debug ray is drawn in the model format.
    if (EqualNoCase(ext, ".ray"))
        return kResourceModel;
    return kResourceNone;
}

// Returns the parsed resource, or null with error set; the caller assigns its handle, name and
// references.
std::unique_ptr<CResource> CResourceManager::LoadFile(const char* name, int kind,
                                                      ResourceProgressFn progress,
                                                      std::string* error) {
    // Levels go through their own loader, which gets the manager and the progress callback; every
    // other kind is read whole here.
    if (kind == kResourceLevel) {
        return CLevelTemplate::Load(*this, name, progress, error);
    }
    // The byte cap for ReadWholeFile depends on the kind; kinds not listed take the
    // effect-resource cap. Textures are capped at 64 MiB and sounds at 256 MiB.
    size_t limit = CEffectResource::kMaxFileBytes;
    switch (kind) {
        case kResourceModel:
            limit = CModel::kMaxFileBytes;
            break;
        case kResourceBonesAnimation:
            limit = CBonesAnimation::kMaxFileBytes;
            break;
        case kResourceMorphAnimation:
            limit = CMorphAnimation::kMaxFileBytes;
            break;
        case kResourceTexture:
            limit = 64u << 20;
            break;
        case kResourceSound:
            limit = 256u << 20;
            break;
        default:
            break;
    }
    std::vector<uint8_t> bytes;
    if (!m_disk.ReadWholeFile(name, limit, &bytes, error))
        return nullptr;
    // Parsers take the bytes as text together with their length.
    const char* text = reinterpret_cast<const char*>(bytes.data());
    switch (kind) {
        case kResourceModel:
            return CModel::Parse(text, bytes.size(), error);
        case kResourceBonesAnimation:
            return CBonesAnimation::Parse(text, bytes.size(), error);
        case kResourceMorphAnimation:
            return CMorphAnimation::Parse(text, bytes.size(), error);
        case kResourceTexture: {
            auto tex = std::make_unique<CTextureResource>();
            // Whether the header was understood is not checked: a texture of an unknown format
            // still loads, with whatever sizes ImageSize left.
            ImageSize(bytes, &tex->width, &tex->height);
            if (m_textureLookup)
                tex->textureIndex = m_textureLookup(name);
            return tex;
        }
        case kResourceSound: {
            auto snd = std::make_unique<CSoundResource>();
            if (!snd->ParseHeader(bytes.data(), bytes.size(), error))
                return nullptr;
            return snd;
        }
        default:
            return CEffectResource::Parse(kind, text, bytes.size(), error);
    }
}

// Returns the handle or -1. Every path, failures included, ends by reporting progress 1.0 through
// done.
int CResourceManager::Load(const char* name, ResourceProgressFn progress) {
    auto done = [&](int h) {
        if (progress)
            progress(1.0f);
        return h;
    };
    if (!name || !*name) {
        m_log.Error("*** Resource load: empty file name");
        return done(-1);
    }
    const std::string key = Key(name);
    auto it = m_byKey.find(key);
    // A name whose key is already loaded, in any case or separator style, adds one reference and
    // returns the same handle without reading the file again.
    if (it != m_byKey.end()) {
        ++m_byHandle[it->second]->m_refs;
        return done(it->second);
    }
    const int kind = KindOfName(name);
    if (kind == kResourceNone) {
        m_log.Error("*** Resource \"%s\" not loaded: unknown file type", name);
        return done(-1);
    }
    std::string error;
    std::unique_ptr<CResource> res = LoadFile(name, kind, progress, &error);
    if (!res) {
        m_log.Error("*** Resource \"%s\" not loaded: %s", name, error.c_str());
        return done(-1);
    }
    // Handles start at 1 and only grow, so a freed handle is never given out again.
    const int handle = m_nextHandle++;
    res->m_handle = handle;
    // The spelling of the first load is kept; the key map holds the normalised form.
    res->m_name = name;
    res->m_refs = 1;
    m_byKey[key] = handle;
    m_byHandle[handle] = std::move(res);
    return done(handle);
}

int CResourceManager::Find(const char* name) const {
    if (!name)
        return -1;
    auto it = m_byKey.find(Key(name));
    return it == m_byKey.end() ? -1 : it->second;
}

CResource* CResourceManager::Get(int handle) const {
    auto it = m_byHandle.find(handle);
    return it == m_byHandle.end() ? nullptr : it->second.get();
}

int CResourceManager::AddRef(int handle) {
    CResource* r = Get(handle);
    if (!r)
        return 0;
    ++r->m_refs;
    return 1;
}

// Returns 1 for a known handle even when references remain, and 0 for an unknown one.
int CResourceManager::Release(int handle) {
    auto it = m_byHandle.find(handle);
    if (it == m_byHandle.end())
        return 0;
    if (--it->second->m_refs <= 0) {
        // The resource is moved out first and destroyed at the end of this block, once neither map
        // holds it. Rebuilding the key from the stored name gives the same key it was filed under.
        std::unique_ptr<CResource> dying = std::move(it->second);
        m_byKey.erase(Key(dying->GetName()));
        m_byHandle.erase(it);
        // The freed count lets holders of per-handle copies notice that some handle went away.
        ++m_freed;
    }
    return 1;
}

void CResourceManager::ReleaseAll() {
    // The map is moved out and both maps are emptied before all.clear() destroys the resources, so
    // while they are destroyed the manager lists none of them. Every resource counts as freed,
    // whatever its references.
    auto all = std::move(m_byHandle);
    m_byHandle.clear();
    m_freed += static_cast<int64_t>(all.size());
    m_byKey.clear();
    all.clear();
}
